// The model-tool and sleeve libraries read from their INI files: defaults, sign rules,
// merging of the standard and custom files, manufacturer grouping and lookups.
#include "OrvanView/panels/TModelLibrary.h"
#include "OrvanView/panels/TSleeveLibrary.h"
#include "fuzz/LibraryFilesCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class LibraryFiles : public ::testing::Test
{
protected:
    void Write(const char *name, const char *text)
    {
        QFile file(dir.path() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QTemporaryDir dir;
};

const TModelInfo *ByName(const QVector<TModelInfo> &models, const char *name)
{
    for (const TModelInfo &model : models)
        if (model.name == name)
            return &model;
    return nullptr;
}

std::vector<std::string> Names(const QVector<TModelInfo> &models)
{
    std::vector<std::string> names;
    for (const TModelInfo &model : models)
        names.push_back(model.name);
    return names;
}

} // namespace

TEST_F(LibraryFiles, ImplantAndPinModelsTakeTheirKeysDefaultsAndCutSigns)
{
    Write("models.imp", "[OnlyD1]\nd1Model=3.5\n"
                        "[Single]\ncutSizeModel=1.5\ndoubleCutModel=0\n"
                        "[Double]\ncutSizeModel=1.5\ndoubleCutModel=1\n"
                        "[Garbled]\nd2Model=abc\nl1Model=2x\n");
    Write("models.pin", "[Pin]\ndModelPin=2\nd1Model=9\n");
    const TModelLibrary library(dir.path());

    const TModelInfo *only = ByName(library.implantModels, "OnlyD1");
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(only->supportLength, 30.0);
    EXPECT_EQ(only->d1, 3.5);
    EXPECT_EQ(only->d2, 0.0);
    EXPECT_EQ(only->l1, 0.0);
    EXPECT_EQ(only->l2, 0.0);
    EXPECT_EQ(only->supportRadius, 6.2);
    EXPECT_EQ(only->cutSize, 0.0);
    EXPECT_TRUE(std::signbit(only->cutSize)); // no "doubleCutModel": a double cut
    EXPECT_EQ(only->bottomExtrusionRadius, 2.2);
    EXPECT_EQ(only->baseLength, 40.0);
    EXPECT_EQ(only->cutRotation, 6.2);
    EXPECT_EQ(ByName(library.implantModels, "Single")->cutSize, 1.5);
    EXPECT_EQ(ByName(library.implantModels, "Double")->cutSize, -1.5);
    EXPECT_EQ(ByName(library.implantModels, "Garbled")->d2, 0.0);
    EXPECT_EQ(ByName(library.implantModels, "Garbled")->l1, 0.0);

    ASSERT_EQ(library.pinModels.size(), 1);
    const TModelInfo &pin = library.pinModels[0];
    EXPECT_EQ(pin.bottomExtrusionRadius, 2.0);
    EXPECT_EQ(pin.baseLength, 40.0);
    for (double number : {pin.supportLength, pin.d1, pin.d2, pin.l1, pin.l2, pin.supportRadius, pin.cutSize,
                          pin.cutRotation})
        EXPECT_EQ(number, 0.0);
}

TEST_F(LibraryFiles, StandardEntriesWinAndListsEndInByteOrder)
{
    Write("models.imp", "[B]\nd1Model=1\n[a]\nd1Model=1\n[Same]\nd1Model=1\n");
    Write("models_custom.imp", "[AB]\nd1Model=2\n[Same]\nd1Model=2\n");
    const TModelLibrary library(dir.path());
    EXPECT_EQ(Names(library.implantModels), (std::vector<std::string>{"AB", "B", "Same", "a"}));
    EXPECT_EQ(ByName(library.implantModels, "Same")->d1, 1.0);
    EXPECT_EQ(ByName(library.implantModels, "AB")->d1, 2.0);
}

TEST_F(LibraryFiles, MissingOrGarbledFilesGiveEmptyLibraries)
{
    Write("models.imp", "\x01\x02[[[\n=\xff\xfe\n[");
    Write("sleeves.imp", "no sections at all\nkey=value\n");
    const TModelLibrary models(dir.path());
    const TSleeveLibrary sleeves(dir.path(), QStringLiteral("/stl/"));
    EXPECT_TRUE(models.pinModels.isEmpty());
    EXPECT_TRUE(sleeves.pinSleeves.isEmpty());
    EXPECT_TRUE(sleeves.implantSleeves.isEmpty());
    EXPECT_EQ(sleeves.stlLibraryFolder, QStringLiteral("/stl/"));
    const TModelLibrary nowhere(dir.path() + QStringLiteral("/missing"));
    EXPECT_TRUE(nowhere.implantModels.isEmpty());
}

TEST_F(LibraryFiles, SleevesGroupByManufacturerWithTheirKeysAndSigns)
{
    Write("sleeves.imp", "[Acme__S1]\ndExtSleeve=5.5\ndIntSleeve=4\nhexagon_diameterGuide=5\n"
                         "cylinder_hexagonGuide=1\ncut_sizeGuide=2\ndouble_cutGuide=1\nlSlSleeve=6\n"
                         "lip_heightGuide=1\nhSlSleeve=3\nreductionSystemSleeve=0.5\nrotation_allGuide=30\n"
                         "rotation_cutGuide=15\nselling_code=SC-1\nstl_guid=G1\nstl_negative_guid=N1\n"
                         "[X__Y__Z]\ndExtSleeve=1\n[Plain]\ndExtSleeve=1\n");
    // Brackets inside a section name are stored escaped, as QSettings writes them.
    Write("sleeves_custom.imp", "[X__Y__Z%5BCUSTOM%5D]\ndExtSleeve=2\n[Acme__S1]\ndExtSleeve=9\n[Acme__A0]\nselling_code=A\n"
                                "[Mine%5BCUSTOM%5D]\ndExtSleeve=1\n");
    Write("sleeves.pin", "[Mine]\ndExtSleevePin=3\ndIntSleevePin=2\nlSlSleevePin=4\nlPinSleeve=12\n"
                         "hexagon_diameterGuide=7\n[Pins__P1]\ndExtSleevePin=1\n");
    const TSleeveLibrary library(dir.path(), QString());

    EXPECT_EQ(library.implantSleeves.keys(), (QStringList{QStringLiteral("Acme"), QStringLiteral("CUSTOM")}));
    const SleeveVector &acme = library.implantSleeves.value(QStringLiteral("Acme"));
    ASSERT_EQ(acme.size(), 2);
    EXPECT_EQ(acme[0].name, QByteArray("Acme__A0")); // sorted by section name
    EXPECT_EQ(acme[0].drillSizes, QByteArray("0"));
    const TSleeveInfo &s1 = acme[1];
    EXPECT_EQ(s1.name, QByteArray("Acme__S1"));
    EXPECT_EQ(s1.manufacturer, QByteArray("Acme"));
    EXPECT_EQ(s1.model, QByteArray("S1"));
    EXPECT_TRUE(s1.implantSleeve);
    EXPECT_EQ(s1.outerDiameter, 5.5f); // the standard file wins over the custom one
    EXPECT_EQ(s1.innerDiameter, 4.0f);
    EXPECT_EQ(s1.hexagonDiameter, -5.0f);
    EXPECT_EQ(s1.cutSize, -2.0f);
    EXPECT_EQ(s1.sleeveLength, 6.0f);
    EXPECT_EQ(s1.lipHeight, 1.0f);
    EXPECT_EQ(s1.sleeveHeight, 3.0f);
    EXPECT_EQ(s1.previousSleeveHeight, -1.0f);
    EXPECT_EQ(s1.reductionSystemSize, 0.5f);
    EXPECT_EQ(s1.rotationAll, 30.0f);
    EXPECT_EQ(s1.rotationCut, 15.0f);
    EXPECT_EQ(s1.sellingCode, QByteArray("SC-1"));
    EXPECT_EQ(s1.stlGuid, QByteArray("G1"));
    EXPECT_EQ(s1.stlNegativeGuid, QByteArray("N1"));
    const SleeveVector &custom = library.implantSleeves.value(QStringLiteral("CUSTOM"));
    ASSERT_EQ(custom.size(), 2);
    EXPECT_EQ(custom[0].model, QByteArray("Mine[CUSTOM]"));
    EXPECT_EQ(custom[1].model, QByteArray("X__Y__Z[CUSTOM]"));

    const SleeveVector &mine = library.pinSleeves.value(QStringLiteral("CUSTOM"));
    ASSERT_EQ(mine.size(), 1);
    EXPECT_FALSE(mine[0].implantSleeve);
    EXPECT_EQ(mine[0].outerDiameter, 3.0f);
    EXPECT_EQ(mine[0].innerDiameter, 2.0f);
    EXPECT_EQ(mine[0].sleeveLength, 4.0f);
    EXPECT_EQ(mine[0].sleeveHeight, 12.0f);
    EXPECT_EQ(mine[0].hexagonDiameter, 0.0f); // implant keys are not read for pins
    EXPECT_TRUE(mine[0].drillSizes.isEmpty());
    EXPECT_EQ(library.pinSleeves.value(QStringLiteral("Pins")).size(), 1);

    TSleeveInfo found;
    found.sellingCode = "untouched";
    for (const char *text : {"Acme", "A__B__C", "Acme__S9", "Nobody__S1"}) {
        EXPECT_FALSE(library.FindImplantSleeve(QLatin1String(text), found)) << text;
        EXPECT_EQ(found.sellingCode, QByteArray("untouched"));
    }
    EXPECT_TRUE(library.FindImplantSleeve(QStringLiteral("Acme__S1"), found));
    EXPECT_EQ(found.name, QByteArray("Acme__S1"));
    EXPECT_TRUE(library.FindImplantSleeve(QStringLiteral("CUSTOM__Mine[CUSTOM]"), found));
    EXPECT_EQ(found.name, QByteArray("Mine[CUSTOM]"));
    EXPECT_TRUE(library.FindPinSleeve(QStringLiteral("CUSTOM__Mine"), found));
    EXPECT_EQ(found.outerDiameter, 3.0f);
}

TEST(LibraryRecords, RideInListRowsUnderTheirNames)
{
    RegisterLibraryMetaTypes();
    for (const char *name : {"TModelInfo", "PinInfo", "TSleeveInfo", "SleeveVector"})
        EXPECT_NE(QMetaType::type(name), int(QMetaType::UnknownType)) << name;
    TModelInfo model;
    model.name = "M";
    model.d1 = 2.5;
    const QVariant row = QVariant::fromValue(model);
    EXPECT_EQ(row.value<TModelInfo>().d1, 2.5);
}

TEST(LibraryRecords, FuzzSeedsAndFindingsHoldTheReadersProperty)
{
    int replayed = 0;
    for (const char *folder : {"corpus/library_files", "regressions"}) {
        const QDir dir(QStringLiteral(PRAXOLITE_SOURCE_DIR "/tests/fuzz/") + QLatin1String(folder));
        const QStringList filter = QString::fromLatin1(folder) == QStringLiteral("regressions")
                                       ? QStringList{QStringLiteral("library-files-*")}
                                       : QStringList{};
        for (const QString &name : dir.entryList(filter, QDir::Files)) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            EXPECT_TRUE(library_files_check::Holds(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                                   std::size_t(bytes.size())))
                << name.toStdString();
            ++replayed;
        }
    }
    EXPECT_GE(replayed, 2);
}
