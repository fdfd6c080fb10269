// The report (".rpt") and template (".rmp") document layout: the page keys, the patient
// block "INFO::", the imported pictures and the report-generated objects, read from and
// written to a key-path document without any widget.
//
// Readers treat the document as outside input: counts ("PAGES", "ITEM_COUNT",
// "IMAGE_COUNT", "OBJECTS_COUNT") are capped by the subtrees actually present, found by one
// walk of the node's children (never by looking up every number up to the count); sizes and
// resolutions that are not positive, not finite or beyond any paper keep their defaults; a
// picture is only decoded after its header shows a size within kMaxImagePixels. Texts are
// stored as UTF-8 (the program's 8-bit text form).
//
// Pure functions over the document passed in; no shared state. Thread-safe for distinct
// documents.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class CXml;

namespace report_document {

// The key text with which the imported pictures' bytes are scrambled. This is obfuscation
// kept for the file format, not protection: anyone can read it back.
QByteArray ImportedImageObfuscationText();

constexpr double kMaxPaperTenthsMM = 100000;  // 10 m: larger is not a paper size
constexpr double kMaxPrintPixels = 200000;    // print width or height in printer dots
constexpr int kMaxDpi = 10000;
constexpr qint64 kMaxImagePixels = 40000000;  // an imported picture of up to 40 megapixels
constexpr qint64 kMaxImportedPixels = 120000000; // all imported pictures of one document
constexpr int kMaxPages = 500;                // pages of one document
constexpr int kMaxItemsPerPage = 200;         // items of one page

// The settings one page stores under "PAGE_<n>::". Fields the reader does not find keep
// the value they had, so the caller prefills the page's own values; the "no change" fields
// use the markers below.
struct PageSettings {
    double widthMM = 2100;  // tenths of a millimetre
    double heightMM = 2970;
    double widthRes = 4800; // printer dots
    double heightRes = 6688;
    int dpi = 300;
    int defaultCrossRows = 2;
    int defaultCrossCols = 2;
    bool autoCreated = false;
    QColor background = Qt::black;
    QColor border = Qt::red;
    QColor font = Qt::white;
    QColor scout = Qt::darkCyan;
    QColor color2D = Qt::green;
    QColor color3D = Qt::darkGreen;
    int fontSize = 10;
    int gridSize = 10;
    int scoutDensity = 6;
    bool showImageInfo = true;
    bool show2D = true;
    bool show3D = true;
    bool showTeethNumbers = true;
    bool show2DLibrary = true;
    bool show3DLibrary = true;
    int printerIndex = -1;   // -1: not stored
    QString pageSizeName;    // empty: not stored
    int orientation = -1;    // -1: not stored
    QString templateName;    // empty: not stored
};

// "PAGE_" + n + "::".
QString PagePrefix(int page);

// Writes the page keys "WIDTH_MM" … "TEMPLATE_NAME" in their order under the prefix.
void WritePageSettings(CXml &document, const QString &prefix, const PageSettings &settings);
// Reads what the prefix holds into settings (missing or unusable values keep theirs;
// colours and switches missing take their defaults, as the page format says).
void ReadPageSettings(const CXml &document, const QString &prefix, PageSettings &settings);

// The page subtrees to read, in order: the numbers n of the top-level "PAGE_<n>" nodes below
// "PAGES" (all numbers below the count that have a node; {0} when "PAGES" is missing; at
// least one page, {0}, when nothing usable is there).
QList<int> StoredPages(const CXml &document);
// The item numbers i below "ITEM_COUNT" that have a "PAGE_<n>::ITEM_<i>" node, in order.
QList<int> StoredItems(const CXml &document, const QString &pagePrefix);
// The numbers of the children "<prefix><n>" of a node below a limit, ascending.
QList<int> NumberedChildren(const CXml *node, const char *prefix, int limit);

// Whether the document's pages and items stay within kMaxPages and kMaxItemsPerPage (the
// editor builds and draws every one of them); false with a reason otherwise.
bool WithinSizeLimits(const CXml &document, QString *reason);

// The eight header texts of "INFO::" in the order patient name, patient id, date of birth,
// study name, study date, study id, institution name, referring physician.
QStringList HeaderInfoKeys();
QStringList ReadHeaderInfo(const CXml &document);
void WriteHeaderInfo(CXml &document, const QStringList &texts);

// "IMPORTED_IMAGES": writes the pictures nested one inside the other and drops every node
// an earlier save left beyond them.
void WriteImportedImages(CXml &document, const QList<QImage> &images, const QByteArray &keyText);
// Reads them back without changing the document (a copy is unscrambled). Stops at the
// first missing node (they nest). False, with images untouched and a reason, when a
// present picture has no data, does not decode or is too large.
// All pictures together stay within pixelBudget pixels.
bool ReadImportedImages(const CXml &document, const QByteArray &keyText, QList<QImage> &images, QString *reason,
                        qint64 pixelBudget = kMaxImportedPixels);

// Deletes the "OBJECTS::OBJECT_<i>" entries marked "REPORT_GENERATED" (i below the count);
// "OBJECTS::OBJECTS_COUNT" is kept. Returns the number deleted.
int RemoveReportGeneratedObjects(CXml &document);

// A plain file name: not empty, not "." or "..", no folder separators, no drive colon and
// no control characters. Names of templates must be plain (they are joined to the
// templates folder).
bool IsPlainFileName(const QString &name);

// Picture bytes within the size limit (and within *budget pixels, which it lowers, when
// given), decoded; a null image otherwise. The size is taken from the picture's header
// before anything is decoded.
QImage DecodeBoundedImage(const QByteArray &bytes, qint64 *budget = nullptr);

} // namespace report_document
