#include "browser/database/TStudy.h"

namespace {
namespace study_record_detail {

// The record's database attribute fields, addressed by name.
QString *FieldOf(TStudy &study, const QString &name)
{
    struct Entry {
        const char *name;
        QString TStudy::*field;
    };
    static const Entry entries[] = {
        {"study_instance_UID", &TStudy::study_instance_UID},
        {"patient_name", &TStudy::patient_name},
        {"patient_id_num", &TStudy::patient_id_num},
        {"patient_dob", &TStudy::patient_dob},
        {"patient_address", &TStudy::patient_address},
        {"patient_sex", &TStudy::patient_sex},
        {"study_description", &TStudy::study_description},
        {"study_datetime", &TStudy::study_datetime},
        {"study_accession_no", &TStudy::study_accession_no},
        {"study_code", &TStudy::study_code},
        {"study_modalities", &TStudy::study_modalities},
        {"study_inst_name", &TStudy::study_inst_name},
        {"study_ref_phy_name", &TStudy::study_ref_phy_name},
        {"study_comment", &TStudy::study_comment},
        {"images_count", &TStudy::images_count},
        {"study_instance_UID_real", &TStudy::study_instance_UID_real},
        {"import_date", &TStudy::import_date},
        {"is_cloned", &TStudy::is_cloned},
        {"original_path_for_clones", &TStudy::original_path_for_clones},
    };
    for (const Entry &entry : entries) {
        if (name == QLatin1String(entry.name))
            return &(study.*entry.field);
    }
    return nullptr;
}

} // namespace study_record_detail
} // namespace

void TStudy::setValue(const QString &attributeName, const QString &value)
{
    if (QString *field = study_record_detail::FieldOf(*this, attributeName))
        *field = value;
}

QString TStudy::value(const QString &attributeName) const
{
    if (const QString *field = study_record_detail::FieldOf(const_cast<TStudy &>(*this), attributeName))
        return *field;
    return QString();
}
