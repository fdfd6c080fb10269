#include "cloud/widgets/ProjectSTLLibraries.h"

#include "common/CXml.h"
#include "common/MessageDialogs.h"
#include "common/StyleSheet.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
namespace stl_library_detail {

std::string_view Latin1(const CXml &document, const std::string &key)
{
    const char *data = nullptr;
    int length = 0;
    if (!document.TagExists(key.c_str()) || document.GetLatin1String(key.c_str(), data, length) != 0 || !data ||
        length <= 0)
        return {};
    return std::string_view(data, static_cast<std::size_t>(length));
}

} // namespace stl_library_detail
} // namespace

using namespace stl_library_detail;

std::vector<ProjectImplantInfo> ReadProjectImplants(const CXml &document)
{
    std::vector<ProjectImplantInfo> implants;
    if (!document.TagExists("COLLECTION_3D::OBJECTS_COUNT"))
        return implants;
    int count = 0;
    document.GetInt("COLLECTION_3D::OBJECTS_COUNT", count);
    for (int i = 0; i < count; ++i) {
        const std::string prefix = "COLLECTION_3D::OBJECT_" + std::to_string(i) + "::";
        int type = 0;
        if (document.TagExists((prefix + "OBJECT_TYPE").c_str()))
            document.GetInt((prefix + "OBJECT_TYPE").c_str(), type);
        if (type != 8)
            continue;
        ProjectImplantInfo implant;
        implant.implantManufacturer = Latin1(document, prefix + "IMPLANT::MANUFACTURER_NAME");
        implant.implantOriginalName = Latin1(document, prefix + "IMPLANT::IMPLANT_ORIGINAL_NAME");
        implant.implantModelName = Latin1(document, prefix + "IMPLANT::MODEL_NAME");
        implant.abutmentManufacturer = Latin1(document, prefix + "ABUTMENT::MANUFACTURER_NAME");
        implant.abutmentName = Latin1(document, prefix + "ABUTMENT::NAME");
        implant.abutmentModelName = Latin1(document, prefix + "ABUTMENT::MODEL_NAME");
        implant.implantName = Latin1(document, prefix + "IMPLANT::NAME");
        implants.push_back(implant);
    }
    return implants;
}

TProjectSTLAssetDownloaderDialog::TProjectSTLAssetDownloaderDialog(ruz::Client *client, QWidget *parent)
    : TProjectBaseAssetDownloaderDialog(client, new AssetDownloadJob("stl"), tr("Downloading STL library "), parent)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_job->addIfNeeded("Pins");
        m_job->addIfNeeded("Vonlark");
    }
    setWindowTitle(tr("This project requires a new library"));
}

int TProjectSTLAssetDownloaderDialog::downloadProjectLibraries(const QString &projectDocument)
{
    {
        TAssetEntriesUpdaterDialog refresher(m_client, "stl");
        if (!refresher.refresh())
            ShowQuestionDialog(tr("Could not refresh STL entries."), tr("Warning"), false, parentWidget());
    }
    CXml document;
    const bool loaded = document.LoadFromFile(projectDocument) == 0;
    if (!loaded) {
        ShowQuestionDialog(tr("Could not obtain implant data, the STL libraries cannot be automaticly downladed."),
                           tr("Warning"), false, parentWidget());
    } else {
        const std::vector<ProjectImplantInfo> implants = ReadProjectImplants(document);
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const ProjectImplantInfo &implant : implants)
            m_job->addIfNeeded(std::string(implant.implantManufacturer));
    }
    bool wanted = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        wanted = !m_job->names.empty();
    }
    if (wanted && loaded &&
        ShowQuestionDialog(tr("This project requires additional STL libraries, do you want to download them now?"),
                           tr("STL Library download"), true, parentWidget()) == kDialogNo)
        return 2;
    return runDownloads() ? 1 : 0;
}

TProjectSTLAssetDecompressionDialog::TProjectSTLAssetDecompressionDialog(QWidget *parent) : QDialog(parent)
{
    m_layout = new QHBoxLayout;
    m_label = new QLabel(tr("Please wait, while we decompress the downloaded libraries"), this);
    m_label->setObjectName(QStringLiteral("label"));
    m_layout->addWidget(m_label);
    setLayout(m_layout);
    LoadStyleSheet(QStringLiteral("settings_stylesheet.txt"), this);
}

void TProjectSTLAssetDecompressionDialog::acceptIfDone(bool done)
{
    if (done)
        accept();
}
