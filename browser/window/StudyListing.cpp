#include "browser/window/StudyListing.h"

#include <algorithm>

namespace {
namespace study_listing_detail {

const QString &SortKey(const TStudy &study, int sortType)
{
    switch ((sortType + 1) / 2) {
    case 1:
        return study.patient_name;
    case 2:
        return study.patient_dob;
    case 3:
        return study.study_datetime;
    case 4:
        return study.patient_address;
    default:
        return study.study_ref_phy_name;
    }
}

bool Matches(const TStudy &study, const QString &text)
{
    return study.patient_name.contains(text, Qt::CaseInsensitive) ||
           study.study_description.contains(text, Qt::CaseInsensitive) ||
           study.patient_id_num.contains(text, Qt::CaseInsensitive) ||
           study.study_ref_phy_name.contains(text, Qt::CaseInsensitive);
}

} // namespace study_listing_detail
} // namespace

using namespace study_listing_detail;

void SortStudies(QList<TStudy> &studies, int sortType)
{
    if (sortType < SortNameAsc || sortType > SortDoctorDesc)
        return;
    const bool ascending = sortType % 2 == 1;
    std::sort(studies.begin(), studies.end(), [sortType, ascending](const TStudy &a, const TStudy &b) {
        const int order = QString::compare(SortKey(a, sortType), SortKey(b, sortType), Qt::CaseSensitive);
        return ascending ? order < 0 : order > 0;
    });
}

QList<TStudy> SelectStudies(const QList<TStudy> &localStudies, const QList<TStudy> &cloudStudies, bool cloudMode,
                            int filterType, const QString &searchText, int sortType)
{
    QList<TStudy> studies;
    if (cloudMode) {
        for (TStudy study : cloudStudies) {
            for (const TStudy &local : localStudies) {
                if (local.study_instance_UID == study.study_instance_UID) {
                    study.is_cloned = local.is_cloned;
                    study.original_path_for_clones = local.original_path_for_clones;
                    study.study_description = local.study_description;
                    break;
                }
            }
            if (filterType == FilterMine && !study.isOwner)
                continue;
            if (filterType == FilterShared && study.isOwner)
                continue;
            studies.append(study);
        }
    } else {
        studies = localStudies;
    }
    if (!searchText.isEmpty()) {
        QList<TStudy> found;
        for (const TStudy &study : studies)
            if (Matches(study, searchText))
                found.append(study);
        studies = found;
    }
    SortStudies(studies, sortType);
    return studies;
}
