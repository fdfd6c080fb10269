#include "browser/database/TSeries.h"

void TSeries::setValue(const QString &attributeName, const QString &value)
{
    struct Entry {
        const char *name;
        QString TSeries::*field;
    };
    static const Entry entries[] = {
        {"study_instance_UID", &TSeries::study_instance_UID},
        {"series_instance_UID", &TSeries::series_instance_UID},
        {"series_instance_UID_real", &TSeries::series_instance_UID_real},
        {"series_type", &TSeries::series_type},
        {"series_description", &TSeries::series_description},
        {"series_comment", &TSeries::series_comment},
        {"series_datetime", &TSeries::series_datetime},
        {"series_modality", &TSeries::series_modality},
        {"series_thickness", &TSeries::series_thickness},
        {"series_spacing", &TSeries::series_spacing},
        {"project_filename", &TSeries::project_filename},
        {"body_part_examined", &TSeries::body_part_examined},
        {"protocol_name", &TSeries::protocol_name},
        {"images_count", &TSeries::images_count},
    };
    for (const Entry &entry : entries) {
        if (attributeName == QLatin1String(entry.name)) {
            this->*entry.field = value;
            return;
        }
    }
}
