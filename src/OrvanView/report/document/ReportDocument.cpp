#include "OrvanView/report/document/ReportDocument.h"

#include "common/CXml.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace report_document {

namespace {

const char *const kInfoKeys[] = {"INFO::PATIENT_NAME", "INFO::PATIENT_ID",        "INFO::PATIENT_DOB",
                                 "INFO::STUDY_NAME",   "INFO::STUDY_DATE",        "INFO::STUDY_ID",
                                 "INFO::INSTITUTION_NAME", "INFO::REF_PHYSICIAN"};

QByteArray Key(const QString &prefix, const char *name)
{
    return (prefix + QLatin1String(name)).toUtf8();
}

void ReadDouble(const CXml &document, const QString &prefix, const char *name, double limit, double &value)
{
    double read = 0;
    if (document.GetDouble(Key(prefix, name).constData(), read) == 0 && std::isfinite(read) && read > 0 &&
        read <= limit)
        value = read;
}

void ReadInt(const CXml &document, const QString &prefix, const char *name, int low, int high, int &value)
{
    int read = 0;
    if (document.GetInt(Key(prefix, name).constData(), read) == 0 && read >= low && read <= high)
        value = read;
}

// 1 reads as on, any other stored number as off, a missing key as the default.
bool ReadSwitch(const CXml &document, const QString &prefix, const char *name, bool missing)
{
    int read = 0;
    if (document.GetInt(Key(prefix, name).constData(), read) != 0)
        return missing;
    return read == 1;
}

QColor ReadColour(const CXml &document, const QString &prefix, const char *name, const QColor &missing)
{
    QString text;
    if (document.GetString(Key(prefix, name).constData(), text) != 0)
        return missing;
    return QColor(text);
}

QString ReadText(const CXml &document, const QString &prefix, const char *name)
{
    QString text;
    document.GetString(Key(prefix, name).constData(), text);
    return text;
}

// The number n of a child named prefix + n (decimal as written by the program, no sign,
// no leading zero), or -1.
int ChildNumber(const char *name, const char *prefix)
{
    if (!name)
        return -1;
    const std::size_t length = std::strlen(prefix);
    if (std::strncmp(name, prefix, length) != 0)
        return -1;
    const char *digits = name + length;
    const std::size_t count = std::strlen(digits);
    if (count == 0 || count > 9 || (digits[0] == '0' && count > 1))
        return -1;
    int n = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (digits[i] < '0' || digits[i] > '9')
            return -1;
        n = n * 10 + (digits[i] - '0');
    }
    return n;
}

QByteArray ImportedPath(int k, const QByteArray &previous)
{
    return previous + "::IMPORTED_IMAGE_" + QByteArray::number(k);
}

} // namespace

QByteArray ImportedImageObfuscationText()
{
    return QByteArrayLiteral("PutNodeMark");
}

QString PagePrefix(int page)
{
    return QStringLiteral("PAGE_%1::").arg(page);
}

void WritePageSettings(CXml &document, const QString &prefix, const PageSettings &s)
{
    auto key = [&](const char *name) { return Key(prefix, name); };
    document.SetDouble(key("WIDTH_MM").constData(), s.widthMM);
    document.SetDouble(key("HEIGHT_MM").constData(), s.heightMM);
    document.SetDouble(key("WIDTH_RES").constData(), s.widthRes);
    document.SetDouble(key("HEIGHT_RES").constData(), s.heightRes);
    document.SetInt(key("DPI").constData(), s.dpi);
    document.SetInt(key("DEFAULT_CROSS_ROW").constData(), s.defaultCrossRows);
    document.SetInt(key("DEFAULT_CROSS_COL").constData(), s.defaultCrossCols);
    document.SetInt(key("AUTOCREATED").constData(), s.autoCreated ? 1 : 0);
    const std::pair<const char *, QColor> colours[] = {{"BACKGROUND_COLOR", s.background}, {"BORDER_COLOR", s.border},
                                                       {"FONT_COLOR", s.font},             {"SCOUT_COLOR", s.scout},
                                                       {"2D_COLOR", s.color2D},            {"3D_COLOR", s.color3D}};
    for (const auto &colour : colours)
        document.SetString(key(colour.first).constData(), colour.second.name().toUtf8().constData());
    document.SetInt(key("FONT_SIZE").constData(), s.fontSize);
    document.SetInt(key("GRID_SIZE").constData(), s.gridSize);
    document.SetInt(key("SCOUT_DENSITY").constData(), s.scoutDensity);
    const std::pair<const char *, bool> switches[] = {
        {"SHOW_IMAGE_INFO", s.showImageInfo}, {"SHOW_2D", s.show2D},
        {"SHOW_3D", s.show3D},                {"SHOW_TEETH_NUM", s.showTeethNumbers},
        {"SHOW_2D_LIBRARY", s.show2DLibrary}, {"SHOW_3D_LIBRARY", s.show3DLibrary}};
    for (const auto &flag : switches)
        document.SetInt(key(flag.first).constData(), flag.second ? 1 : 0);
    document.SetInt(key("PRINTER_NAME").constData(), s.printerIndex);
    document.SetString(QString::fromUtf8(key("PAGE_SIZE")), s.pageSizeName);
    document.SetInt(key("PAGE_ORIENTATION").constData(), s.orientation);
    if (!s.templateName.isEmpty())
        document.SetString(QString::fromUtf8(key("TEMPLATE_NAME")), s.templateName);
}

