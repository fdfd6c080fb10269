// Typed accessors of CXml: numbers, texts, arrays, colours and pictures as value bytes.
#include "common/CXml.h"

#include "common/NumberText.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <cstring>

namespace {
namespace cxml_values_detail {

// The value text of a tag, or null when the tag is missing or has no value.
const char *ValueText(const CXml *document, const char *key)
{
    const char *data = nullptr;
    return document->GetData(key, data) == 0 ? data : nullptr;
}

const char *const kColorSuffixes[4] = {"CLRED", "CLGREEN", "CLBLUE", "CLALPHA"};

std::string ColorKey(const char *key, int component)
{
    return std::string(key ? key : "") + kColorSuffixes[component];
}

QByteArray PictureBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

} // namespace cxml_values_detail
} // namespace

using namespace cxml_values_detail;

int CXml::SetInt(const char *key, int value)
{
    const std::string text = number_text::FormatInt(value);
    return SetData(key, text.data(), static_cast<int>(text.size()));
}

int CXml::SetInt(const QString &key, int value)
{
    return SetInt(key.toLocal8Bit().constData(), value);
}

int CXml::GetInt(const char *key, int &value) const
{
    const char *text = ValueText(this, key);
    return text && number_text::ParseInt(text, value) ? 0 : -1;
}

int CXml::GetInt(const QString &key, int &value) const
{
    return GetInt(key.toLocal8Bit().constData(), value);
}

int CXml::SetFloat(const char *key, float value)
{
    const std::string text = number_text::FormatG(value, 6);
    return SetData(key, text.data(), static_cast<int>(text.size()));
}

int CXml::GetFloat(const char *key, float &value) const
{
    const char *text = ValueText(this, key);
    return text && number_text::ParseFloat(text, value) ? 0 : -1;
}

int CXml::SetDouble(const char *key, double value)
{
    const std::string text = number_text::FormatG(value, 15);
    return SetData(key, text.data(), static_cast<int>(text.size()));
}

int CXml::SetDouble(const QString &key, double value)
{
    return SetDouble(key.toLocal8Bit().constData(), value);
}

int CXml::GetDouble(const char *key, double &value) const
{
    const char *text = ValueText(this, key);
    return text && number_text::ParseDouble(text, value) ? 0 : -1;
}

int CXml::GetDouble(const QString &key, double &value) const
{
    return GetDouble(key.toLocal8Bit().constData(), value);
}

int CXml::SetString(const char *key, const char *text)
{
    if (!text)
        text = "";
    return SetData(key, text, static_cast<int>(std::strlen(text)));
}

int CXml::SetString(const QString &key, const char *text)
{
    return SetString(key.toLatin1().constData(), text);
}

int CXml::SetString(const QString &key, const QString &text)
{
    return SetString(key.toLatin1().constData(), text.toUtf8().constData());
}

int CXml::GetString(const char *key, std::string &text) const
{
    const char *value = ValueText(this, key);
    if (!value) {
        text.clear();
        return -1;
    }
    text.assign(value); // up to the first 0 byte
    return 0;
}

int CXml::GetString(const char *key, QString &text) const
{
    const char *value = ValueText(this, key);
    text = value ? QString::fromUtf8(value) : QString();
    return value ? 0 : -1;
}

int CXml::GetString(const QString &key, QString &text) const
{
    return GetString(key.toLocal8Bit().constData(), text);
}

int CXml::GetLocal8BitString(const char *key, QString &text) const
{
    const char *value = ValueText(this, key);
    text = value ? QString::fromLocal8Bit(value) : QString();
    return value ? 0 : -1;
}

int CXml::GetLatin1String(const char *key, const char *&data, int &length) const
{
    data = ValueText(this, key);
    length = data ? static_cast<int>(std::strlen(data)) : 0;
    return data ? 0 : -1;
}

int CXml::SetIntArray(const char *key, const int *values, int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += number_text::FormatGcvt(static_cast<double>(values[i]), 10) + ' ';
    return SetData(key, text.data(), static_cast<int>(text.size()));
}

int CXml::SetDoubleArray(const char *key, const double *values, int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += number_text::FormatGcvt(values[i], 17) + ' ';
    return SetData(key, text.data(), static_cast<int>(text.size()));
}

namespace {
namespace cxml_values_detail {

// Reads up to n blank-separated numbers with atof; stores each through put; returns the count taken.
template <typename Put> int ReadNumbers(const char *text, int n, Put put)
{
    int taken = 0;
    const char *p = text;
    while (taken < n) {
        while (*p == ' ')
            ++p;
        if (*p == '\0')
            break;
        put(taken++, number_text::Atof(p));
        while (*p && *p != ' ')
            ++p;
    }
    return taken;
}

} // namespace cxml_values_detail
} // namespace

int CXml::GetIntArray(const char *key, int *values, int n) const
{
    const char *text = ValueText(this, key);
    if (!text)
        return -1;
    const int taken = ReadNumbers(text, n, [values](int i, double v) {
        // Truncation like a plain cast, kept inside the int range.
        values[i] = v >= 2147483647.0    ? 2147483647
                    : v <= -2147483648.0 ? (-2147483647 - 1)
                    : v == v             ? static_cast<int>(v)
                                         : 0;
    });
    return taken == n ? 0 : -1;
}

int CXml::GetDoubleArray(const char *key, double *values, int n) const
{
    const char *text = ValueText(this, key);
    if (!text)
        return -1;
    const int taken = ReadNumbers(text, n, [values](int i, double v) { values[i] = v; });
    return taken == n ? 0 : -1;
}

int CXml::SetColor(const char *key, const QColor &color)
{
    SetInt(ColorKey(key, 0).c_str(), color.red());
    SetInt(ColorKey(key, 1).c_str(), color.green());
    SetInt(ColorKey(key, 2).c_str(), color.blue());
    return SetInt(ColorKey(key, 3).c_str(), color.alpha());
}

int CXml::SetColor(const QString &key, const QColor &color)
{
    return SetColor(key.toLocal8Bit().constData(), color);
}

int CXml::GetColor(const char *key, QColor &color) const
{
    int c[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        if (GetInt(ColorKey(key, i).c_str(), c[i]) != 0)
            return -1;
    color = QColor(c[0], c[1], c[2], c[3]);
    return 0;
}

int CXml::GetColor(const QString &key, QColor &color) const
{
    return GetColor(key.toLocal8Bit().constData(), color);
}

int CXml::SetImage(const char *key, const QImage &image)
{
    const QByteArray bytes = PictureBytes(image);
    return SetData(key, bytes.constData(), bytes.size());
}

int CXml::SetPixmap(const char *key, const QPixmap &pixmap)
{
    return SetImage(key, pixmap.toImage());
}

int CXml::GetPixmap(const char *key, QPixmap &pixmap) const
{
    const char *data = nullptr;
    int length = 0;
    if (GetData(key, data, length) != 0)
        return -1;
    pixmap.loadFromData(reinterpret_cast<const uchar *>(data), static_cast<uint>(length));
    return 0; // whether or not the bytes decode
}

int CXml::GetImage(const char *key, QImage &image) const
{
    // Decoded as a QImage directly, so that it also works off the GUI thread.
    const char *data = nullptr;
    int length = 0;
    if (GetData(key, data, length) != 0)
        return -1;
    image = QImage::fromData(reinterpret_cast<const uchar *>(data), length);
    return 0;
}
