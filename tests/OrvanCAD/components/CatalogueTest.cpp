// The catalogue: loading a two-maker library with the raw cases of library files, the name
// and size orders, mixed names, counted lists that lie about their size, and the writer.
#include "OrvanCAD/components/CatalogueReader.h"
#include "OrvanCAD/components/CatalogueWriter.h"
#include "OrvanCAD/components/TestLibrary.h"
#include "cloud/HexText.h"
#include "common/CXml.h"
#include "common/FileUtilities.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

using namespace STLLibraryV2;

namespace {

std::vector<std::string> Names(const std::vector<ImplantObject> &objects)
{
    std::vector<std::string> names;
    for (const ImplantObject &object : objects)
        names.push_back(object.name);
    return names;
}

ImplantObject Named(const char *name)
{
    ImplantObject object;
    object.name = name;
    return object;
}

std::string Tokens(const char *name)
{
    std::string text;
    for (const NameToken &token : TokenizeImplantName(std::string(name)))
        text += std::to_string(token.kind) + ":" + token.text + " ";
    return text;
}

} // namespace

TEST(Catalogue, TwoMakerLibraryLoadsWithItsRawCases)
{
    QTemporaryDir dir;
    ASSERT_TRUE(test_library::WriteTwoMakerLibrary(dir.path()));
    // A German number locale must not change how "4,1" or "3.2" read.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    Catalogue catalogue;
    catalogue.Load(dir.path().toStdString());
    std::setlocale(LC_NUMERIC, "C");

    EXPECT_EQ(catalogue.root, dir.path().toStdString());
    ASSERT_EQ(catalogue.implantManufacturers.size(), 1u);
    ASSERT_EQ(catalogue.abutmentManufacturers.size(), 2u);
    EXPECT_EQ(catalogue.abutmentManufacturers[0].name, "Acme"); // folders by name: "Acme" < "bravo"
    EXPECT_EQ(catalogue.abutmentManufacturers[1].name, "Bravo");

    const ImplantManufacturer &acme = catalogue.implantManufacturers[0];
    ASSERT_EQ(acme.models.size(), 2u);
    EXPECT_EQ(acme.models[0].name, "alpha straight");
    const ImplantModel &tapered = acme.models[1];
    EXPECT_EQ(Names(tapered.implants),
              (std::vector<std::string>{"Tapered 4.1 x 8", "Tapered 4.1 x 10", "Tapered 4.8 x 8"}))
        << "COUNT 3 reads three entries; OBJ_5 is ignored";
    const ImplantObject &first = tapered.implants[1];
    EXPECT_EQ(first.diameter, 4.0f) << "a decimal comma ends the number";
    EXPECT_EQ(first.length, 10.0f) << "leading blanks are skipped";
    EXPECT_EQ(first.connectorHeight, 3.2f);
    EXPECT_EQ(first.color, 7) << "trailing bytes after the digits are ignored";
    EXPECT_EQ(first.sleeveText, "SleeveCo__S2");
    EXPECT_EQ(first.sellingCode, "T-4110");
    EXPECT_EQ(GuidToString(first.guid), test_library::kTapered410);
    ASSERT_EQ(first.abutmentRefs.size(), 3u);
    EXPECT_EQ(first.abutmentRefs[2].size(), 6u) << "a short GUID is stored as it comes";

    const ImplantObject &upper = tapered.implants[2];
    EXPECT_EQ(GuidToString(upper.guid), "11111111-0000-0000-0000-0000000000ab");
    EXPECT_TRUE(GuidEquals(upper.guid, ruz::hexToBytes("111111110000000000000000000000ab")));
    EXPECT_TRUE(tapered.implants[0].abutmentRefs.empty());

    // The Bravo abutment named by an Acme implant resolves in the other maker.
    const AbutmentObject &b1 = catalogue.abutmentManufacturers[1].models[0].abutments[0];
    EXPECT_TRUE(GuidEquals(first.abutmentRefs[1], b1.guid));
    const AbutmentManufacturer &acmeParts = catalogue.abutmentManufacturers[0];
    ASSERT_EQ(acmeParts.models[0].abutments.size(), 2u);
    EXPECT_EQ(acmeParts.models[0].abutments[0].name, "A1 narrow");
    EXPECT_EQ(acmeParts.models[0].abutments[0].angle, 17.5);
    EXPECT_EQ(acmeParts.models[0].abutments[0].secondaryAbutmentRefs.size(), 2u) << "repeats are kept";
    EXPECT_EQ(acmeParts.implantAnalogues[0].name, "Analogue 1");
    EXPECT_EQ(acmeParts.secondaryScanAbutments.size(), 1u);
}

