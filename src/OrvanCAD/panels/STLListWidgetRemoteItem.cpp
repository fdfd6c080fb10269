#include "OrvanCAD/panels/STLListWidgetRemoteItem.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

STLListWidgetRemoteItem::STLListWidgetRemoteItem(const QString &name, QWidget *parent)
    : QWidget(parent), m_name(name)
{
    setObjectName(QStringLiteral("stlwidgetremoteentry"));
    resize(400, 24);
    setStyleSheet(QStringLiteral("border:none;"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(name, this);
    m_progress = new QProgressBar(this);
    m_progress->setMaximum(100);
    m_progress->hide();
    m_download = new QToolButton(this);
    m_download->setIcon(
        QIcon(QStringLiteral("%1/../Resources/32x32/ik_cloud.png").arg(QCoreApplication::applicationDirPath())));
    row->addWidget(m_label, 1);
    row->addWidget(m_progress);
    row->addWidget(m_download);
    connect(m_download, &QToolButton::clicked, this, [this] {
        m_download->setEnabled(false);
        Q_EMIT downloadClicked(m_name);
    });
}

void STLListWidgetRemoteItem::SetProgress(float fraction)
{
    m_download->hide();
    m_progress->show();
    m_progress->setValue(static_cast<int>(fraction * 100));
}
