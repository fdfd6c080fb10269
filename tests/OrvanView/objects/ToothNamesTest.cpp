#include "OrvanView/collections/TObject3DCollection.h"
#include "OrvanView/objects/TObject3D.h"
#include "OrvanView/objects/TToothNames.h"
#include "common/Settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Plain scene objects of any type code, named on request.
class NamedObjects : public TObject3DCollection
{
public:
    TObject3D *Add(int type, const QString &name, bool deleted = false)
    {
        auto object = std::make_unique<TObject3D>();
        object->SetObjectType(type);
        object->SetName(name);
        object->SetDeleted(deleted ? 1 : 0);
        return Append(std::move(object));
    }
};

class ToothNamesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        CloseOptionsIni();
        SetSettingsFolder(m_dir.path() + QLatin1Char('/'));
        OpenOptionsIni();
    }
    void TearDown() override { CloseOptionsIni(); }

    QTemporaryDir m_dir;
};

TEST_F(ToothNamesTest, JawsListTheirSixteenNamesRightToLeftInEitherNumbering)
{
    EXPECT_EQ(GetMaxillaToothNames().join(','), QStringLiteral("18,17,16,15,14,13,12,11,21,22,23,24,25,26,27,28"));
    EXPECT_EQ(GetMandibleToothNames().join(','), QStringLiteral("48,47,46,45,44,43,42,41,31,32,33,34,35,36,37,38"));
    WriteIntSetting("MainSettings", "UseUSToothMap", 1); // read again on every call
    EXPECT_EQ(GetMaxillaToothNames().join(','), QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"));
    EXPECT_EQ(GetMandibleToothNames().join(','), QStringLiteral("32,31,30,29,28,27,26,25,24,23,22,21,20,19,18,17"));
}

TEST_F(ToothNamesTest, OnlyLiveImplantsTakeTheirNameOutOfTheFreeList)
{
    WriteIntSetting("MainSettings", "UseUSToothMap", 1);
    NamedObjects items;
    items.Add(kImplantObject, QStringLiteral("30"));
    items.Add(kImplantObject, QStringLiteral("29"), true);   // deleted: its name stays free
    items.Add(kPinObject, QStringLiteral("28"));             // not an implant
    items.Add(kImplantObject, QStringLiteral("Implant 27")); // not a tooth name
    items.Add(kImplantObject, QStringLiteral("31 "));        // exact comparison only
    QStringList expected = GetMandibleToothNames();
    expected.removeOne(QStringLiteral("30"));
    EXPECT_EQ(GetFreeMandibleToothNames(items), expected);
    EXPECT_EQ(GetFreeMandibleToothNames(items).mid(0, 3).join(','), QStringLiteral("32,31,29"));
    EXPECT_EQ(GetFreeMaxillaToothNames(items), GetMaxillaToothNames());
    EXPECT_EQ(FilterUnusedToothNames({QStringLiteral("30"), QStringLiteral("x")}, items), QStringList{"x"});
}

} // namespace
