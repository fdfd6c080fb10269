// xMeasurementWidget: one measurement in the CAD views (polyline, ruler, angle, distance,
// annotation, rectangle or circle area; see TCADObjectType). Points are placed by left
// presses and drags, a preview point follows the pointer while placing, and a complete
// measurement lets the user drag its points and its main label.
//
// Display: all views share one points data (placed points plus the preview point, one
// polyline through them), one shape data (ruler ticks, angle arcs, area outlines) and
// one leader source; each view in which the measurement is shown (its view set, entered
// by a render update of mode 0) has its own glyph scale array, mappers, actors and main
// label in its overlay layer. Glyphs keep their size on screen: every update rescales
// them per view. Angle and length labels of polylines and angles are rebuilt for the view
// updated last.
//
// Rectangles and circles are drawn in the plane of the view updated last: the rectangle
// spans the two points along the camera's right and up directions, the circle is centred
// on the first point and passes through the second; the label shows the area of the
// shape drawn. An annotation asks for its text through the host's text service when the
// press that placed its second point is released.
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/core/xWidget.h"

#include <vtkSmartPointer.h>

#include <QString>

#include <array>
#include <map>
#include <vector>

class vtkActor;
class vtkConeSource;
class vtkFloatArray;
class vtkGlyph3DMapper;
class vtkLineSource;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkSphereSource;
class vtkTextActor;
class vtkUnsignedCharArray;
class xObject;

class xMeasurementWidget : public xWidget, public IxActiveCameraEvent
{
public:
    // Process-wide constants of the measurements.
    static constexpr double kGlyphSize = 1.0;
    static constexpr int kGlyphResolution = 50;
    static constexpr double kPixelUnit = 10.0;
    static constexpr int kFontSize = 14;
    static constexpr int kArcPoints = 50;
    static constexpr int kLeaderResolution = 100;
    // A point is under the pointer within this squared pixel distance (not scaled by the
    // device pixel ratio).
    static constexpr double kHoverRadius2 = kPixelUnit * 1.25 * kPixelUnit;
    static const std::array<unsigned char, 4> kPointColor;
    static const std::array<unsigned char, 4> kHighlightColor;

    // argument's "Type" gives the measurement type (0 when missing or not numeric).
    explicit xMeasurementWidget(xObject *argument);
    ~xMeasurementWidget() override;

    bool IsComplete() const { return m_count == m_capacity; }
    // Ends placing: the capacity becomes the points placed.
    void Finish();
    void UpdateAll();

    int GetType() const { return m_type; }
    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    const QString &GetText() const { return m_text; }
    int GetSelected() const { return m_selected; }
    bool IsPreviewActive() const { return m_previewActive; }
    bool IsLabelHovered() const { return m_labelHovered; }
    std::array<double, 3> GetPoint(int index) const { return m_points.at(index); }
    std::array<double, 3> GetAnchor() const { return m_anchor; }

    // Display objects (for the views and their checks).
    vtkPolyData *GetPointsData() const { return m_pointsData; }
    vtkPolyData *GetShapeData() const { return m_shapeData; }
    vtkLineSource *GetLeaderSource() const { return m_leader; }
    bool IsShownIn(xViewWidget *view) const { return FindView(view) != nullptr; }
    vtkTextActor *GetMainLabel(xViewWidget *view) const;
    vtkActor *GetGlyphActor(xViewWidget *view) const;
    vtkActor *GetLineActor(xViewWidget *view) const;
    vtkActor *GetShapeActor(xViewWidget *view) const;
    vtkActor *GetLeaderActor(xViewWidget *view) const;
    vtkFloatArray *GetScaleArray(xViewWidget *view) const;
    // Angle label of inner vertex k and length label of segment k in view (null when none).
    vtkTextActor *GetAngleLabel(int k, xViewWidget *view) const { return FindLabel(m_angleLabels, k, view); }
    vtkTextActor *GetLengthLabel(int k, xViewWidget *view) const { return FindLabel(m_lengthLabels, k, view); }
    int GetAngleLabelCount() const { return int(m_angleLabels.size()); }
    int GetLengthLabelCount() const { return int(m_lengthLabels.size()); }

    // Whether display position (x, y) lies on the view's main label.
    bool HitMainLabel(int x, int y, xViewWidget *view) const;

