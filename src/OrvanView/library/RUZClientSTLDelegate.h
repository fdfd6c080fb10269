// RUZClientSTLDelegate: the library browser's listener on the cloud client. It forwards the
// asset-list and asset-download-progress callbacks, as copies of the events, to two handlers
// that the browser sets before it registers the delegate; every other callback stays empty.
// Callbacks arrive on the client's completion thread; the handlers must not touch widgets
// there (the browser's hand the work to the GUI thread).
#pragma once

#include "cloud/ClientDelegate.h"

#include <functional>

class RUZClientSTLDelegate : public ruz::ClientDelegate
{
public:
    ~RUZClientSTLDelegate() override;

    void onGetAssetListEvent(const ruz::ClientAssetListEvent &event) override;
    void onGetAssetFileProgressEvent(const ruz::ClientAssetFileEvent &event) override;

    std::function<void(ruz::ClientAssetListEvent)> assetListHandler;
    std::function<void(ruz::ClientAssetFileEvent)> assetFileProgressHandler;
};
