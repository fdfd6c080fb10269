#include "browser/database/TStudyDatabase.h"

#include "browser/database/TSeries.h"
#include "browser/database/TStudy.h"
#include "common/SimpleLogger.h"

#include <QApplication>
#include <QDir>
#include <QDomNamedNodeMap>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QTextStream>
#include <QXmlStreamWriter>

#include <algorithm>
#include <functional>

namespace {
namespace study_database_detail {

struct FieldDeclaration {
    const char *name;
    const char *type;
    int width;           // 0: no WIDTH attribute
    const char *subtype; // null: no SUBTYPE attribute
};

const FieldDeclaration kImageFields[] = {
    {"series_instance_UID", "string", 200, nullptr}, {"image_filename", "string", 255, nullptr},
    {"image_instance_number", "i4", 0, nullptr},     {"image_type", "i4", 0, nullptr},
    {"image_comment", "string", 8, nullptr},         {"image_datetime", "dateTime", 0, nullptr},
};

const FieldDeclaration kSeriesFields[] = {
    {"study_instance_UID", "string", 200, nullptr},
    {"series_instance_UID", "string", 200, nullptr},
    {"series_instance_UID_real", "string", 200, nullptr},
    {"series_type", "i4", 0, nullptr},
    {"series_description", "string", 20, nullptr},
    {"series_code", "string", 3, nullptr},
    {"series_datetime", "dateTime", 0, nullptr},
    {"series_modality", "string", 20, nullptr},
    {"series_thickness", "string", 20, nullptr},
    {"series_spacing", "string", 20, nullptr},
    {"images_count", "i4", 0, nullptr},
    {"project_filename", "string", 255, nullptr},
    {"series_comment", "string", 255, nullptr},
};

const FieldDeclaration kStudyFields[] = {
    {"study_instance_UID", "string", 200, nullptr}, {"study_instance_UID_real", "string", 200, nullptr},
    {"patient_name", "string", 27, nullptr},        {"patient_id_num", "string", 100, nullptr},
    {"patient_dob", "dateTime", 0, nullptr},        {"patient_address", "string", 6, nullptr},
    {"patient_sex", "string", 6, nullptr},          {"study_description", "string", 22, nullptr},
    {"study_datetime", "dateTime", 0, nullptr},     {"study_accession_no", "string", 7, nullptr},
    {"study_code", "string", 5, nullptr},           {"study_modalities", "string", 2, nullptr},
    {"study_inst_name", "string", 24, nullptr},     {"study_ref_phy_name", "string", 13, nullptr},
    {"study_comment", "bin.hex", 0, "Text"},        {"images_count", "i4", 0, nullptr},
};

const char *const kDocumentNames[] = {"xmlImagesList", "xmlSeriesList", "xmlStudiesList"};

QString TableFilePath(const QString &folder, const QString &tableName)
{
    return QDir(folder).filePath(tableName + QStringLiteral(".xml"));
}

bool HasWidgets()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

void ShowCritical(const QString &title, const QString &text)
{
    LogLine(title + QStringLiteral(": ") + text);
    if (HasWidgets())
        QMessageBox::critical(nullptr, title, text);
}

QDomElement FirstRowData(const QDomDocument &document)
{
    return document.documentElement().elementsByTagName(QStringLiteral("ROWDATA")).item(0).toElement();
}

// Calls visit for every element child of the first ROWDATA, in document order; visit
// returns false to stop the walk.
void ForEachRow(const QDomDocument &document, const std::function<bool(QDomElement &)> &visit)
{
    const QDomElement rowData = FirstRowData(document);
    for (QDomNode node = rowData.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement())
            continue;
        QDomElement row = node.toElement();
        if (!visit(row))
            return;
    }
}

QDomElement FindFirstRow(const QDomDocument &document, const std::function<bool(const QDomElement &)> &matches)
{
    QDomElement found;
    ForEachRow(document, [&](QDomElement &row) {
        if (!matches(row))
            return true;
        found = row;
        return false;
    });
    return found;
}

void RemoveRows(const QDomDocument &document, const std::function<bool(const QDomElement &)> &matches)
{
    const QDomElement rowData = FirstRowData(document);
    QDomNode node = rowData.firstChild();
    while (!node.isNull()) {
        const QDomNode next = node.nextSibling();
        if (node.isElement() && matches(node.toElement()))
            node.parentNode().removeChild(node);
        node = next;
    }
}

int LenientInt(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

void IncrementImagesCount(QDomElement &row)
{
    const QString name = QStringLiteral("images_count");
    row.setAttribute(name, QString::number(LenientInt(row.attribute(name)) + 1));
}

bool MatchesKey(const QDomElement &row, const char *attribute, const QString &key)
{
    return row.attribute(QLatin1String(attribute)) == key;
}

bool MatchesWildcard(const QDomElement &row, const char *attribute, const QString &key)
{
    return key == QLatin1String("*") || MatchesKey(row, attribute, key);
}

} // namespace study_database_detail
} // namespace

