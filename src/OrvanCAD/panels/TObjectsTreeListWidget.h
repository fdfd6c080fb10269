// TObjectsTreeListWidget: the CAD side panel that lists the document's visual objects, one
// row each (display name, visibility check box), in document order. Ticking a box shows or
// hides that object; the list follows the document state's object notices while the panel
// lives. The CAD flag marks the tree as the CAD module's (set by the facade on entry).
//
// Thread safety: GUI thread only; registers with the document state of the CAD
// environment that exists when it is made and leaves it when deleted.
#pragma once

#include "OrvanCAD/core/xEventInterfaces.h"

#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;
class xDocumentState;

class TObjectsTreeListWidget : public QWidget, public IxObjectsChangeEvent
{
    Q_OBJECT
public:
    explicit TObjectsTreeListWidget(QWidget *parent = nullptr);
    ~TObjectsTreeListWidget() override;

    // The tree; the facade switches its CAD flag on through this.
    TObjectsTreeListWidget *GetObjectsTree() { return this; }
    void SetCADFlag(bool on) { m_cadFlag = on; }
    bool GetCADFlag() const { return m_cadFlag; }
    QTreeWidget *GetTree() const { return m_tree; }
    // The tree takes the panel's height and lays out its columns again.
    void SetTreeHeight(int height);
    // Rebuilds the rows from the document.
    void Refresh();

    void OnObjectsChanged(IxObjectsChangeEvent *sender, int kind, int objectId) override;
    void OnSelectionChanged(IxObjectsChangeEvent *sender) override;
    void OnObjectChanged(IxObjectsChangeEvent *sender, xVisualObject *object, int code) override;

private:
    void OnItemChanged(QTreeWidgetItem *item, int column);

    QTreeWidget *m_tree = nullptr;
    xDocumentState *m_state = nullptr;
    bool m_cadFlag = false;
    bool m_filling = false;
};
