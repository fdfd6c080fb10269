// Library part meshes unpacked for use, the entry record of a catalogue implant, the size
// values of a size text, and the download of a cloud collection.
#include "OrvanView/library/STLLibraryForm.h"
#include "OrvanView/library/TSTLLibraryBaseViewer.h"

#include "OrvanCAD/components/LibraryMeshFile.h"
#include "OrvanView/objects/TImplant.h"
#include "cloud/CloudClient.h"
#include "common/FileUtilities.h"

using namespace STLLibraryV2;

std::string TSTLLibraryBaseViewer::GetUnpackedMeshPath(const std::string &manufacturer, const std::string &kind,
                                                       const std::string &fileName) const
{
    const std::string root = m_catalogue->root;
    const std::string source = root + "/" + FindMakerFolder(root, manufacturer) + "/" + kind + "/" + fileName;
    const std::string userData = DataFolder().toUtf8().toStdString();
    MakeFolder(userData + "tmp/");
    MakeFolder(userData + "tmp/decs/");
    const std::string target = UnpackedMeshTarget(userData, fileName);
    // A name that would leave the folders unpacks nothing and is reported like a broken file.
    const bool plain = !target.empty() && kind.find('/') == std::string::npos && kind != "..";
    UnpackLibraryMesh(plain ? source : std::string(), target);
    return target;
}

STLLibraryEntryInfo TSTLLibraryBaseViewer::MakeImplantEntryInfo(const ImplantObject &implant) const
{
    STLLibraryEntryInfo info;
    bool found = false;
    for (const ImplantManufacturer &maker : m_catalogue->implantManufacturers) {
        for (const ImplantModel &model : maker.models) {
            for (const ImplantObject &object : model.implants)
                if (GuidEquals(object.guid, implant.guid)) {
                    info.MANUFACTURER_NAME = maker.name;
                    info.MODEL_NAME = model.name;
                    found = true;
                    break;
                }
            if (found)
                break;
        }
        if (found)
            break;
    }
    info.IMPLANT_ORIGINAL_NAME = implant.name;
    info.IMPLANT_CONECTOR_HEIGHT = double(implant.connectorHeight);
    info.DIAMETER = SizeTextDiameter(implant.name);
    info.LENGTH = SizeTextLength(implant.name);
    info.COLOR = implant.color;
    info.GUID = GuidToString(implant.guid);
    info.FILE_NAME = GetUnpackedMeshPath(info.MANUFACTURER_NAME, "implant", info.GUID + ".stl");
    info.IMPLANT_SELLING_CODE = implant.sellingCode;
    return info;
}

double SizeTextDiameter(const std::string &text)
{
    double diameter = 0, length = 0;
    return TImplant::ParseModelDiameterLength(text, diameter, length) ? diameter : 0.0;
}

double SizeTextLength(const std::string &text)
{
    double diameter = 0, length = 0;
    return TImplant::ParseModelDiameterLength(text, diameter, length) ? length : 0.0;
}

void TSTLLibraryBaseViewer::RequestAssetDownload(const QString &collectionName)
{
    if (!m_client)
        return;
    const std::string name = collectionName.toStdString();
    if (m_client->IsAssetDownloadPending("stl", name))
        return;
    m_client->SendRequest(m_client->GetAssetFile("stl", name), nullptr);
}