using namespace study_database_detail;

void AddFieldValue(const QString &name, const QString &value, TRowValues &values)
{
    values.append({name, value});
}

TStudyDatabase::TStudyDatabase(int flags)
    : mImages(QLatin1String(kDocumentNames[Images])), mSeries(QLatin1String(kDocumentNames[Series])),
      mStudies(QLatin1String(kDocumentNames[Studies])), mFlags(flags)
{}

QDomDocument &TStudyDatabase::document(Table table)
{
    switch (table) {
    case Images:
        return mImages;
    case Series:
        return mSeries;
    default:
        return mStudies;
    }
}

void TStudyDatabase::CreateFiles(const QString &folder, const QString &tableName)
{
    QDir().mkpath(folder);

    const FieldDeclaration *first = nullptr;
    size_t count = 0;
    if (tableName == QLatin1String("xmlStudiesList")) {
        first = kStudyFields;
        count = std::size(kStudyFields);
    } else if (tableName == QLatin1String("xmlSeriesList")) {
        first = kSeriesFields;
        count = std::size(kSeriesFields);
    } else if (tableName == QLatin1String("xmlImagesList")) {
        first = kImageFields;
        count = std::size(kImageFields);
    }

    // Written beside the table file and renamed over it: the table is never missing.
    QSaveFile file(TableFilePath(folder, tableName));
    if (file.open(QIODevice::WriteOnly)) {
        QXmlStreamWriter writer(&file);
        writer.setAutoFormatting(true);
        writer.writeStartDocument();
        writer.writeStartElement(QStringLiteral("DATAPACKET"));
        writer.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
        writer.writeStartElement(QStringLiteral("METADATA"));
        writer.writeStartElement(QStringLiteral("FIELDS"));
        for (size_t i = 0; i < count; ++i) {
            const FieldDeclaration &field = first[i];
            writer.writeEmptyElement(QStringLiteral("FIELD"));
            writer.writeAttribute(QStringLiteral("attrname"), QLatin1String(field.name));
            writer.writeAttribute(QStringLiteral("fieldtype"), QLatin1String(field.type));
            if (field.width > 0)
                writer.writeAttribute(QStringLiteral("WIDTH"), QString::number(field.width));
            if (field.subtype)
                writer.writeAttribute(QStringLiteral("SUBTYPE"), QLatin1String(field.subtype));
        }
        writer.writeEndElement(); // FIELDS
        writer.writeEmptyElement(QStringLiteral("PARAMS"));
        writer.writeEndElement(); // METADATA
        writer.writeEmptyElement(QStringLiteral("ROWDATA"));
        writer.writeEndElement(); // DATAPACKET
        writer.writeEndDocument();
        if (file.commit())
            return;
    }
    ShowCritical(QStringLiteral("OrvanOpen"), QStringLiteral("Database failure!\n"));
}

bool TStudyDatabase::Open(const QString &folder)
{
    const bool widgets = HasWidgets();
    if (widgets) {
        QApplication::restoreOverrideCursor();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }

    // Every table is read on its own: one unreadable file neither stops the others nor
    // leaves an earlier folder's rows in memory.
    static const char *const fileNames[] = {"xmlImagesList", "xmlSeriesList", "xmlStudiesList"};
    bool complete = true;
    for (int t = Images; t < TableCount; ++t) {
        const Table table = static_cast<Table>(t);
        QDomDocument &doc = document(table);
        doc = QDomDocument(QLatin1String(kDocumentNames[t]));
        const QString tableName = QLatin1String(fileNames[t]);
        const QString path = TableFilePath(folder, tableName);
        if (!QFileInfo::exists(path))
            CreateFiles(folder, tableName);

        QFile file(path);
        QString error;
        int line = 0;
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || !doc.setContent(&file, &error, &line) ||
            FirstRowData(doc).isNull()) {
            doc = QDomDocument(QLatin1String(kDocumentNames[t]));
            mUnreadable[t] = true;
            complete = false;
            LogLine(QStringLiteral("Study database: cannot read %1 (%2 at line %3); it will not be saved until read")
                        .arg(path, error.isEmpty() ? file.errorString() : error)
                        .arg(line));
            continue;
        }
        mUnreadable[t] = false;
    }

    if (widgets)
        QApplication::restoreOverrideCursor();
    return complete;
}