void ReadPageSettings(const CXml &document, const QString &prefix, PageSettings &s)
{
    ReadDouble(document, prefix, "WIDTH_MM", kMaxPaperTenthsMM, s.widthMM);
    ReadDouble(document, prefix, "HEIGHT_MM", kMaxPaperTenthsMM, s.heightMM);
    ReadDouble(document, prefix, "WIDTH_RES", kMaxPrintPixels, s.widthRes);
    ReadDouble(document, prefix, "HEIGHT_RES", kMaxPrintPixels, s.heightRes);
    ReadInt(document, prefix, "DPI", 1, kMaxDpi, s.dpi);
    ReadInt(document, prefix, "DEFAULT_CROSS_ROW", 1, 99, s.defaultCrossRows);
    ReadInt(document, prefix, "DEFAULT_CROSS_COL", 1, 99, s.defaultCrossCols);
    s.autoCreated = ReadSwitch(document, prefix, "AUTOCREATED", false);
    s.background = ReadColour(document, prefix, "BACKGROUND_COLOR", Qt::black);
    s.border = ReadColour(document, prefix, "BORDER_COLOR", Qt::red);
    s.font = ReadColour(document, prefix, "FONT_COLOR", Qt::white);
    s.scout = ReadColour(document, prefix, "SCOUT_COLOR", Qt::darkCyan);
    s.color2D = ReadColour(document, prefix, "2D_COLOR", Qt::green);
    s.color3D = ReadColour(document, prefix, "3D_COLOR", Qt::darkGreen);
    // The grid step is a divisor of every repaint and the font a pixel size: the ranges of
    // the settings dialog.
    ReadInt(document, prefix, "FONT_SIZE", 1, 99, s.fontSize);
    ReadInt(document, prefix, "GRID_SIZE", 2, 99, s.gridSize);
    s.scoutDensity = 6;
    ReadInt(document, prefix, "SCOUT_DENSITY", 1, 99, s.scoutDensity);
    s.showImageInfo = ReadSwitch(document, prefix, "SHOW_IMAGE_INFO", true);
    s.show2D = ReadSwitch(document, prefix, "SHOW_2D", true);
    s.show3D = ReadSwitch(document, prefix, "SHOW_3D", true);
    s.showTeethNumbers = ReadSwitch(document, prefix, "SHOW_TEETH_NUM", true);
    s.show2DLibrary = ReadSwitch(document, prefix, "SHOW_2D_LIBRARY", true);
    s.show3DLibrary = ReadSwitch(document, prefix, "SHOW_3D_LIBRARY", true);
    ReadInt(document, prefix, "PRINTER_NAME", -1, 9999, s.printerIndex);
    const QString pageSize = ReadText(document, prefix, "PAGE_SIZE");
    if (!pageSize.isEmpty())
        s.pageSizeName = pageSize;
    ReadInt(document, prefix, "PAGE_ORIENTATION", -1, 1, s.orientation);
    const QString name = ReadText(document, prefix, "TEMPLATE_NAME");
    if (!name.isEmpty())
        s.templateName = name;
}

