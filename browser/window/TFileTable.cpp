#include "browser/window/TFileTable.h"

#include "common/ScreenScaling.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

TFileTable::TFileTable(const QString &objectName, QWidget *parent) : QListWidget(parent)
{
    setObjectName(objectName);
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setWrapping(true);
    setSpacing(ScaleToScreenWidth(10));
    setIconSize(QSize(ScaleToScreenWidth(240), ScaleToScreenHeight(200)));
    setWordWrap(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        const int index = row(item);
        if (index >= 0 && index < int(m_files.size()))
            Q_EMIT openClicked(m_files[size_t(index)]);
    });
}

int TFileTable::fileRow(const QString &name) const
{
    for (size_t i = 0; i < m_files.size(); ++i)
        if (m_files[i].name == name)
            return int(i);
    return -1;
}

void TFileTable::setFiles(const std::vector<TGenericFile> &files, bool scaleThumbnails)
{
    clear();
    m_files = files;
    const QSize tile = iconSize();
    for (const TGenericFile &file : m_files) {
        QPixmap picture(file.previewPath);
        QPixmap shown(tile);
        shown.fill(Qt::transparent);
        if (!picture.isNull()) {
            QPainter painter(&shown);
            if (scaleThumbnails) {
                const QPixmap scaled = picture.scaled(tile, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
                painter.drawPixmap(0, 0, scaled, (scaled.width() - tile.width()) / 2,
                                   (scaled.height() - tile.height()) / 2, tile.width(), tile.height());
            } else {
                painter.drawPixmap((tile.width() - picture.width()) / 2, (tile.height() - picture.height()) / 2,
                                   picture);
            }
        }
        QString text = file.name;
        const QString status = RemoteFileStatusText(file.remoteInfo);
        if (file.remote || file.remoteInfo.onCloud)
            text += QLatin1Char('\n') + status;
        auto *item = new QListWidgetItem(QIcon(shown), text, this);
        item->setToolTip(file.path.isEmpty() ? file.name : file.path);
    }
}
