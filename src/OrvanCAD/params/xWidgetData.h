// xWidgetData: the empty base of the saved-state blocks a tool hands out for the project
// file (the segmentation tools derive their blocks from it). On its own it reads nothing
// and writes nothing.
//
// Thread safety: GUI thread.
#pragma once

#include "OrvanCAD/core/xSerialize.h"

class xWidgetData : public xSerialize
{
public:
    xWidgetData() = default;
    ~xWidgetData() override = default;

    bool Read(const QDomElement &element, xLoadProject *context) override;
    // Adds nothing: the parent comes back as given.
    QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *context) override;
    void PostRead(xLoadProject *context) override {}
};
