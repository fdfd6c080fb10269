// TSTLLibraryViewer: the page of the modal STL library dialog. The library browser without
// its preview and Cancel button, whose Apply button reads "Close" and emits okClicked and
// whose X button emits cancelClicked; the user browses, imports and downloads libraries and
// nothing is handed back. GUI thread only.
#pragma once

#include "OrvanView/library/TSTLLibraryBaseViewer.h"

class TSTLLibraryViewer : public TSTLLibraryBaseViewer
{
    Q_OBJECT
public:
    explicit TSTLLibraryViewer(ruz::Client *client, QWidget *parent = nullptr);
    ~TSTLLibraryViewer() override;

Q_SIGNALS:
    void okClicked();
    void cancelClicked();
};
