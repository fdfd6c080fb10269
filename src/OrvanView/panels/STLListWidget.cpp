#include "OrvanView/panels/STLListWidget.h"

#include "OrvanCAD/panels/STLListWidgetRemoteItem.h"
#include "common/FontSubstitutions.h"
#include "common/ScreenScaling.h"

#include <QFont>

STLStyledListWidgetItem::STLStyledListWidgetItem(STLListWidget *list) : QStyledItemDelegate(list), m_list(list) {}

STLListWidget::STLListWidget(QWidget *parent) : QListWidget(parent)
{
    InstallFontSubstitutions();
    setItemDelegate(new STLStyledListWidgetItem(this));
    connect(this, &QListWidget::itemClicked, this, &STLListWidget::OnItemClicked);
    connect(this, &QListWidget::itemSelectionChanged, this, &STLListWidget::SetupFonts);
    SetupFonts();
}

void STLListWidget::ClearList()
{
    clear();
    m_remoteItems.clear();
    m_remoteWidgets.clear();
    m_rememberedText.clear();
}

void STLListWidget::SelectItem(QListWidgetItem *item)
{
    if (item && m_remoteItems.contains(item))
        return;
    setCurrentItem(item);
    if (item && m_deselectable)
        m_rememberedText = item->text();
}

void STLListWidget::SetupFonts()
{
    const int pixels = ScaleToScreenHeight(12);
    QFont regular(QStringLiteral("Roboto Regular"));
    regular.setPixelSize(pixels);
    for (int row = 0; row < count(); ++row)
        item(row)->setFont(regular);
    if (QListWidgetItem *current = currentItem()) {
        QFont bold(QStringLiteral("Roboto Bold"));
        bold.setPixelSize(pixels);
        bold.setBold(true);
        current->setFont(bold);
    }
}

void STLListWidget::AddRemoteItem(const QString &name)
{
    auto *row = new QListWidgetItem(QString(), this);
    row->setSizeHint(ScaleSizeToScreen(QSize(0, 26)));
    auto *widget = new STLListWidgetRemoteItem(name);
    setItemWidget(row, widget);
    m_remoteItems.append(row);
    m_remoteWidgets.append(widget);
    connect(widget, &STLListWidgetRemoteItem::downloadClicked, this, &STLListWidget::downloadClicked);
}

void STLListWidget::SetDownloadProgress(const QString &name, float fraction)
{
    for (QWidget *widget : qAsConst(m_remoteWidgets)) {
        auto *remote = qobject_cast<STLListWidgetRemoteItem *>(widget);
        if (remote && remote->GetName() == name) {
            remote->SetProgress(fraction);
            return;
        }
    }
}

void STLListWidget::OnItemClicked(QListWidgetItem *)
{
    QListWidgetItem *current = currentItem();
    if (current && m_remoteItems.contains(current)) {
        setCurrentItem(nullptr); // a remote row only carries its download button
        Q_EMIT objectSelected(nullptr);
        return;
    }
    if (!m_deselectable) {
        Q_EMIT objectSelected(current);
        return;
    }
    if (current && current->text() == m_rememberedText) {
        m_rememberedText.clear();
        setCurrentItem(nullptr);
        Q_EMIT objectSelected(nullptr);
        return;
    }
    m_rememberedText = current ? current->text() : QString();
    Q_EMIT objectSelected(current);
}

void STLListWidget::resizeEvent(QResizeEvent *event)
{
    setStyleSheet(QString());
    QListWidget::resizeEvent(event); // keeps the rows laid out to the new width
}
