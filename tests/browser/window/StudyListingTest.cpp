// Which studies the list shows and in which order: source, filter, search and sort.
#include "browser/window/StudyListing.h"

#include <gtest/gtest.h>

namespace {

TStudy Study(const QString &id, const QString &name, const QString &extra = QString())
{
    TStudy study;
    study.study_instance_UID = id;
    study.patient_name = name;
    study.study_description = extra;
    return study;
}

QStringList Ids(const QList<TStudy> &studies)
{
    QStringList ids;
    for (const TStudy &study : studies)
        ids << study.study_instance_UID;
    return ids;
}

TEST(StudyListing, SearchMatchesAnyOfFourFieldsIgnoringCase)
{
    QList<TStudy> local{Study("1", "John Smith"), Study("2", "Anna", "SMIling"), Study("3", "Bob"), Study("4", "Carl"),
                        Study("5", "Dora")};
    local[2].patient_id_num = "x-smi-1";
    local[3].study_ref_phy_name = "Dr. Osmith";
    local[4].patient_address = "smith street"; // not a searched field
    EXPECT_EQ(Ids(SelectStudies(local, {}, false, FilterAll, "smi", SortNone)), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(Ids(SelectStudies(local, {}, false, FilterAll, "", SortNone)).size(), 5);
}

TEST(StudyListing, SortModesCompareTheirFieldAsCaseSensitiveText)
{
    QList<TStudy> local{Study("a", "anna"), Study("z", "Zoe"), Study("b", "Bert")};
    local[0].patient_dob = "19900101";
    local[1].patient_dob = "19800101";
    local[2].patient_dob = "20000101";
    local[0].study_ref_phy_name = "Y";
    local[1].study_ref_phy_name = "X";
    local[2].study_ref_phy_name = "W";
    struct Case {
        int sort;
        QStringList order;
    };
    const Case cases[] = {
        {SortNone, {"a", "z", "b"}},    // database order kept
        {SortNameAsc, {"b", "z", "a"}}, // upper case before lower case
        {SortNameDesc, {"a", "z", "b"}},   {SortBirthAsc, {"z", "a", "b"}},
        {SortBirthDesc, {"b", "a", "z"}},  {SortDoctorAsc, {"b", "z", "a"}},
        {SortDoctorDesc, {"a", "z", "b"}}, {42, {"a", "z", "b"}}, // unknown mode: order kept
    };
    for (const Case &c : cases)
        EXPECT_EQ(Ids(SelectStudies(local, {}, false, FilterAll, "", c.sort)), c.order) << "sort " << c.sort;
}

TEST(StudyListing, CloudModeListsCloudStudiesEnrichedFromLocalRowsAndFilters)
{
    QList<TStudy> local{Study("both", "Local name", "local notes"), Study("localOnly", "Only here")};
    local[0].is_cloned = "true";
    local[0].original_path_for_clones = "/p/source";
    QList<TStudy> cloud{Study("both", "Cloud name", "cloud notes"), Study("shared", "Other")};
    cloud[0].isShared = cloud[1].isShared = true;
    cloud[1].isOwner = false;

    const QList<TStudy> all = SelectStudies(local, cloud, true, FilterAll, "", SortNone);
    ASSERT_EQ(Ids(all), QStringList({"both", "shared"}));
    EXPECT_EQ(all[0].patient_name, "Cloud name");
    EXPECT_EQ(all[0].study_description, "local notes");
    EXPECT_EQ(all[0].is_cloned, "true");
    EXPECT_EQ(all[0].original_path_for_clones, "/p/source");

    EXPECT_EQ(Ids(SelectStudies(local, cloud, true, FilterMine, "", SortNone)), QStringList({"both"}));
    EXPECT_EQ(Ids(SelectStudies(local, cloud, true, FilterShared, "", SortNone)), QStringList({"shared"}));
    // Without cloud mode the filter is stored but every local study is listed.
    EXPECT_EQ(Ids(SelectStudies(local, cloud, false, FilterShared, "", SortNone)), QStringList({"both", "localOnly"}));
}

} // namespace