TEST(Catalogue, MissingFoldersAndUnreadableFilesGiveNothing)
{
    Catalogue none;
    none.Load("/no/such/library");
    EXPECT_TRUE(none.implantManufacturers.empty());
    EXPECT_TRUE(none.abutmentManufacturers.empty());

    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("Broken"));
    QFile garbage(dir.filePath("Broken/implant_manufacturers.cxml"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("<NAME len=999>short");
    garbage.close();
    QDir().mkpath(dir.filePath(".import-x1"));
    CXml unpacking;
    unpacking.SetString("NAME", "Half imported");
    ASSERT_EQ(unpacking.SaveToFile(dir.filePath(".import-x1/implant_manufacturers.cxml")), 1);
    Catalogue broken;
    broken.Load(dir.path().toStdString());
    EXPECT_TRUE(broken.implantManufacturers.empty())
        << "a file that cannot be parsed is skipped, and so is an archive being imported";
}

TEST(Catalogue, CountedListsReadOnlyTheEntriesThatAreThere)
{
    struct Case {
        const char *count;
        size_t expected;
    };
    for (const Case &c : {Case{"2000000000", 3}, Case{"-5", 0}, Case{"abc", 0}, Case{"2", 2}}) {
        CXml document;
        test_library::Set(document, "NAME", "Huge");
        test_library::Set(document, "MODELS::COUNT", "1");
        test_library::Set(document, "MODELS::OBJ_0::IMPLANTS::COUNT", c.count);
        for (const char *entry : {"OBJ_0", "OBJ_1", "OBJ_3", "OBJ_01", "OBJ_x"})
            test_library::Set(document, std::string("MODELS::OBJ_0::IMPLANTS::") + entry + "::NAME", entry);
        QTemporaryDir dir;
        ASSERT_EQ(document.SaveToFile(dir.filePath("m.cxml")), 1);
        ImplantManufacturer maker;
        ASSERT_TRUE(ReadImplantManufacturerFile(dir.filePath("m.cxml").toStdString(), maker));
        ASSERT_EQ(maker.models.size(), 1u);
        const std::vector<ImplantObject> &implants = maker.models[0].implants;
        EXPECT_EQ(implants.size(), c.expected) << c.count;
        EXPECT_LE(implants.capacity(), 8u) << "nothing is reserved beyond the entries present";
    }
}

TEST(Catalogue, ImplantNamesTokenizeAsTheSizeScannerReadsThem)
{
    EXPECT_EQ(Tokens("Bone Level 4.1 x 10"), "1:Bone 1:Level 2:4.1 3:x 2:10 ");
    EXPECT_EQ(Tokens("4.1x10"), "2:4.1 3:x 2:10 ");
    EXPECT_EQ(Tokens("Implant 10mm x 3.75"), "1:Implant 2:10 1:m 3:x 2:3.75 ");
    EXPECT_EQ(Tokens("Implant 4.1x"), "1:Implant 2:4.1 ");
    EXPECT_EQ(Tokens("xenon 3"), "1:xenon 2:3 ");

    const std::string overflow = "Z " + std::string(400, '9') + " x 1";
    struct Case {
        const char *name;
        bool sized;
        const char *prefix;
        double first, second;
    };
    for (const Case &c : {Case{"Bone Level 4.1 x 10", true, "Bone Level", 4.1, 10},
                          Case{"4.1x10", true, "", 4.1, 10}, Case{"3.5 mm x 8", true, "", 3.5, 8},
                          Case{"Implant 10mm x 3.75", true, "Implant", 10, 3.75},
                          Case{"Implant 4.1x", false, "", 0, 0}, Case{"Implant 4,1 x 8", true, "Implant", 4, 8},
                          Case{overflow.c_str(), false, "", 0, 0}}) {
        SizeKey key;
        ASSERT_EQ(GetSizeKey(TokenizeImplantName(std::string(c.name)), key), c.sized) << c.name;
        if (!c.sized)
            continue;
        EXPECT_EQ(key.prefix, c.prefix) << c.name;
        EXPECT_DOUBLE_EQ(key.first, c.first) << c.name;
        EXPECT_DOUBLE_EQ(key.second, c.second) << c.name;
    }
}

TEST(Catalogue, SizeAndNameOrdersHoldAndMixedNamesSortSafely)
{
    std::vector<ImplantObject> sizes{Named("Implant 4.1 x 10"), Named("Implant 4.8 x 8"), Named("Implant 4.1 x 8")};
    SortImplantsBySize(sizes);
    EXPECT_EQ(Names(sizes), (std::vector<std::string>{"Implant 4.1 x 8", "Implant 4.1 x 10", "Implant 4.8 x 8"}));
    EXPECT_TRUE(LessByImplantSize(Named("RN 4.1 x 10"), Named("rn 4.1 x 8")));
    EXPECT_TRUE(LessByImplantSize(Named("Implant"), Named("Implant 3.5 x 8")));

    // The pairwise order cycles here; the sort still ends, keeps every name and puts the
    // sized names in their size order.
    EXPECT_TRUE(LessByImplantSize(Named("Z 9 x 1"), Named("Z 10 x 1")));
    EXPECT_TRUE(LessByImplantSize(Named("Z 10 x 1"), Named("Z 5")));
    EXPECT_TRUE(LessByImplantSize(Named("Z 5"), Named("Z 9 x 1")));
    std::vector<ImplantObject> mixed;
    for (int i = 0; i < 200; ++i)
        mixed.push_back(Named((i % 3 ? "Z " + std::to_string(i) + " x 1" : "Z " + std::to_string(i)).c_str()));
    SortImplantsBySize(mixed);
    ASSERT_EQ(mixed.size(), 200u);
    EXPECT_EQ(mixed.front().name, "Z 0");
    EXPECT_EQ(mixed.back().name, "Z 199 x 1");
    for (size_t i = 1; i < mixed.size(); ++i)
        EXPECT_FALSE(LessByImplantSize(mixed[i], mixed[i - 1]) &&
                     (mixed[i].name.find(" x ") != std::string::npos) ==
                         (mixed[i - 1].name.find(" x ") != std::string::npos))
            << mixed[i - 1].name << " / " << mixed[i].name;

    std::vector<ImplantModel> models(4);
    models[0].name = "beta";
    models[1].name = "\xc3\x89" "clair";
    models[2].name = "GAMMA";
    models[3].name = "Alpha";
    std::sort(models.begin(), models.end(), LessByNameIgnoringCase<ImplantModel>);
    EXPECT_EQ(models[0].name, "Alpha");
    EXPECT_EQ(models[1].name, "beta");
    EXPECT_EQ(models[2].name, "GAMMA");
    EXPECT_FALSE(LessNameIgnoringCase("abc", "ABC"));
    EXPECT_FALSE(LessNameIgnoringCase("ABC", "abc"));
}

TEST(Catalogue, WrittenMakersReadBackWhole)
{
    ImplantManufacturer maker;
    maker.name = "Written";
    maker.models.resize(1);
    maker.models[0].name = "Model";
    ImplantObject implant = Named("Sample 4.1 x 10");
    implant.diameter = 4.1f;
    implant.color = -3;
    implant.abutmentRefs = {NewGuid(), NewGuid()};
    maker.models[0].implants = {implant};
    AbutmentManufacturer parts;
    parts.name = "Written";
    parts.implantAnalogues.resize(1);
    parts.implantAnalogues[0].name = "Analogue";
    QTemporaryDir dir;
    ASSERT_TRUE(WriteImplantManufacturerFile(dir.filePath("i.cxml").toStdString(), maker));
    ASSERT_TRUE(WriteAbutmentManufacturerFile(dir.filePath("a.cxml").toStdString(), parts));
    ImplantManufacturer read;
    AbutmentManufacturer readParts;
    ASSERT_TRUE(ReadImplantManufacturerFile(dir.filePath("i.cxml").toStdString(), read));
    ASSERT_TRUE(ReadAbutmentManufacturerFile(dir.filePath("a.cxml").toStdString(), readParts));
    const ImplantObject &back = read.models.at(0).implants.at(0);
    EXPECT_EQ(back.name, implant.name);
    EXPECT_EQ(back.diameter, 4.1f);
    EXPECT_EQ(back.color, -3);
    EXPECT_EQ(back.guid, implant.guid);
    EXPECT_EQ(back.abutmentRefs, implant.abutmentRefs);
    EXPECT_EQ(readParts.implantAnalogues.at(0).guid, parts.implantAnalogues[0].guid);
}
