#include "cloud/widgets/GlobalSTLLibraryUpdater.h"

#include "OrvanCAD/components/CatalogueRecords.h"
#include "common/BatchMode.h"
#include "common/ConfirmDialog.h"
#include "common/FileUtilities.h"
#include "common/MessageDialogs.h"

TGlobalSTLAssetUpdaterDialog::TGlobalSTLAssetUpdaterDialog(ruz::Client *client, QWidget *parent)
    : TProjectBaseAssetDownloaderDialog(client, new AssetDownloadJob("stl"), tr("Updating STL libraries") + ' ',
                                        parent)
{
    setWindowTitle(tr("STL Library updater"));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_job->addIfNeeded("Pins");
    m_job->addIfNeeded("Vonlark");
}

void TGlobalSTLAssetUpdaterDialog::CheckForUpdates()
{
    CheckForUpdates(GetStlLibraryFolder());
}

void TGlobalSTLAssetUpdaterDialog::CheckForUpdates(const std::string &libraryFolder)
{
    STLLibraryV2::Catalogue catalogue;
    catalogue.Load(libraryFolder);
    if (catalogue.implantManufacturers.empty() && catalogue.abutmentManufacturers.empty())
        return;
    {
        // Queued from the list held now; the refresh below only decides what is still missing.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const STLLibraryV2::ImplantManufacturer &maker : catalogue.implantManufacturers)
            m_job->addIfNeeded(maker.name);
        for (const STLLibraryV2::AbutmentManufacturer &maker : catalogue.abutmentManufacturers)
            m_job->addIfNeeded(maker.name);
    }
    TAssetEntriesUpdaterDialog refresher(m_client, "stl");
    if (!refresher.refresh())
        ShowQuestionDialog(tr("Could not refresh STL entries."), tr("Warning"), false, nullptr);
    bool queued = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        queued = !m_job->names.empty();
    }
    if (queued) {
        if (g_batchModeSticky)
            g_batchMode = true;
        if (ShowQuestionDialog(tr("Updated STL Libraries are available on the server. Do you want to update them now?"),
                               tr("STL Library update"), true, nullptr) != kDialogYes) {
            ShowQuestionDialog(tr("SOME IMPLANT OR PIN LIBRARIES ARE NOT UP TO DATE OR ARE UNAVAILABLE! Please restart "
                                  "the application and update the library to avoid any undesired effects."),
                               tr("Warning"), false, nullptr);
            return;
        }
    }
    runDownloads();
}