QList<int> NumberedChildren(const CXml *node, const char *prefix, int limit)
{
    QList<int> numbers;
    if (!node || limit <= 0)
        return numbers;
    for (const CXml *child = node->FirstChild(); child; child = child->NextSibling()) {
        const int n = ChildNumber(child->Name(), prefix);
        if (n >= 0 && n < limit)
            numbers << n;
    }
    // Sorted and unique in n log n: a document may hold very many children.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

QList<int> StoredPages(const CXml &document)
{
    int count = 0;
    if (document.GetInt("PAGES", count) != 0)
        return {0};
    const QList<int> pages = NumberedChildren(&document, "PAGE_", count);
    return pages.isEmpty() ? QList<int>{0} : pages;
}

QList<int> StoredItems(const CXml &document, const QString &pagePrefix)
{
    int count = 0;
    if (document.GetInt(Key(pagePrefix, "ITEM_COUNT").constData(), count) != 0)
        return {};
    QString page = pagePrefix;
    page.chop(2); // "PAGE_n::" names the node "PAGE_n"
    return NumberedChildren(document.FindNode(page.toUtf8().constData()), "ITEM_", count);
}

bool WithinSizeLimits(const CXml &document, QString *reason)
{
    const QList<int> pages = StoredPages(document);
    if (pages.size() > kMaxPages) {
        if (reason)
            *reason = QStringLiteral("%1 pages, more than %2").arg(pages.size()).arg(kMaxPages);
        return false;
    }
    for (int n : pages) {
        const int items = StoredItems(document, PagePrefix(n)).size();
        if (items > kMaxItemsPerPage) {
            if (reason)
                *reason = QStringLiteral("page %1 holds %2 items, more than %3").arg(n).arg(items).arg(kMaxItemsPerPage);
            return false;
        }
    }
    return true;
}

QStringList HeaderInfoKeys()
{
    QStringList keys;
    for (const char *key : kInfoKeys)
        keys << QLatin1String(key);
    return keys;
}

QStringList ReadHeaderInfo(const CXml &document)
{
    QStringList texts;
    for (const char *key : kInfoKeys) {
        QString text;
        document.GetString(key, text);
        texts << text;
    }
    return texts;
}

void WriteHeaderInfo(CXml &document, const QStringList &texts)
{
    int i = 0;
    for (const char *key : kInfoKeys)
        document.SetString(QLatin1String(key), texts.value(i++));
}

void WriteImportedImages(CXml &document, const QList<QImage> &images, const QByteArray &keyText)
{
    // Whatever an earlier save nested deeper than this one's images goes with the subtree.
    document.DeleteTag("IMPORTED_IMAGES");
    QByteArray path = "IMPORTED_IMAGES";
    int k = 0;
    for (const QImage &image : images) {
        path = ImportedPath(k, path);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        document.SetInt((path + "::IMAGE_WIDTH").constData(), image.width());
        document.SetInt((path + "::IMAGE_HEIGHT").constData(), image.height());
        document.SetData((path + "::IMAGE_DATA").constData(), bytes.constData(), bytes.size(), keyText.constData());
        ++k;
    }
    document.SetInt("IMPORTED_IMAGES::IMAGE_COUNT", k);
}

QImage DecodeBoundedImage(const QByteArray &bytes, qint64 *budget)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    const qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : -1;
    if (pixels < 0 || pixels > kMaxImagePixels || (budget && pixels > *budget))
        return QImage();
    QImage image = reader.read();
    // The header promised this size; a picture that decodes larger is not taken.
    if (image.isNull() || image.size() != size)
        return QImage();
    if (budget)
        *budget -= pixels;
    return image;
}

bool ReadImportedImages(const CXml &document, const QByteArray &keyText, QList<QImage> &images, QString *reason,
                        qint64 pixelBudget)
{
    int count = 0;
    document.GetInt("IMPORTED_IMAGES::IMAGE_COUNT", count);
    QList<QImage> read;
    qint64 budget = pixelBudget;
    QByteArray path = "IMPORTED_IMAGES";
    for (int k = 0; k < count; ++k) {
        path = ImportedPath(k, path);
        if (!document.TagExists(path.constData()))
            break; // each picture lies inside the one before: nothing deeper can be there
        const char *data = nullptr;
        int length = 0;
        if (document.GetData((path + "::IMAGE_DATA").constData(), data, length) != 0 || length <= 0) {
            if (reason)
                *reason = QStringLiteral("imported image %1 has no picture data").arg(k);
            return false;
        }
        // The stored bytes are unscrambled in a copy, so the document reads the same again.
        CXml copy;
        copy.SetData("DATA", data, length);
        char *plain = nullptr;
        int plainLength = 0;
        copy.GetData("DATA", plain, plainLength, keyText.constData());
        const QImage image = DecodeBoundedImage(QByteArray(plain, plainLength), &budget);
        if (image.isNull()) {
            if (reason)
                *reason = QStringLiteral("imported image %1 cannot be decoded or is too large").arg(k);
            return false;
        }
        read << image;
    }
    images = read;
    return true;
}

int RemoveReportGeneratedObjects(CXml &document)
{
    int count = 0;
    document.GetInt("OBJECTS::OBJECTS_COUNT", count);
    const QList<int> entries = NumberedChildren(document.FindNode("OBJECTS"), "OBJECT_", count);
    int removed = 0;
    for (int i : entries) {
        const QByteArray entry = "OBJECTS::OBJECT_" + QByteArray::number(i);
        if (document.TagExists((entry + "::REPORT_GENERATED").constData()) && document.DeleteTag(entry.constData()) == 0)
            ++removed;
    }
    return removed;
}

bool IsPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace report_document