    // xWidget
    bool OnMouseMove(int x, int y, int modifiers, xViewWidget *view) override;
    bool OnLeftButtonDown(int x, int y, int modifiers, xViewWidget *view) override;
    bool OnLeftButtonUp(int x, int y, int modifiers, xViewWidget *view) override;
    bool OnRightButtonUp(int x, int y, int modifiers, xViewWidget *view) override;
    // Mode 0 gives a view its props, 2 refreshes them, 3 takes them away.
    void UpdateRenderProperty(xViewWidget *view, int renderMode) override;
    // IxActiveCameraEvent
    void OnActiveCameraChanged(IxActiveCameraEvent *sender, xViewWidget *view) override;

private:
    struct ViewProps {
        vtkSmartPointer<vtkFloatArray> scales;
        vtkSmartPointer<vtkGlyph3DMapper> glyphMapper;
        vtkSmartPointer<vtkActor> glyphActor;
        vtkSmartPointer<vtkPolyDataMapper> lineMapper;
        vtkSmartPointer<vtkActor> lineActor;
        vtkSmartPointer<vtkPolyDataMapper> shapeMapper;
        vtkSmartPointer<vtkActor> shapeActor;
        vtkSmartPointer<vtkTextActor> mainLabel;
        vtkSmartPointer<vtkPolyDataMapper> leaderMapper;
        vtkSmartPointer<vtkActor> leaderActor;
    };
    using LabelMap = std::map<int, std::map<xViewWidget *, vtkSmartPointer<vtkTextActor>>>;

    static vtkTextActor *FindLabel(const LabelMap &labels, int k, xViewWidget *view);
    template <class T> T *ViewMember(xViewWidget *view, vtkSmartPointer<T> ViewProps::*member) const;
    bool HasArrows() const;
    bool HasShape() const;
    ViewProps *FindView(xViewWidget *view);
    const ViewProps *FindView(xViewWidget *view) const;
    // Points shown: the placed ones plus the preview point.
    int ShownCount() const { return m_count + (m_previewActive ? 1 : 0); }

    // Interaction (xMeasurementWidget.cpp).
    void PickPoint(xViewWidget *view, int x, int y, double point[3]) const;
    void ProjectOnSlicePlane(xViewWidget *view, double point[3]) const;
    bool UpdatePreviewPoint(int x, int y, xViewWidget *view);
    bool Hover(int x, int y, xViewWidget *view);
    void SetPointColor(int index, const std::array<unsigned char, 4> &color);
    void AskAnnotationText();

    // Display (xMeasurementDisplay.cpp).
    void BuildDisplayObjects();
    void CreateViewProps(xViewWidget *view);
    void RemoveViewProps(xViewWidget *view);
    void RebuildPoints();
    void UpdateViewVisibility(xViewWidget *view);
    void UpdateGlyphScales(xViewWidget *view);
    void UpdateShapeAndText(xViewWidget *view);
    void UpdateAreaShape(xViewWidget *view);
    void UpdateViews();

    // Labels (xMeasurementLabels.cpp).
    void UpdateMainLabel(xViewWidget *view);
    void ClearVertexLabels();
    void BuildVertexLabels(int n, xViewWidget *view);
    void ClearLabels(LabelMap &labels);
    vtkSmartPointer<vtkTextActor> NewLabel() const;

    vtkSmartPointer<vtkPolyData> m_pointsData;
    vtkSmartPointer<vtkUnsignedCharArray> m_colors;
    vtkSmartPointer<vtkSphereSource> m_sphere;
    vtkSmartPointer<vtkConeSource> m_cone;
    vtkSmartPointer<vtkFloatArray> m_direction;
    vtkSmartPointer<vtkUnsignedCharArray> m_source;
    vtkSmartPointer<vtkPolyData> m_shapeData;
    vtkSmartPointer<vtkLineSource> m_leader;
    std::vector<std::pair<xViewWidget *, ViewProps>> m_views; // the view set, in entry order
    LabelMap m_angleLabels;
    LabelMap m_lengthLabels;

    int m_capacity = 2;
    int m_count = 0;
    std::vector<std::array<double, 3>> m_points;
    std::array<double, 3> m_anchor{{0, 0, 0}};
    int m_type = 0;
    QString m_text;
    int m_selected = -1;
    bool m_labelHovered = false;
    bool m_dragStarted = false;
    bool m_previewActive = false;
    bool m_annotationPending = false;
    std::array<double, 3> m_lastDrag{{0, 0, 0}};
};
