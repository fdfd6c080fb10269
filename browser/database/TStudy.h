// TStudy: the browser's value record of one study (one patient): the texts of one row of
// the studies table of the local study database, plus what only the cloud service knows.
//
// Filled by attribute name (setValue), copied and assigned whole. Not shared between
// threads; copies are independent.
#pragma once

#include <QString>
#include <QStringList>

class TStudy
{
public:
    QString study_instance_UID;
    QString patient_name;
    QString patient_id_num;
    QString patient_dob; // "yyyyMMdd" where the browser writes it
    QString patient_address;
    QString patient_sex;
    QString study_description; // shown as the study's notes
    QString study_datetime;    // shown as the last-modified date
    QString study_accession_no;
    QString study_code;
    QString study_modalities;
    QString study_inst_name;
    QString study_ref_phy_name;
    QString study_comment;
    QString images_count;
    QString study_instance_UID_real;
    QString import_date;   // "yyyyMMdd"
    bool isShared = false; // built from the cloud service's study list
    bool isOwner = true;
    bool hasUploadableFiles = false;
    bool isDeletedLocally = false;
    QString userName;
    QStringList sharedWith;
    QString is_cloned = QStringLiteral("false");
    QString original_path_for_clones;

    // Stores the value in the field named by the database attribute (exact, case-sensitive
    // comparison); names that no field carries are ignored.
    void setValue(const QString &attributeName, const QString &value);
    // The text of the field named by the attribute, or an empty text for any other name.
    QString value(const QString &attributeName) const;
};
