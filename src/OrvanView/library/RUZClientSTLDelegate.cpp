#include "OrvanView/library/RUZClientSTLDelegate.h"

RUZClientSTLDelegate::~RUZClientSTLDelegate() = default;

void RUZClientSTLDelegate::onGetAssetListEvent(const ruz::ClientAssetListEvent &event)
{
    if (assetListHandler)
        assetListHandler(event);
}

void RUZClientSTLDelegate::onGetAssetFileProgressEvent(const ruz::ClientAssetFileEvent &event)
{
    if (assetFileProgressHandler)
        assetFileProgressHandler(event);
}
