// The implant and abutment catalogue: makers, models, sizes and the secondary parts that go
// with them, read from the library folder ("stldb") by CatalogueReader.cpp.
//
// Every record is a plain value. Objects (the six *Object types) are identified by a GUID
// (16 bytes when well formed); a new object carries a fresh random GUID, so one read without
// a "GUID" element matches no reference. Implant and abutment objects name compatible parts
// by lists of GUIDs, resolved by byte equality across all abutment makers of the catalogue.
// Texts are the stored bytes up to the first NUL, never re-encoded.
//
// Orders: makers follow the library folder's entries sorted by name; models and objects are
// sorted by name ignoring ASCII case; the implants of a model end in the size order
// (SortImplantsBySize); reference lists keep the file's order.
//
// A catalogue is built and read on one thread (its owner's); nothing here locks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace STLLibraryV2 {

using GuidBytes = std::vector<uint8_t>;

// A new random identifier.
GuidBytes NewGuid();
// Same length and same bytes.
bool GuidEquals(const GuidBytes &a, const GuidBytes &b);

struct ImplantObject {
    std::string name;
    float diameter = 0;
    float length = 0;
    float connectorHeight = 0;
    GuidBytes guid = NewGuid();
    int32_t color = 0;
    std::string sleeveText;
    std::string guideText;
    std::string modelText;
    std::string sellingCode;
    std::vector<GuidBytes> abutmentRefs;     // "ABREF": AbutmentObject
    std::vector<GuidBytes> scanAbutmentRefs; // "SCREF": PrimaryScanAbutmentObject
    std::vector<GuidBytes> analogueRefs;     // "IAREF": ImplantAnalogueObject
};

struct ImplantModel {
    std::string name;
    std::vector<ImplantObject> implants;
};

struct ImplantManufacturer {
    std::string name;
    std::vector<ImplantModel> models;
};

// The four kinds of simple part share one shape; they are distinct types so that a list
// of one kind never takes records of another.
struct SimpleObject {
    std::string name;
    GuidBytes guid = NewGuid();
    int32_t color = 0;
    float connectorHeight = 0;
    std::string sellingCode;
};
struct ImplantAnalogueObject : SimpleObject {};
struct PrimaryScanAbutmentObject : SimpleObject {};
struct SecondaryAbutmentObject : SimpleObject {};
struct SecondaryScanAbutmentObject : SimpleObject {};

struct AbutmentObject {
    std::string name;
    GuidBytes guid = NewGuid();
    double angle = 0;
    int32_t color = 0;
    float connectorHeight = 0;
    double rotationZ = 0;
    std::string sellingCode;
    std::vector<GuidBytes> secondaryAbutmentRefs;     // "SCABREF": SecondaryAbutmentObject
    std::vector<GuidBytes> secondaryScanAbutmentRefs; // "SCREF": SecondaryScanAbutmentObject
};

struct AbutmentModel {
    std::string name;
    std::vector<AbutmentObject> abutments;
};

struct AbutmentManufacturer {
    std::string name;
    std::vector<AbutmentModel> models;                              // "OBJECTS"
    std::vector<SecondaryAbutmentObject> secondaryAbutments;        // "SCABOBJ"
    std::vector<ImplantAnalogueObject> implantAnalogues;            // "IMPLANT_ANALOG"
    std::vector<PrimaryScanAbutmentObject> scanAbutments;           // "PRSCOBJ"
    std::vector<SecondaryScanAbutmentObject> secondaryScanAbutments; // "SCSCOBJ"
};

// The kind folder of a record type below its maker's library folder.
inline const char *KindFolder(const ImplantObject &) { return "implant"; }
inline const char *KindFolder(const AbutmentObject &) { return "primary_abutment"; }
inline const char *KindFolder(const ImplantAnalogueObject &) { return "implant_analog"; }
inline const char *KindFolder(const PrimaryScanAbutmentObject &) { return "primary_scanabutment"; }
inline const char *KindFolder(const SecondaryAbutmentObject &) { return "secondary_abutment"; }
inline const char *KindFolder(const SecondaryScanAbutmentObject &) { return "secondary_scanabutment"; }

// Folders of the library folder whose names start with this hold archives being imported;
// they are no makers.
constexpr const char *kImportFolderPrefix = ".import-";

class Catalogue
{
public:
    // Appends the makers of every subfolder of folder (a UTF-8 path) that holds
    // "implant_manufacturers.cxml" or "abutment_manufacturers.cxml"; never clears first,
    // so callers load a fresh catalogue. Whatever cannot be read is absent.
    void Load(const std::string &folder);

    std::string root;
    std::vector<ImplantManufacturer> implantManufacturers;
    std::vector<AbutmentManufacturer> abutmentManufacturers;
};

// ---- orders (ImplantSizeOrder.cpp) ----

// Byte order of the names with only ASCII capitals folded; the shorter prefix first.
bool LessNameIgnoringCase(const std::string &a, const std::string &b);
template <typename Record>
bool LessByNameIgnoringCase(const Record &a, const Record &b)
{
    return LessNameIgnoringCase(a.name, b.name);
}

struct NameToken {
    enum Kind { Word = 1, Number = 2, SizeSeparator = 3 };
    int kind = Word;
    std::string text;
};

struct SizeKey {
    std::string prefix;
    double first = 0;
    double second = 0;
};

std::vector<NameToken> TokenizeImplantName(const std::string &name);
inline std::vector<NameToken> TokenizeImplantName(const ImplantObject &object)
{
    return TokenizeImplantName(object.name);
}
// "<number> x <number>", or "<number> <any> x <number>"; index is the first token's. A
// number a double cannot hold counts as no pattern.
bool FindSizePattern(const std::vector<NameToken> &tokens, double &first, double &second, int &index);
bool GetSizeKey(const std::vector<NameToken> &tokens, SizeKey &key);

// The pairwise size order: size keys when both names have one, else the names' bytes. On
// mixed lists it is no strict weak ordering (Z 9 x 1 / Z 10 x 1 / Z 5): never sort with it
// directly; SortImplantsBySize does.
bool LessByImplantSize(const ImplantObject &a, const ImplantObject &b);

// The implants of a model in their final order: by name ignoring case, then by a total order
// computed once per name that agrees with LessByImplantSize wherever both or neither name
// has a size pattern; names without a pattern come before those with one. Stable.
void SortImplantsBySize(std::vector<ImplantObject> &implants);

} // namespace STLLibraryV2
