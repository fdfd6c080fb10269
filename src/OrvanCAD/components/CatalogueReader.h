// Reading the catalogue files ("implant_manufacturers.cxml", "abutment_manufacturers.cxml",
// key-path tag files) into the records of CatalogueRecords.h.
//
// A reader is positioned on one element; keys name its children (first sibling of the name
// wins). No read reports success: a missing element, or one from which no number can be
// read, leaves the out value as it was. Numbers are read as scanf reads them in the "C"
// locale, whatever locale the application runs in.
//
// Counted lists ("COUNT" plus entries OBJ_0 .. OBJ_<COUNT-1>) are read by walking the
// entries that are actually there, so a huge or negative COUNT reserves and loops over
// nothing beyond them; entries at or past COUNT and missing entries below it are skipped.
// The files come from outside: the tag reader is bounded (CXml), and a file that cannot be
// parsed contributes its maker with whatever could be read (nothing when the parse failed).
//
// Readers are short-lived and single-threaded; a child reader views its parent's tree and
// keeps it alive.
#pragma once

#include "OrvanCAD/components/CatalogueRecords.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class CXml;

namespace STLLibraryV2 {

class BaseDeserializator
{
public:
    virtual ~BaseDeserializator() = default;
    virtual void ReadGuid(const char *key, GuidBytes &guid) const = 0;
    virtual void ReadDouble(const char *key, double &value) const = 0;
    virtual void ReadFloat(const char *key, float &value) const = 0;
    virtual void ReadInt(const char *key, int &value) const = 0;
    virtual void ReadString(const char *key, std::string &text) const = 0;
    // A reader on the child element, owned by the caller; null when it is missing.
    virtual std::unique_ptr<BaseDeserializator> GetChild(const char *key) const = 0;
    // The entry readers of the counted list below this reader, in index order.
    virtual std::vector<std::unique_ptr<BaseDeserializator>> GetEntries() const = 0;

    template <typename Record>
    void ReadList(const char *key, std::vector<Record> &list) const;
    void ReadReferences(const char *key, std::vector<GuidBytes> &list) const;
};

class CXmlDeserializator : public BaseDeserializator
{
public:
    // An empty reader; LoadFile fills it.
    CXmlDeserializator();
    ~CXmlDeserializator() override;

    // False when the file cannot be read or parsed (the reader is then empty).
    bool LoadFile(const std::string &utf8Path);
    // Parses a whole file's bytes (the fuzz target's door).
    bool LoadBuffer(const char *data, long long length);

    void ReadGuid(const char *key, GuidBytes &guid) const override;
    void ReadDouble(const char *key, double &value) const override;
    void ReadFloat(const char *key, float &value) const override;
    void ReadInt(const char *key, int &value) const override;
    void ReadString(const char *key, std::string &text) const override;
    std::unique_ptr<BaseDeserializator> GetChild(const char *key) const override;
    std::vector<std::unique_ptr<BaseDeserializator>> GetEntries() const override;

private:
    CXmlDeserializator(std::shared_ptr<CXml> document, const CXml *node);
    const CXml *Child(const char *key) const;

    std::shared_ptr<CXml> m_document;
    const CXml *m_node = nullptr;
};

void Deserialize(ImplantManufacturer &record, const BaseDeserializator &reader);
void Deserialize(ImplantModel &record, const BaseDeserializator &reader);
void Deserialize(ImplantObject &record, const BaseDeserializator &reader);
void Deserialize(AbutmentManufacturer &record, const BaseDeserializator &reader);
void Deserialize(AbutmentModel &record, const BaseDeserializator &reader);
void Deserialize(AbutmentObject &record, const BaseDeserializator &reader);
void Deserialize(SimpleObject &record, const BaseDeserializator &reader);

template <typename Record>
void BaseDeserializator::ReadList(const char *key, std::vector<Record> &list) const
{
    const std::unique_ptr<BaseDeserializator> listReader = GetChild(key);
    if (!listReader)
        return;
    const std::vector<std::unique_ptr<BaseDeserializator>> entries = listReader->GetEntries();
    list.reserve(list.size() + entries.size());
    for (const std::unique_ptr<BaseDeserializator> &entry : entries) {
        Record record;
        Deserialize(record, *entry);
        list.push_back(std::move(record));
    }
    std::sort(list.begin(), list.end(), LessByNameIgnoringCase<Record>);
}

// Reads one maker file of each kind; false (record untouched) when the file is unreadable.
bool ReadImplantManufacturerFile(const std::string &utf8Path, ImplantManufacturer &maker);
bool ReadAbutmentManufacturerFile(const std::string &utf8Path, AbutmentManufacturer &maker);

} // namespace STLLibraryV2