QStringList TStudyDatabase::unreadableFiles() const
{
    static const char *const fileNames[] = {"xmlImagesList.xml", "xmlSeriesList.xml", "xmlStudiesList.xml"};
    QStringList names;
    for (int t = Images; t < TableCount; ++t) {
        if (mUnreadable[t])
            names << QLatin1String(fileNames[t]);
    }
    return names;
}

void TStudyDatabase::Save(const QString &folder)
{
    static const Table order[] = {Images, Studies, Series};
    static const char *const fileNames[] = {"xmlImagesList", "xmlSeriesList", "xmlStudiesList"};
    for (const Table table : order) {
        const QString path = TableFilePath(folder, QLatin1String(fileNames[table]));
        if (mUnreadable[table]) {
            // The file on disk still holds the rows that could not be read: keep it.
            LogLine(QStringLiteral("Study database: %1 was not readable; not overwritten").arg(path));
            continue;
        }
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
            LogLine(QStringLiteral("Study database: cannot write %1: %2").arg(path, file.errorString()));
            return;
        }
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        document(table).save(stream, 1);
        stream.flush();
        if (!file.commit()) {
            LogLine(QStringLiteral("Study database: cannot write %1: %2").arg(path, file.errorString()));
            return;
        }
    }
}

bool TStudyDatabase::AddRow(QDomDocument &doc, const TRowValues &values)
{
    QDomElement rowData = FirstRowData(doc);
    if (rowData.isNull()) {
        ShowCritical(QStringLiteral("Database failure"),
                     QStringLiteral("Failed to insert a new element in the XML tree!"));
        return false;
    }
    QDomElement row = doc.createElement(QStringLiteral("ROW"));
    for (const auto &pair : values)
        row.setAttribute(pair.first, pair.second);
    rowData.appendChild(row);
    return true;
}

void TStudyDatabase::AddImageRow(const TRowValues &values)
{
    AddRow(mImages, values);
}
void TStudyDatabase::AddSeriesRow(const TRowValues &values)
{
    AddRow(mSeries, values);
}
void TStudyDatabase::AddStudyRow(const TRowValues &values)
{
    AddRow(mStudies, values);
}

bool TStudyDatabase::StudyExists(const QString &studyKey) const
{
    return !FindFirstRow(mStudies, [&](const QDomElement &row) {
                return MatchesKey(row, "study_instance_UID", studyKey);
            }).isNull();
}

bool TStudyDatabase::SeriesExists(const QString &studyKey, const QString &seriesKey) const
{
    return !FindFirstRow(mSeries, [&](const QDomElement &row) {
                return MatchesKey(row, "study_instance_UID", studyKey) &&
                       MatchesKey(row, "series_instance_UID", seriesKey);
            }).isNull();
}

bool TStudyDatabase::ImageExists(const QString &studyKey, const QString &seriesKey, const QString &imageFileName) const
{
    return !FindFirstRow(mImages, [&](const QDomElement &row) {
                return MatchesKey(row, "study_instance_UID", studyKey) &&
                       MatchesKey(row, "series_instance_UID", seriesKey) &&
                       MatchesKey(row, "image_filename", imageFileName);
            }).isNull();
}

void TStudyDatabase::GetStudies(const QString &studyKey, QList<TStudy> &studies, bool firstRowOnly) const
{
    const auto append = [&](const QDomElement &row) {
        if (!MatchesWildcard(row, "study_instance_UID", studyKey))
            return;
        TStudy study;
        const QDomNamedNodeMap attributes = row.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomAttr attribute = attributes.item(i).toAttr();
            study.setValue(attribute.name(), attribute.value());
        }
        studies.append(study);
    };
    if (firstRowOnly) {
        const QDomNode first = FirstRowData(mStudies).firstChild();
        if (first.isElement())
            append(first.toElement());
        return;
    }
    ForEachRow(mStudies, [&](QDomElement &row) {
        append(row);
        return true;
    });
}

