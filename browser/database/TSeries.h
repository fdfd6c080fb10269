// TSeries: the browser's value record of one series: the texts of one row of the series
// table of the local study database, plus the frame count that the importer reads from
// the series' images. Copied and assigned whole; copies are independent.
#pragma once

#include <QString>

class TSeries
{
public:
    QString study_instance_UID;
    QString series_instance_UID;
    QString series_instance_UID_real; // as read from the DICOM images
    QString series_type;
    QString series_description;
    QString series_comment;
    QString series_datetime;
    QString series_modality;
    QString series_thickness;
    QString series_spacing;
    QString project_filename;
    QString body_part_examined;
    QString protocol_name;
    QString images_count = QStringLiteral("0");
    QString framesCount = QStringLiteral("0"); // not a database attribute

    // Stores the value in the field named by the series-table attribute (exact,
    // case-sensitive); any other name, "series_code" among them, is ignored.
    void setValue(const QString &attributeName, const QString &value);
};
