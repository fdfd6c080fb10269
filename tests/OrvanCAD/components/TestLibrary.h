// A small two-maker library written the way library files arrive, raw elements included:
// "Acme" (implants and abutments) and "Bravo" (abutments only, in the folder "bravo"),
// with a stray entry past COUNT, a decimal comma, trailing bytes after a number, an
// upper-case GUID and references from Acme's implants to Bravo's parts. Shared by the
// catalogue and library browser tests.
#pragma once

#include "common/CXml.h"

#include <QDir>
#include <QString>

#include <string>

namespace test_library {

// Fixed identifiers of the parts that references name.
constexpr const char *kTapered410 = "11111111-0000-0000-0000-000000000001";
constexpr const char *kTapered48Upper = "11111111-0000-0000-0000-0000000000AB";
constexpr const char *kStraight = "11111111-0000-0000-0000-000000000002";
constexpr const char *kAbutmentA1 = "22222222-0000-0000-0000-0000000000a1";
constexpr const char *kAbutmentA2 = "22222222-0000-0000-0000-0000000000a2";
constexpr const char *kAbutmentB1 = "22222222-0000-0000-0000-0000000000b1";
constexpr const char *kAnalogueAn1 = "33333333-0000-0000-0000-000000000001";
constexpr const char *kAnalogueAn2 = "33333333-0000-0000-0000-000000000002";
constexpr const char *kScanSc0 = "44444444-0000-0000-0000-000000000000";
constexpr const char *kScanSc1 = "44444444-0000-0000-0000-000000000001";
constexpr const char *kSecondarySa1 = "55555555-0000-0000-0000-000000000001";
constexpr const char *kSecondaryScanSs1 = "66666666-0000-0000-0000-000000000001";

inline void Set(CXml &document, const std::string &key, const std::string &value)
{
    document.SetString(key.c_str(), value.c_str());
}

inline void References(CXml &document, const std::string &key, const char *name,
                       std::initializer_list<const char *> guids)
{
    Set(document, key + "::COUNT", std::to_string(guids.size()));
    int i = 0;
    for (const char *guid : guids)
        Set(document, key + "::OBJ_" + std::to_string(i++) + "::" + name, guid);
}

inline void Simple(CXml &document, const std::string &key, const char *name, const char *guid)
{
    Set(document, key + "::NAME", name);
    Set(document, key + "::GUID", guid);
}

// Writes the library into root (created when missing); false when a file cannot be written.
inline bool WriteTwoMakerLibrary(const QString &root)
{
    QDir().mkpath(root + "/Acme");
    QDir().mkpath(root + "/bravo");
    QDir().mkpath(root + "/Empty");
    CXml implants;
    Set(implants, "NAME", "Acme");
    Set(implants, "MODELS::COUNT", "2");
    Set(implants, "MODELS::OBJ_0::NAME", "Tapered");
    const std::string tapered = "MODELS::OBJ_0::IMPLANTS";
    Set(implants, tapered + "::COUNT", "3");
    Set(implants, tapered + "::OBJ_0::NAME", "Tapered 4.1 x 10");
    Set(implants, tapered + "::OBJ_0::GUID", kTapered410);
    Set(implants, tapered + "::OBJ_0::DIAMETER", "4,1");
    Set(implants, tapered + "::OBJ_0::LENGTH", "  10");
    Set(implants, tapered + "::OBJ_0::CONNECTOR_HEIGHT", "3.2");
    Set(implants, tapered + "::OBJ_0::COLOR", "7abc");
    Set(implants, tapered + "::OBJ_0::SLEEVE_STRING", "SleeveCo__S2");
    Set(implants, tapered + "::OBJ_0::MODEL_STRING", "Model B");
    Set(implants, tapered + "::OBJ_0::SELLING_CODE", "T-4110");
    References(implants, tapered + "::OBJ_0::ABREF", "ABREF", {kAbutmentA1, kAbutmentB1, "99999999-dead"});
    References(implants, tapered + "::OBJ_0::SCREF", "SCREF", {kScanSc1});
    References(implants, tapered + "::OBJ_0::IAREF", "IAREF", {kAnalogueAn1});
    Set(implants, tapered + "::OBJ_1::NAME", "Tapered 4.8 x 8");
    Set(implants, tapered + "::OBJ_1::GUID", kTapered48Upper);
    Set(implants, tapered + "::OBJ_2::NAME", "Tapered 4.1 x 8");
    Set(implants, tapered + "::OBJ_5::NAME", "Stray past the count");
    Set(implants, "MODELS::OBJ_1::NAME", "alpha straight");
    Set(implants, "MODELS::OBJ_1::IMPLANTS::COUNT", "1");
    Set(implants, "MODELS::OBJ_1::IMPLANTS::OBJ_0::NAME", "Straight 3.3 x 12");
    Set(implants, "MODELS::OBJ_1::IMPLANTS::OBJ_0::GUID", kStraight);
    if (implants.SaveToFile(root + "/Acme/implant_manufacturers.cxml") != 1)
        return false;

    CXml acme;
    Set(acme, "NAME", "Acme");
    Set(acme, "OBJECTS::COUNT", "1");
    Set(acme, "OBJECTS::OBJ_0::NAME", "Straight abutments");
    Set(acme, "OBJECTS::OBJ_0::OBJECTS::COUNT", "2");
    Simple(acme, "OBJECTS::OBJ_0::OBJECTS::OBJ_0", "A2 wide", kAbutmentA2);
    Simple(acme, "OBJECTS::OBJ_0::OBJECTS::OBJ_1", "A1 narrow", kAbutmentA1);
    Set(acme, "OBJECTS::OBJ_0::OBJECTS::OBJ_1::ANGLE", "17.5");
    References(acme, "OBJECTS::OBJ_0::OBJECTS::OBJ_1::SCABREF", "SCABREF", {kSecondarySa1, kSecondarySa1});
    References(acme, "OBJECTS::OBJ_0::OBJECTS::OBJ_1::SCREF", "SCREF", {kSecondaryScanSs1});
    Set(acme, "IMPLANT_ANALOG::COUNT", "2");
    Simple(acme, "IMPLANT_ANALOG::OBJ_0", "Analogue 2", kAnalogueAn2);
    Simple(acme, "IMPLANT_ANALOG::OBJ_1", "Analogue 1", kAnalogueAn1);
    Set(acme, "PRSCOBJ::COUNT", "1");
    Simple(acme, "PRSCOBJ::OBJ_0", "Scan 0", kScanSc0);
    Set(acme, "SCABOBJ::COUNT", "1");
    Simple(acme, "SCABOBJ::OBJ_0", "Secondary 1", kSecondarySa1);
    Set(acme, "SCSCOBJ::COUNT", "1");
    Simple(acme, "SCSCOBJ::OBJ_0", "Secondary scan 1", kSecondaryScanSs1);
    if (acme.SaveToFile(root + "/Acme/abutment_manufacturers.cxml") != 1)
        return false;

    CXml bravo;
    Set(bravo, "NAME", "Bravo");
    Set(bravo, "OBJECTS::COUNT", "1");
    Set(bravo, "OBJECTS::OBJ_0::NAME", "Angled");
    Set(bravo, "OBJECTS::OBJ_0::OBJECTS::COUNT", "1");
    Simple(bravo, "OBJECTS::OBJ_0::OBJECTS::OBJ_0", "B1 15 deg", kAbutmentB1);
    Set(bravo, "PRSCOBJ::COUNT", "1");
    Simple(bravo, "PRSCOBJ::OBJ_0", "Scan 1", kScanSc1);
    return bravo.SaveToFile(root + "/bravo/abutment_manufacturers.cxml") == 1;
}

} // namespace test_library
