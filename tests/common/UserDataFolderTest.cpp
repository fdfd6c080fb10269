#include "common/UserDataFolder.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct VendorCase {
    const char *name;
    const char *iniText; // null: no installation file
    const char *expectedSuffix;
};

void PrintTo(const VendorCase &c, std::ostream *os)
{
    *os << c.name;
}

class UserDataFolderRule : public ::testing::TestWithParam<VendorCase>
{};

TEST_P(UserDataFolderRule, FollowsTheInstallationsVendorIdentifier)
{
    const VendorCase c = GetParam();
    QTemporaryDir dir;
    const QString ini = dir.path() + "/options.ini";
    if (c.iniText) {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.iniText);
    }
    EXPECT_EQ(UserDataFolderFor("/home/u/.config", ini), QString("/home/u/.config") + c.expectedSuffix);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserDataFolderRule,
    ::testing::Values(VendorCase{"NoInstallationFile", nullptr, "/Praxolite50/"},
                      VendorCase{"NoVendorKey", "[MainSettings]\nLogging=1\n", "/PraxoliteUnknown/"},
                      VendorCase{"LowerCaseVendor", "[MainSettings]\nVendorID=xyz\n", "/PraxoliteXyz/"},
                      VendorCase{"OnlyFirstLetterRaised", "[MainSettings]\nVendorID=dEnTal\n", "/PraxoliteDEnTal/"},
                      VendorCase{"EmptyVendor", "[MainSettings]\nVendorID=\n", "/Praxolite/"}),
    [](const ::testing::TestParamInfo<VendorCase> &info) { return std::string(info.param.name); });

TEST(UserDataFolder, LivesUnderTheUsersSettingsFolderAndSetsTheOrganisation)
{
    QCoreApplication::setOrganizationName("Somebody");
    const QString folder = GetUserDataFolder();
    EXPECT_EQ(QCoreApplication::organizationName(), QString("/"));
    EXPECT_TRUE(folder.endsWith('/'));
    EXPECT_TRUE(folder.startsWith(praxolite::test::HomeFolder())) << folder.toStdString();
    EXPECT_EQ(GetUserDataFolder(), folder);
}

} // namespace
