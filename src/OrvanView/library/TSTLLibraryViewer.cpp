#include "OrvanView/library/TSTLLibraryViewer.h"

#include "OrvanView/library/STLLibraryForm.h"
#include "common/ConfirmDialog.h"

#include <QFrame>
#include <QHBoxLayout>

TSTLLibraryViewer::TSTLLibraryViewer(ruz::Client *client, QWidget *parent) : TSTLLibraryBaseViewer(client, parent)
{
    const STLLibraryForm &f = form();
    f.frame_preview->hide();
    f.btnCancel->hide();
    // "Last Selected" has an action only in the planning panel.
    f.pushbutton_last_selected->hide();
    f.horizontalLayout_3->setStretch(0, 5);
    for (int i = 0; i < 3; ++i)
        f.horizontalLayout_10->setStretch(i, 0);
    f.btnApply->setText(tr("Close"));
    connect(f.btnApply, &QAbstractButton::clicked, this, &TSTLLibraryViewer::okClicked);
    connect(f.btnCancel, &QAbstractButton::clicked, this, &TSTLLibraryViewer::cancelClicked);
    connect(f.cancelXButton, &QAbstractButton::clicked, this, &TSTLLibraryViewer::cancelClicked);
}

TSTLLibraryViewer::~TSTLLibraryViewer() = default;
