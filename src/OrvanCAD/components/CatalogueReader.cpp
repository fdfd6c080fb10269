#include "OrvanCAD/components/CatalogueReader.h"

#include "cloud/HexText.h"
#include "common/CXml.h"
#include "common/FileUtilities.h"


#include <cstring>
#include <map>

namespace STLLibraryV2 {

namespace {
namespace catalogue_reader_detail {

// "OBJ_<n>" with n in decimal without leading zeros (OBJ_0 itself allowed); false otherwise.
bool EntryIndex(const char *name, long long &index)
{
    if (!name || std::strncmp(name, "OBJ_", 4) != 0)
        return false;
    const char *digits = name + 4;
    const size_t count = std::strlen(digits);
    if (count == 0 || count > 10 || (count > 1 && digits[0] == '0'))
        return false;
    long long value = 0;
    for (size_t i = 0; i < count; ++i) {
        if (digits[i] < '0' || digits[i] > '9')
            return false;
        value = value * 10 + (digits[i] - '0');
    }
    index = value;
    return true;
}

} // namespace catalogue_reader_detail
} // namespace

using namespace catalogue_reader_detail;

CXmlDeserializator::CXmlDeserializator() : m_document(std::make_shared<CXml>())
{
    m_node = m_document.get();
}

CXmlDeserializator::CXmlDeserializator(std::shared_ptr<CXml> document, const CXml *node)
    : m_document(std::move(document)), m_node(node)
{
}

CXmlDeserializator::~CXmlDeserializator() = default;

bool CXmlDeserializator::LoadFile(const std::string &utf8Path)
{
    if (m_document->LoadFromFile(utf8Path) == 0)
        return true;
    m_document->Clear();
    return false;
}

bool CXmlDeserializator::LoadBuffer(const char *data, long long length)
{
    if (m_document->LoadFromBuffer(data, length) == 0)
        return true;
    m_document->Clear();
    return false;
}

const CXml *CXmlDeserializator::Child(const char *key) const
{
    return CXml::FindTag(m_node, key);
}

void CXmlDeserializator::ReadGuid(const char *key, GuidBytes &guid) const
{
    const CXml *node = Child(key);
    if (node && node->HasValue())
        guid = ruz::hexToBytes(std::string(node->Value()));
}

void CXmlDeserializator::ReadDouble(const char *key, double &value) const
{
    m_node->GetDouble(key, value);
}

void CXmlDeserializator::ReadFloat(const char *key, float &value) const
{
    m_node->GetFloat(key, value);
}

void CXmlDeserializator::ReadInt(const char *key, int &value) const
{
    m_node->GetInt(key, value);
}

void CXmlDeserializator::ReadString(const char *key, std::string &text) const
{
    const CXml *node = Child(key);
    if (node && node->HasValue())
        text.assign(node->Value()); // up to the first NUL
}

std::unique_ptr<BaseDeserializator> CXmlDeserializator::GetChild(const char *key) const
{
    const CXml *node = Child(key);
    if (!node)
        return nullptr;
    return std::unique_ptr<BaseDeserializator>(new CXmlDeserializator(m_document, node));
}

std::vector<std::unique_ptr<BaseDeserializator>> CXmlDeserializator::GetEntries() const
{
    int count = 0;
    ReadInt("COUNT", count);
    std::map<long long, const CXml *> present; // first entry of each index below COUNT
    for (const CXml *child = m_node->FirstChild(); child && count > 0; child = child->NextSibling()) {
        long long index = 0;
        if (EntryIndex(child->Name(), index) && index < count)
            present.emplace(index, child);
    }
    std::vector<std::unique_ptr<BaseDeserializator>> entries;
    entries.reserve(present.size());
    for (const auto &entry : present)
        entries.emplace_back(new CXmlDeserializator(m_document, entry.second));
    return entries;
}

void BaseDeserializator::ReadReferences(const char *key, std::vector<GuidBytes> &list) const
{
    const std::unique_ptr<BaseDeserializator> listReader = GetChild(key);
    if (!listReader)
        return;
    const std::vector<std::unique_ptr<BaseDeserializator>> entries = listReader->GetEntries();
    list.reserve(list.size() + entries.size());
    for (const std::unique_ptr<BaseDeserializator> &entry : entries) {
        GuidBytes guid(16, 0);
        entry->ReadGuid(key, guid);
        list.push_back(std::move(guid));
    }
}

void Deserialize(ImplantManufacturer &record, const BaseDeserializator &reader)
{
    reader.ReadString("NAME", record.name);
    reader.ReadList("MODELS", record.models);
}

void Deserialize(ImplantModel &record, const BaseDeserializator &reader)
{
    reader.ReadString("NAME", record.name);
    reader.ReadList("IMPLANTS", record.implants);
    SortImplantsBySize(record.implants);
}

void Deserialize(ImplantObject &record, const BaseDeserializator &reader)
{
    reader.ReadString("NAME", record.name);
    reader.ReadGuid("GUID", record.guid);
    reader.ReadFloat("DIAMETER", record.diameter);
    reader.ReadFloat("LENGTH", record.length);
    reader.ReadFloat("CONNECTOR_HEIGHT", record.connectorHeight);
    reader.ReadInt("COLOR", record.color);
    reader.ReadString("SLEEVE_STRING", record.sleeveText);
    reader.ReadString("GUIDE_STRING", record.guideText);
    reader.ReadString("MODEL_STRING", record.modelText);
    reader.ReadString("SELLING_CODE", record.sellingCode);
    reader.ReadReferences("ABREF", record.abutmentRefs);
    reader.ReadReferences("SCREF", record.scanAbutmentRefs);
    reader.ReadReferences("IAREF", record.analogueRefs);
}

void Deserialize(AbutmentManufacturer &record, const BaseDeserializator &reader)
{
    reader.ReadString("NAME", record.name);
    reader.ReadList("OBJECTS", record.models);
    reader.ReadList("SCABOBJ", record.secondaryAbutments);
    reader.ReadList("IMPLANT_ANALOG", record.implantAnalogues);
    reader.ReadList("PRSCOBJ", record.scanAbutments);
    reader.ReadList("SCSCOBJ", record.secondaryScanAbutments);
}

void Deserialize(AbutmentModel &record, const BaseDeserializator &reader)
{
    reader.ReadString("NAME", record.name);
    reader.ReadList("OBJECTS", record.abutments);
}

void Deserialize(AbutmentObject &record, const BaseDeserializator &reader)
{
    reader.ReadString("NAME", record.name);
    reader.ReadGuid("GUID", record.guid);
    reader.ReadDouble("ANGLE", record.angle);
    reader.ReadInt("COLOR", record.color);
    reader.ReadFloat("CONNECTOR_HEIGHT", record.connectorHeight);
    reader.ReadDouble("ROTATION_Z", record.rotationZ);
    reader.ReadString("SELLING_CODE", record.sellingCode);
    reader.ReadReferences("SCABREF", record.secondaryAbutmentRefs);
    reader.ReadReferences("SCREF", record.secondaryScanAbutmentRefs);
}

void Deserialize(SimpleObject &record, const BaseDeserializator &reader)
{
    reader.ReadString("NAME", record.name);
    reader.ReadGuid("GUID", record.guid);
    reader.ReadInt("COLOR", record.color);
    reader.ReadFloat("CONNECTOR_HEIGHT", record.connectorHeight);
    reader.ReadString("SELLING_CODE", record.sellingCode);
}

bool ReadImplantManufacturerFile(const std::string &utf8Path, ImplantManufacturer &maker)
{
    CXmlDeserializator reader;
    if (!reader.LoadFile(utf8Path))
        return false;
    Deserialize(maker, reader);
    return true;
}

bool ReadAbutmentManufacturerFile(const std::string &utf8Path, AbutmentManufacturer &maker)
{
    CXmlDeserializator reader;
    if (!reader.LoadFile(utf8Path))
        return false;
    Deserialize(maker, reader);
    return true;
}

void Catalogue::Load(const std::string &folder)
{
    root = folder;
    std::vector<std::string> folders = ListSubfolders(folder);
    // Listings are unordered here; the makers come in the order of their folder names.
    std::sort(folders.begin(), folders.end());
    for (const std::string &subfolder : folders) {
        if (subfolder.rfind(kImportFolderPrefix, 0) == 0)
            continue; // an archive being imported, or left over by an import that was cut short
        const std::string implantFile = JoinPath({folder, subfolder, "implant_manufacturers.cxml"});
        ImplantManufacturer implantMaker;
        if (FileExists(implantFile) && ReadImplantManufacturerFile(implantFile, implantMaker))
            implantManufacturers.push_back(std::move(implantMaker));
        const std::string abutmentFile = JoinPath({folder, subfolder, "abutment_manufacturers.cxml"});
        AbutmentManufacturer abutmentMaker;
        if (FileExists(abutmentFile) && ReadAbutmentManufacturerFile(abutmentFile, abutmentMaker))
            abutmentManufacturers.push_back(std::move(abutmentMaker));
    }
}

} // namespace STLLibraryV2
