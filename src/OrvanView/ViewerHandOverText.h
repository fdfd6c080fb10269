// Text formats that cross the seam between the browser and the viewer.
//
// Study lines: "KEY=value" lines joined by "\n"; the reader splits at "\n", takes the key
// before the first "=" and lets a later duplicate key win. Viewer messages: three fields
// joined by "," (study reference, project folder, file). Both sides escape the
// characters that structure these texts ("%", "=", ",", line feed, carriage return) as
// "%25", "%3D", "%2C", "%0A", "%0D", so a value such as a study description can never
// add a line, shift a field or override another key. Values without those characters
// are written unchanged.
//
// Header only (the browser includes it without linking the viewer); pure functions.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

namespace viewer_text {

inline QString EscapeField(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '%':
            out += QLatin1String("%25");
            break;
        case '=':
            out += QLatin1String("%3D");
            break;
        case ',':
            out += QLatin1String("%2C");
            break;
        case '\n':
            out += QLatin1String("%0A");
            break;
        case '\r':
            out += QLatin1String("%0D");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Decodes the five escapes of EscapeField; any other "%" sequence is kept as it stands.
inline QString UnescapeField(const QString &value)
{
    if (!value.contains(QLatin1Char('%')))
        return value;
    QString out;
    out.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        if (value.at(i) == QLatin1Char('%') && i + 2 < value.size()) {
            const QString code = value.mid(i + 1, 2).toUpper();
            QChar decoded;
            if (code == QLatin1String("25"))
                decoded = QLatin1Char('%');
            else if (code == QLatin1String("3D"))
                decoded = QLatin1Char('=');
            else if (code == QLatin1String("2C"))
                decoded = QLatin1Char(',');
            else if (code == QLatin1String("0A"))
                decoded = QLatin1Char('\n');
            else if (code == QLatin1String("0D"))
                decoded = QLatin1Char('\r');
            if (!decoded.isNull()) {
                out += decoded;
                i += 2;
                continue;
            }
        }
        out += value.at(i);
    }
    return out;
}

using StudyLine = QPair<QString, QString>;

// Keys are written as given (fixed upper-case identifiers); values are escaped.
inline QString JoinStudyLines(const QVector<StudyLine> &lines)
{
    QStringList parts;
    parts.reserve(lines.size());
    for (const StudyLine &line : lines)
        parts << line.first + QLatin1Char('=') + EscapeField(line.second);
    return parts.join(QLatin1Char('\n'));
}

// Key before the first "=", unescaped value after it; a later duplicate key wins; a part
// without "=" is a key with an empty value.
inline QMap<QString, QString> ParseStudyLines(const QString &text)
{
    QMap<QString, QString> map;
    const QStringList parts = text.split(QLatin1Char('\n'));
    for (const QString &part : parts) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            map.insert(part, QString());
        else
            map.insert(part.left(eq), UnescapeField(part.mid(eq + 1)));
    }
    return map;
}

// The 8-bit viewer message: study reference, project folder and file, each escaped.
inline QByteArray JoinViewerMessage(const QString &studyReference, const QString &projectFolder, const QString &file)
{
    return (EscapeField(studyReference) + QLatin1Char(',') + EscapeField(projectFolder) + QLatin1Char(',') +
            EscapeField(file))
        .toLocal8Bit();
}

// Splits a viewer message into its fields (empty parts kept), unescaping each.
inline QStringList SplitViewerMessage(const QByteArray &message)
{
    QStringList fields = QString::fromLocal8Bit(message).split(QLatin1Char(','));
    for (QString &field : fields)
        field = UnescapeField(field);
    return fields;
}

} // namespace viewer_text
