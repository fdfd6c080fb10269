#include "OrvanCAD/core/xCrossSectionsDatabase.h"

#include "OrvanCAD/core/xParametricCrossSection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::shared_ptr<xParametricCrossSection> Section(int shape, float major, float minor)
{
    auto section = std::make_shared<xParametricCrossSection>();
    section->SetShape(shape);
    section->SetMajorDiameter(major);
    section->SetMinorDiameter(minor);
    return section;
}

class xCrossSectionsDatabaseTest : public ::testing::Test
{
protected:
    QString File(const QString &name) const { return root.path() + "/cross_sections/" + name; }
    QByteArray Bytes(const QString &name) const
    {
        QFile file(File(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList Files() const { return QDir(root.path() + "/cross_sections").entryList(QDir::Files, QDir::Name); }
    QTemporaryDir root;
};

TEST_F(xCrossSectionsDatabaseTest, AddedSectionsLoadBackWithTheirThumbnails)
{
    xCrossSectionsDatabase database(root.path());
    EXPECT_FALSE(database.Load()); // no catalogue yet
    ASSERT_TRUE(database.Add("Oval 4x2", Section(2, 4, 2)));
    ASSERT_TRUE(database.Add("Round", Section(1, 5, 3)));
    EXPECT_EQ(Files(), (QStringList{"Oval 4x2.csbd", "Oval 4x2.cspr", "Round.csbd", "Round.cspr", "meta_data.csbd",
                                     "meta_data.cspr"}));
    const QByteArray catalogue = Bytes("meta_data.cspr");
    EXPECT_FALSE(database.Add("Round", Section(0, 1, 1))); // a name that exists
    EXPECT_EQ(Bytes("meta_data.cspr"), catalogue);

    xCrossSectionsDatabase reopened(root.path());
    ASSERT_TRUE(reopened.Load());
    ASSERT_EQ(reopened.GetEntries().size(), 2u);
    EXPECT_EQ(reopened.GetEntries()[0]->GetName(), "Oval 4x2");
    EXPECT_EQ(reopened.GetEntries()[0]->GetThumbnail().size(), QSize(247, 150));
    const auto oval = reopened.LoadCrossSection("Oval 4x2");
    ASSERT_TRUE(oval);
    EXPECT_EQ(oval->GetShape(), 2);
    EXPECT_EQ(oval->GetMajorDiameter(), 4.0f);
    EXPECT_EQ(oval->GetMinorDiameter(), 2.0f);
    EXPECT_EQ(oval->GetOutline().size(), 100u);
    EXPECT_FALSE(reopened.LoadCrossSection("Square"));

    // An element other than an entry inside the root is read through.
    QByteArray edited = catalogue;
    edited.replace("<CrossSectionEntry>", "<Folder/>\n <CrossSectionEntry>");
    QFile file(File("meta_data.cspr"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(edited);
    file.close();
    ASSERT_TRUE(reopened.Load());
    EXPECT_EQ(reopened.GetEntries().size(), 2u);
}

TEST_F(xCrossSectionsDatabaseTest, EveryEntryKeepsFilesOfItsOwn)
{
    xCrossSectionsDatabase database(root.path());
    ASSERT_TRUE(database.Add("bar/1", Section(0, 5, 3)));
    ASSERT_TRUE(database.Add("bar:1", Section(1, 2, 2)));
    ASSERT_TRUE(database.Add("meta_data", Section(2, 6, 2)));
    EXPECT_FALSE(database.Add("", Section(0, 1, 1)));
    EXPECT_EQ(database.GetEntries()[0]->GetFileName(), "bar_1");
    EXPECT_EQ(database.GetEntries()[1]->GetFileName(), "bar_1_2");
    EXPECT_EQ(database.GetEntries()[2]->GetFileName(), "meta_data_2");
    EXPECT_EQ(database.LoadCrossSection("bar/1")->GetShape(), 0);
    EXPECT_EQ(database.LoadCrossSection("bar:1")->GetShape(), 1);
    EXPECT_EQ(database.LoadCrossSection("meta_data")->GetShape(), 2);

    // Renaming to another entry's name is refused; otherwise the files move.
    const QByteArray other = Bytes("bar_1_2.cspr");
    EXPECT_FALSE(database.Rename("bar/1", "bar:1"));
    ASSERT_TRUE(database.Rename("bar/1", "bar:1 wide"));
    EXPECT_FALSE(QFile::exists(File("bar_1.cspr")));
    EXPECT_TRUE(QFile::exists(File("bar_1 wide.csbd")));
    EXPECT_EQ(database.LoadCrossSection("bar:1 wide")->GetShape(), 0);
    EXPECT_EQ(Bytes("bar_1_2.cspr"), other);
    EXPECT_FALSE(database.Rename("missing", "x"));

    // Removing: an absent name leaves the catalogue as it was; a present one takes only its files.
    const QByteArray catalogue = Bytes("meta_data.cspr");
    EXPECT_FALSE(database.Remove("missing"));
    EXPECT_EQ(Bytes("meta_data.cspr"), catalogue);
    ASSERT_TRUE(database.Remove("bar:1 wide"));
    EXPECT_FALSE(QFile::exists(File("bar_1 wide.cspr")));
    EXPECT_EQ(Bytes("bar_1_2.cspr"), other);
    xCrossSectionsDatabase reopened(root.path());
    ASSERT_TRUE(reopened.Load());
    EXPECT_EQ(reopened.GetEntries().size(), 2u);
}

} // namespace
