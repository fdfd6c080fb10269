#include "OrvanCAD/registration/xAction.h"

xAction::xAction(const QString &text, QObject *parent) : QAction(text, parent)
{
    connect(this, &QAction::triggered, this, [this](bool checked) {
        if (Callback)
            Callback(this, checked);
    });
}

xAction::~xAction() = default;
