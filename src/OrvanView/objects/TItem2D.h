// TItem2D: the base of the measurements and marks drawn in one 2D view (distances,
// angles, regions, annotations, the panoramic shape template). An item keeps its shape
// points in the isotropic grid, the view widget it was drawn in and that view's
// presenter window, and a caption (TItemLabel). It is visible only in its own view and,
// unless it stays on top, only on the slice it was drawn on (its first point within one
// grid unit of the slice plane).
//
// Key-path form: the TObject3D keys, "POINT_<i>::" (three numbers per point) and "OWNER"
// (the view name of the owner presenter). Reading is bounded by the class's point
// maximum: a stored count above it, a missing or non-finite point refuse the item (the
// load throws std::runtime_error and the collection drops it). GUI thread only.
#pragma once

#include "OrvanView/objects/TObject3D.h"

#include <QPointer>

#include <functional>
#include <memory>

class TItemLabel;
class TPresenterWindow;
class xViewWidgetBase;

class TItem2D : public TObject3D
{
    Q_OBJECT
public:
    TItem2D();
    ~TItem2D() override;

    void Init() override;
    // True when shown in the view and on its slice (or staying on top).
    int IsVisible(xViewWidgetBase *view = nullptr) const override;
    // The VISIBLE flag is set and the view is the item's own view.
    int IsShownInView(xViewWidgetBase *view) const override;
    // Whether the item lies on the slice the view shows (see the header comment).
    virtual bool IsOnViewSlice(xViewWidgetBase *view);
    void SaveToXml(CXml &document, const QString &prefix) override;
    void LoadFromXml(CXml &document, const QString &prefix) override;
    void FinishCreation() override;
    void BuildContextMenu(xViewWidgetBase *view, QMenu &menu) override;
    void SetFont(const QFont &font) override;
    // Yellow when selected, red otherwise (the flag itself is not stored).
    void SetSelected(int flag) override;
    int GetPointCount() const override { return ShapePointCount(); }
    TItemLabel *GetLabelRecord() override { return m_label.get(); }
    TItemLabel *GetLabel() const { return m_label.get(); }

    // The view the item is drawn in; its parent presenter becomes the owner presenter.
    void SetViewWidget(xViewWidgetBase *view);
    xViewWidgetBase *GetViewWidget() const;
    TPresenterWindow *GetOwnerPresenter() const;
    // Replaces a held point or appends the next one (the measurement tool places them).
    void SetPoint(int index, const Point &point);
    void SetStoredFunction(std::function<void()> function) { m_storedFunction = std::move(function); }

public Q_SLOTS:
    void popupTriggered(QAction *action) override;

protected:
    // The label anchor after a load: point 1 for an angle, point 0 otherwise.
    virtual int LabelAnchorPoint() const { return 0; }
    void AnchorLabelAt(int index);
    void ShowHintText(const char *context, const char *text) const;

    std::unique_ptr<TItemLabel> m_label;

private:
    QPointer<TPresenterWindow> m_ownerPresenter;
    QPointer<xViewWidgetBase> m_view;
    std::function<void()> m_storedFunction;
};