void TStudyDatabase::GetSeries(const QString &studyKey, const QString &seriesKey, QList<TSeries> &series) const
{
    ForEachRow(mSeries, [&](QDomElement &row) {
        if (MatchesWildcard(row, "study_instance_UID", studyKey) &&
            MatchesWildcard(row, "series_instance_UID", seriesKey)) {
            TSeries record;
            const QDomNamedNodeMap attributes = row.attributes();
            for (int i = 0; i < attributes.count(); ++i) {
                const QDomAttr attribute = attributes.item(i).toAttr();
                record.setValue(attribute.name(), attribute.value());
            }
            series.append(record);
        }
        return true;
    });
}

void TStudyDatabase::GetImageFileNames(const QString &studyKey, const QString &seriesKey, QStringList &fileNames,
                                       const QString &prefix) const
{
    // Each entry is keyed by its image number, zero-padded to 12 characters, and "__";
    // a text sort then orders by number and the key is cut off again.
    const int keyLength = 14;
    QStringList keyed;
    ForEachRow(mImages, [&](QDomElement &row) {
        if (MatchesWildcard(row, "study_instance_UID", studyKey) &&
            MatchesWildcard(row, "series_instance_UID", seriesKey)) {
            const QString number = QString::number(LenientInt(row.attribute(QStringLiteral("image_instance_number"))));
            keyed.append(number.rightJustified(12, QLatin1Char('0')) + QStringLiteral("__") + prefix +
                         row.attribute(QStringLiteral("image_filename")));
        }
        return true;
    });
    std::sort(keyed.begin(), keyed.end());
    for (const QString &entry : qAsConst(keyed))
        fileNames.append(entry.mid(keyLength));
}

QDomElement TStudyDatabase::FindStudyRow(const QString &studyKey)
{
    return FindFirstRow(mStudies,
                        [&](const QDomElement &row) { return MatchesKey(row, "study_instance_UID", studyKey); });
}

QDomElement TStudyDatabase::FindSeriesRow(const QString &studyKey, const QString &seriesKey)
{
    return FindFirstRow(mSeries, [&](const QDomElement &row) {
        return MatchesKey(row, "study_instance_UID", studyKey) && MatchesKey(row, "series_instance_UID", seriesKey);
    });
}

void TStudyDatabase::UpdateStudyRow(const QString &studyKey, const QDomElement &row)
{
    // The edit was made on the live element the caller found; nothing is left to copy.
    Q_UNUSED(studyKey);
    Q_UNUSED(row);
}

void TStudyDatabase::UpdateSeriesRow(const QString &studyKey, const QString &seriesKey, const QDomElement &row)
{
    Q_UNUSED(studyKey);
    Q_UNUSED(seriesKey);
    Q_UNUSED(row);
}

void TStudyDatabase::IncrementStudyImageCount(const QString &studyKey)
{
    ForEachRow(mStudies, [&](QDomElement &row) {
        if (MatchesKey(row, "study_instance_UID", studyKey))
            IncrementImagesCount(row);
        return true;
    });
}

void TStudyDatabase::IncrementSeriesImageCount(const QString &studyKey, const QString &seriesKey)
{
    ForEachRow(mSeries, [&](QDomElement &row) {
        if (MatchesKey(row, "study_instance_UID", studyKey) && MatchesKey(row, "series_instance_UID", seriesKey))
            IncrementImagesCount(row);
        return true;
    });
}

void TStudyDatabase::DeleteStudy(const QString &studyKey)
{
    RemoveRows(mStudies, [&](const QDomElement &row) { return MatchesKey(row, "study_instance_UID", studyKey); });
}

void TStudyDatabase::DeleteSeries(const QString &studyKey, const QString &seriesKey)
{
    RemoveRows(mSeries, [&](const QDomElement &row) {
        return MatchesKey(row, "study_instance_UID", studyKey) &&
               MatchesWildcard(row, "series_instance_UID", seriesKey);
    });
}

void TStudyDatabase::DeleteImages(const QString &studyKey, const QString &seriesKey)
{
    RemoveRows(mImages, [&](const QDomElement &row) {
        return MatchesKey(row, "study_instance_UID", studyKey) &&
               MatchesWildcard(row, "series_instance_UID", seriesKey);
    });
}
