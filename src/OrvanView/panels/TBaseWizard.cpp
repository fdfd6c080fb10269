#include "OrvanView/panels/TBaseWizard.h"

#include "OrvanCAD/components/LoadAdjustedStyleSheet.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVariant>
#include <QVBoxLayout>

TPanelFrame BuildPanelFrame(QWidget *panel, const QString &formName, const QString &title)
{
    TPanelFrame frame;
    if (panel->objectName().isEmpty())
        panel->setObjectName(formName);
    panel->resize(300, panel->height());
    frame.outer = new QVBoxLayout(panel);
    frame.outer->setSpacing(0);
    frame.outer->setContentsMargins(0, 0, 0, 0);

    frame.header = new QFrame(panel);
    frame.header->setFrameShape(QFrame::NoFrame);
    frame.header->setFrameShadow(QFrame::Plain);
    frame.header->setLineWidth(0);
    frame.header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    frame.header->setProperty("frameHeader", true);
    auto *headerLayout = new QVBoxLayout(frame.header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    frame.title = new QLabel(title, frame.header);
    frame.title->setProperty("mainFrameTitle", true);
    headerLayout->addWidget(frame.title);
    frame.outer->addWidget(frame.header);

    frame.scroll = new QScrollArea(panel);
    frame.scroll->setFrameShape(QFrame::NoFrame);
    frame.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frame.scroll->setWidgetResizable(true);
    frame.body = new QWidget;
    frame.bodyLayout = new QVBoxLayout(frame.body);
    frame.bodyLayout->setAlignment(Qt::AlignTop);
    frame.scroll->setWidget(frame.body);
    frame.outer->addWidget(frame.scroll, 1);

    ApplyGlobalStyleSheet(panel);
    return frame;
}

QFrame *AddPanelSection(const TPanelFrame &frame)
{
    auto *section = new QFrame(frame.body);
    section->setProperty("bottomBorder", true);
    frame.bodyLayout->addWidget(section);
    return section;
}

bool ApplyGlobalStyleSheet(QWidget *widget)
{
    return ApplyAdjustedStyleSheet(QStringLiteral("global_stylesheet.txt"), widget);
}
