#include "OrvanCAD/panels/TObjectsTreeListWidget.h"

#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xVisualObject.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

TObjectsTreeListWidget::TObjectsTreeListWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TObjectsTreeListWidget"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tree = new QTreeWidget(this);
    m_tree->setColumnCount(1);
    m_tree->setHeaderLabels({tr("Objects")});
    m_tree->setRootIsDecorated(false);
    layout->addWidget(m_tree);
    connect(m_tree, &QTreeWidget::itemChanged, this, &TObjectsTreeListWidget::OnItemChanged);
    m_state = xDocumentState::Get();
    if (m_state)
        m_state->xObjectsChangeEventSource::Add(this);
    Refresh();
}

TObjectsTreeListWidget::~TObjectsTreeListWidget()
{
    // The environment may have gone first (its state then holds no registrations).
    if (m_state && m_state == xDocumentState::Get())
        m_state->xObjectsChangeEventSource::Remove(this);
}

void TObjectsTreeListWidget::SetTreeHeight(int height)
{
    m_tree->setFixedHeight(height);
    m_tree->header()->resizeSections(QHeaderView::Stretch);
}

void TObjectsTreeListWidget::Refresh()
{
    if (m_filling)
        return;
    m_filling = true;
    m_tree->clear();
    if (xDocument *document = xDocument::Instance())
        for (const auto &object : document->GetVisualObjects()) {
            if (!object)
                continue;
            auto *item = new QTreeWidgetItem(m_tree, {object->GetDisplayName()});
            item->setData(0, Qt::UserRole, object->GetId());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, object->IsVisible() ? Qt::Checked : Qt::Unchecked);
            item->setSelected(document->GetSelection().Contains(object.get()));
        }
    m_filling = false;
}

void TObjectsTreeListWidget::OnItemChanged(QTreeWidgetItem *item, int column)
{
    xDocument *document = xDocument::Instance();
    if (m_filling || column != 0 || !document)
        return;
    // The row already shows the new state: the notice this change raises must not rebuild
    // the rows while the tree is still reporting the edit.
    if (xVisualObject *object = document->GetVisualObjectById(item->data(0, Qt::UserRole).toInt())) {
        m_filling = true;
        object->SetVisible(item->checkState(0) == Qt::Checked, true);
        m_filling = false;
    }
}

void TObjectsTreeListWidget::OnObjectsChanged(IxObjectsChangeEvent *, int, int)
{
    Refresh();
}

void TObjectsTreeListWidget::OnSelectionChanged(IxObjectsChangeEvent *)
{
    Refresh();
}

void TObjectsTreeListWidget::OnObjectChanged(IxObjectsChangeEvent *, xVisualObject *, int)
{
    Refresh();
}
