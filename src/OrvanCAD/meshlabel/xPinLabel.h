// xPinLabel: the CAD document's object for a planned implant (type 22) or pin (type 33)
// while a surgical guide is designed. It shows the implant's or pin's mesh, keeps its axis
// (a point and a unit direction in the CAD frame) and the diameters the sleeve supports
// are built from, and carries attached objects that follow its pickability, lock, contact
// display, overlay mode, transform, selection and view updates.
//
// It has no search structures and no record of its own: the base writes the visual-object
// children, and the guide loading creates pin labels anew from the planning.
//
// Thread safety: GUI thread.
#pragma once

#include "OrvanCAD/core/x2DRepresentation.h"
#include "OrvanCAD/core/xVisualObject.h"

#include <memory>
#include <vector>

class xViewWidget;

class xPinLabel : public xVisualObject
{
public:
    // Copies mesh's points and polygons into the label's own mesh (mesh may be null).
    xPinLabel(const QString &name, int type, int id, vtkPolyData *mesh, int renderFlags = 3);
    ~xPinLabel() override;

    QString GetElementName() const override { return QStringLiteral("PinLabel"); }

    double *GetPosition() { return m_position; }
    double *GetDirection() { return m_direction; }
    double GetSupportDiameter() const { return m_supportDiameter; }
    void SetSupportDiameter(double diameter) { m_supportDiameter = diameter; }
    double GetDiameter() const { return m_diameter; }
    void SetDiameter(double diameter) { m_diameter = diameter; }
    int IsPin() const { return m_isPin; }
    void SetIsPin(int pin) { m_isPin = pin; }
    std::vector<std::shared_ptr<xVisualObject>> &GetAttachedObjects() { return m_attached; }

    void SetVisible(bool visible, bool rerender = false, void *sender = nullptr) override;
    void SetPickable(bool pickable, bool rerender = false) override;
    void SetColor(const Color &color, bool rerender = false) override;
    void SetOpacity(double opacity, bool rerender = false, void *sender = nullptr) override;
    void SetLocked(bool locked, bool rerender = false) override;
    void SetComputeContacts(bool on, bool rerender = false) override;
    void SetRenderOverlay(bool on) override;
    void SetTransformMatrix(vtkMatrix4x4 *matrix) override { SetMatrix(matrix); }
    void SetSelected(bool selected) override;
    void RemoveFromViews() override { DetachFromViews(); }
    void UpdateRenderProperty(xViewWidget *view, int mode) override { UpdateRender(view, mode); }

    void SetMatrix(vtkMatrix4x4 *matrix);
    void DetachFromViews();
    void OnSelect(bool selected);
    // As the mesh label's, but the actor is added with render value 0 and mode 3 leaves it
    // in the view; then each attached object gets the same call.
    void UpdateRender(xViewWidget *view, int mode);
    x2DRepresentation *Get2DRepresentation(xViewWidget *view) const { return m_representations.Find(view); }

    // The pin label of a planned pin (type 33) or implant (22) as the guide design loads
    // it: render flags 3, the axis (direction normalised), the diameter 2 x radius and the
    // sleeve-support diameter of the "Guides" settings ("PIN_SLEEVE_SUPPORT_DIAMETER",
    // default 5, or "IMPLANT_SLEEVE_SUPPORT_DIAMETER", default 10).
    static std::shared_ptr<xPinLabel> CreatePlanned(const QString &name, int id, vtkPolyData *mesh, bool pin,
                                                    const double position[3], const double direction[3],
                                                    double radius);

    // Grows the six margins (x-, x+, y-, y+, z-, z+) of a volume around mesh (in the frame
    // of frameObject) so that it holds the sleeve-support cube of every pin label of the
    // document.
    static void ExtendMarginsToPins(vtkPolyData *mesh, xVisualObject *frameObject, float margins[6]);

private:
    std::vector<std::shared_ptr<xVisualObject>> m_attached;
    double m_position[3] = {0, 0, 0};
    double m_direction[3] = {0, 0, 1};
    double m_supportDiameter = 0;
    double m_diameter = 0;
    int m_isPin = 0;
    x2DRepresentations m_representations;
};
