// TObject3DSelection: a group of implants and pins moved and turned together. It has no
// body of its own: moves, turns and step-button steps go to every item, the group turns
// about a common centre (the items' mean position until moved on its own), and one undo
// snapshot holds every item. Items are not owned; an item that is destroyed drops out.
// GUI thread only.
#pragma once

#include "OrvanView/objects/TItem3D.h"

#include <QList>
#include <QPointer>

#include <array>
#include <vector>

class TObject3DSelection : public TItem3D
{
    Q_OBJECT
public:
    TObject3DSelection();

    int SaveUndoState(int created = 0) override;
    int RestoreUndoState(int slot) override;
    void Init() override;
    int IsEnabled() const override { return m_items.isEmpty() ? 0 : 1; }
    void ShowStatusHint(int state) override;
    void Move(const double *offset) override;
    void GetMoveAxes(xViewWidgetBase *view, double axis1[3], double axis2[3]) override;
    void MoveRotationCenter(const double *offset) override;
    void GetOrigin(double point[3]) override;
    void GetRotationCenter(double point[3]) override;
    void SetPosition(const double point[3]) override;
    double GetMaxExtent() override;
    void RotateImplant(const double *from, const double *to, const double *axis, const double *pivot) override;
    bool HasSectionInView(xViewWidgetBase *view) const override { return view && !m_items.isEmpty(); }
    bool OwnsPolyData(vtkDataSet *data) override;
    // The model representation of the first item (null for an empty group).
    TPolyObjectVTK *GetFirstRepresentation() const;

    void AddItem(TItem3D *item);
    void RemoveItem(TItem3D *item);
    int IndexOf(TItem3D *item) const;
    void UpdateMeanPosition();
    // Every item moves against the direction by the step in millimetres, each its own undo
    // step; the rotation centre follows.
    void MoveItemsAlong(const double direction[3], double millimetres);
    QList<TItem3D *> GetItems() const;
    int GetItemCount() const { return GetItems().size(); }

public Q_SLOTS:
    void naviButtonPressed(int buttonRole) override;

private:
    struct Snapshot {
        bool stored = false;
        std::vector<QPointer<TItem3D>> items;
        std::vector<int> itemSlots; // each item's own snapshot slot
        double centre[3] = {0, 0, 0};
    };

    QList<QPointer<TItem3D>> m_items;
    double m_centre[3] = {0, 0, 0};
    double m_mean[3] = {0, 0, 0};
    std::array<Snapshot, 10> m_snapshots;
};
