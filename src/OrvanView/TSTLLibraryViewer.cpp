#include "OrvanView/TSTLLibraryViewer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSTLLibraryViewer::TSTLLibraryViewer(void *selection, QWidget *parent) : QWidget(parent), m_selection(selection)
{
    setObjectName(QStringLiteral("TSTLLibraryViewer"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Component library"), this), 1);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TSTLLibraryViewer::okClicked);
    connect(cancel, &QPushButton::clicked, this, &TSTLLibraryViewer::cancelClicked);
}
