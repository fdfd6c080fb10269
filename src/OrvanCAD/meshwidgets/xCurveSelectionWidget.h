// xCurveSelectionWidget ("Curve Selection"): lets the user choose which of a set of curves
// drawn in the 3D view take part in the owner's next step. Hovering a curve paints it in
// the hover colour, a left click toggles its selection flag, the panel's "Select All" and
// "Select None" set every flag. A curve that lies behind the surface under the pointer is
// neither highlighted nor toggled. The geometry is never changed: the result is the flag
// left on each representation. "Exit" is left for the owner to bind.
//
// The curves are made pickable while the widget lives and get their former pickability
// back when it is destroyed. The owner keeps the curves alive longer than the widget.
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/core/xWidget.h"

#include <array>
#include <memory>
#include <vector>

class x3DMeshRepresentation;
class xCurveSelectionParams;
class xPicker;

class xCurveSelectionWidget : public xWidget
{
public:
    using Colour = std::array<float, 4>;

    xCurveSelectionWidget(std::vector<x3DMeshRepresentation *> *curves, const Colour &selectedColour,
                          const Colour &unselectedColour, const Colour &hoverColour);
    ~xCurveSelectionWidget() override;

    QString GetName() const override { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    std::vector<xParamsListEntry> GetParams() const override;
    xCurveSelectionParams *GetSelectionParams() const { return m_params.get(); }
    int GetHovered() const { return m_hovered; }

    bool OnMouseMove(int x, int y, int modifiers, xViewWidget *view) override;
    bool OnLeftButtonDown(int x, int y, int modifiers, xViewWidget *view) override;
    bool OnLeftButtonUp(int x, int y, int modifiers, xViewWidget *view) override;

    void SelectAll();
    void SelectNone();

private:
    void Paint(int index, const Colour &colour);
    void PaintState(int index);

    std::vector<x3DMeshRepresentation *> *m_curves;
    std::unique_ptr<xPicker> m_picker;
    std::unique_ptr<xCurveSelectionParams> m_params;
    std::vector<bool> m_savedPickable;
    int m_hovered = -1;
    Colour m_hoverColour, m_selectedColour, m_unselectedColour;
    QString m_name;
};
