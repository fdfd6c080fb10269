#include "OrvanCAD/components/CatalogueWriter.h"

#include "common/CXml.h"
#include "common/FileUtilities.h"

#include <QString>

namespace STLLibraryV2 {

namespace {
namespace catalogue_writer_detail {

std::string Entry(const std::string &list, size_t index)
{
    return list + "::OBJ_" + std::to_string(index);
}

void WriteReferences(CXml &document, const std::string &key, const char *name, const std::vector<GuidBytes> &refs)
{
    document.SetInt((key + "::COUNT").c_str(), static_cast<int>(refs.size()));
    for (size_t i = 0; i < refs.size(); ++i)
        document.SetString((Entry(key, i) + "::" + name).c_str(), GuidToString(refs[i]).c_str());
}

void WriteSimple(CXml &document, const std::string &key, const SimpleObject &object)
{
    document.SetString((key + "::NAME").c_str(), object.name.c_str());
    document.SetString((key + "::GUID").c_str(), GuidToString(object.guid).c_str());
    document.SetInt((key + "::COLOR").c_str(), object.color);
    document.SetFloat((key + "::CONNECTOR_HEIGHT").c_str(), object.connectorHeight);
    document.SetString((key + "::SELLING_CODE").c_str(), object.sellingCode.c_str());
}

template <typename Object>
void WriteSimpleList(CXml &document, const std::string &key, const std::vector<Object> &objects)
{
    document.SetInt((key + "::COUNT").c_str(), static_cast<int>(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i)
        WriteSimple(document, Entry(key, i), objects[i]);
}

bool Save(const CXml &document, const std::string &utf8Path)
{
    return document.SaveToFile(QString::fromStdString(utf8Path)) == 1;
}

} // namespace catalogue_writer_detail
} // namespace

using namespace catalogue_writer_detail;

bool WriteImplantManufacturerFile(const std::string &utf8Path, const ImplantManufacturer &maker)
{
    CXml document;
    document.SetString("NAME", maker.name.c_str());
    document.SetInt("MODELS::COUNT", static_cast<int>(maker.models.size()));
    for (size_t m = 0; m < maker.models.size(); ++m) {
        const ImplantModel &model = maker.models[m];
        const std::string modelKey = Entry("MODELS", m);
        document.SetString((modelKey + "::NAME").c_str(), model.name.c_str());
        const std::string list = modelKey + "::IMPLANTS";
        document.SetInt((list + "::COUNT").c_str(), static_cast<int>(model.implants.size()));
        for (size_t i = 0; i < model.implants.size(); ++i) {
            const ImplantObject &implant = model.implants[i];
            const std::string key = Entry(list, i);
            document.SetString((key + "::NAME").c_str(), implant.name.c_str());
            document.SetString((key + "::GUID").c_str(), GuidToString(implant.guid).c_str());
            document.SetFloat((key + "::DIAMETER").c_str(), implant.diameter);
            document.SetFloat((key + "::LENGTH").c_str(), implant.length);
            document.SetFloat((key + "::CONNECTOR_HEIGHT").c_str(), implant.connectorHeight);
            document.SetInt((key + "::COLOR").c_str(), implant.color);
            document.SetString((key + "::SLEEVE_STRING").c_str(), implant.sleeveText.c_str());
            document.SetString((key + "::GUIDE_STRING").c_str(), implant.guideText.c_str());
            document.SetString((key + "::MODEL_STRING").c_str(), implant.modelText.c_str());
            document.SetString((key + "::SELLING_CODE").c_str(), implant.sellingCode.c_str());
            WriteReferences(document, key + "::ABREF", "ABREF", implant.abutmentRefs);
            WriteReferences(document, key + "::SCREF", "SCREF", implant.scanAbutmentRefs);
            WriteReferences(document, key + "::IAREF", "IAREF", implant.analogueRefs);
        }
    }
    return Save(document, utf8Path);
}

bool WriteAbutmentManufacturerFile(const std::string &utf8Path, const AbutmentManufacturer &maker)
{
    CXml document;
    document.SetString("NAME", maker.name.c_str());
    document.SetInt("OBJECTS::COUNT", static_cast<int>(maker.models.size()));
    for (size_t m = 0; m < maker.models.size(); ++m) {
        const AbutmentModel &model = maker.models[m];
        const std::string modelKey = Entry("OBJECTS", m);
        document.SetString((modelKey + "::NAME").c_str(), model.name.c_str());
        const std::string list = modelKey + "::OBJECTS";
        document.SetInt((list + "::COUNT").c_str(), static_cast<int>(model.abutments.size()));
        for (size_t i = 0; i < model.abutments.size(); ++i) {
            const AbutmentObject &abutment = model.abutments[i];
            const std::string key = Entry(list, i);
            document.SetString((key + "::NAME").c_str(), abutment.name.c_str());
            document.SetString((key + "::GUID").c_str(), GuidToString(abutment.guid).c_str());
            document.SetDouble((key + "::ANGLE").c_str(), abutment.angle);
            document.SetInt((key + "::COLOR").c_str(), abutment.color);
            document.SetFloat((key + "::CONNECTOR_HEIGHT").c_str(), abutment.connectorHeight);
            document.SetDouble((key + "::ROTATION_Z").c_str(), abutment.rotationZ);
            document.SetString((key + "::SELLING_CODE").c_str(), abutment.sellingCode.c_str());
            WriteReferences(document, key + "::SCABREF", "SCABREF", abutment.secondaryAbutmentRefs);
            WriteReferences(document, key + "::SCREF", "SCREF", abutment.secondaryScanAbutmentRefs);
        }
    }
    WriteSimpleList(document, "SCABOBJ", maker.secondaryAbutments);
    WriteSimpleList(document, "IMPLANT_ANALOG", maker.implantAnalogues);
    WriteSimpleList(document, "PRSCOBJ", maker.scanAbutments);
    WriteSimpleList(document, "SCSCOBJ", maker.secondaryScanAbutments);
    return Save(document, utf8Path);
}

} // namespace STLLibraryV2
