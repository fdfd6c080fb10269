// TGlobalSTLAssetUpdaterDialog: after a login, offers the newer versions of the installed
// implant and pin libraries that the cloud service's "stl" pool holds, and downloads them in
// the asset download dialog (progress, Cancel). The pool's names are the makers' names of
// the local catalogue, plus "Pins" and "Vonlark". Lives on the login handler's stack for one
// check. GUI thread only (its listener side is the base's).
#pragma once

#include "cloud/widgets/AssetDialogs.h"

#include <string>

class TGlobalSTLAssetUpdaterDialog : public TProjectBaseAssetDownloaderDialog
{
    Q_OBJECT
public:
    TGlobalSTLAssetUpdaterDialog(ruz::Client *client, QWidget *parent = nullptr);

    // Reads the library folder's catalogue; with no maker in it nothing happens. Otherwise
    // queues the makers whose cloud copy is newer, refreshes the pool's list, asks, and
    // downloads what is still missing.
    void CheckForUpdates();
    // The same with another library folder (UTF-8).
    void CheckForUpdates(const std::string &libraryFolder);
};
