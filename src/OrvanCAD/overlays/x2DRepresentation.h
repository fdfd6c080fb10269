// x2DRepresentation: one CAD object drawn in one CAD slice view (an xMPRViewWidget or an
// xDentalCurveViewWidget): where the slice meets a mesh, its section line; where it meets
// a volume label, the label's contour and, by display kind, a coloured slice of the label
// (kinds 1 and 3) or a filled section (kinds 2 and 4; kinds 3 and 4 show no outline).
//
// The section is computed in 3D in the object's own coordinates, then projected into the
// view's display pixels (outline and filled meshes in display coordinates, z = 0), so it
// is drawn over the slice with a constant line width. Meshes are cut by the slice plane
// (MPR views: the plane cutter and a composite geometry filter) or by the panoramic
// surface of the dental curve (curve views: vtkCutter2 with the curve's implicit
// function); labels are resliced at the plane (MPR) or resampled along the panoramic
// surface at the cursor's depth (curve views, border voxels -1 so every contour closes),
// then contoured at 0 and stripped.
//
// A mesh section is recomputed only when the slice plane moved by more than
// 2.220446049250313e-16 (or when forced), and re-projected at every camera change of its
// view. The end of the section pipeline triggers the projection.
//
// Each pipeline reads its own shallow copy of the object's mesh or image (taken on the
// calling thread when the representation is built or given the mesh again), so that
// representations of one object in different views can rebuild at the same time.
//
// Thread safety: built, updated and notified on the GUI thread; the rebuild that follows
// a change of the view's slice plane runs on the thread that marks the plane modified
// (worker threads of the volume record's task group, one per plane): it touches only this
// representation's pipeline and meshes and reads a copy of the view's camera. The
// per-point projection and the panoramic resampling are parallel loops.
#pragma once

#include "OrvanCAD/core/xEventInterfaces.h"

#include <vtkSmartPointer.h>
#include <vtkType.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class vtkActor2D;
class vtkAlgorithm;
class vtkCompositeDataGeometryFilter;
class vtkContourFilter;
class vtkCutter2;
class vtkImageData;
class vtkImageReslice;
class vtkImageSlice;
class vtkImageSliceMapper;
class vtkImageStencil;
class vtkLinearTransform;
class vtkPlane;
class vtkPolyData;
class vtkPolyDataMapper2D;
class vtkStripper;
class vtkTransform;
class x2DViewWidget;
class xCallbackCommand;
class xColorTransferFunction;
class xContourTriangulator;
class xDentalCurveFunction;
class xImageResliceMapper;
class xInputMode;
class xPolyData;

namespace orvan {
class vtkPlaneCutter;
class vtkStaticPointLocator2D;

// In namespace orvan: the mesh labels' slice outline of the CAD core carries the same
// class name, and both libraries share one process.
class x2DRepresentation : public IxActiveCameraEvent
{
public:
    // The section of a mesh (object coordinates; transform: object to world, inverse:
    // world to object; neither owned).
    x2DRepresentation(x2DViewWidget *view, vtkPolyData *mesh, vtkTransform *transform, vtkLinearTransform *inverse);
    // The contour of a volume label (display kind 1 to 4).
    x2DRepresentation(x2DViewWidget *view, vtkImageData *label, vtkTransform *transform, vtkLinearTransform *inverse,
                      int displayKind);
    ~x2DRepresentation() override;
    x2DRepresentation(const x2DRepresentation &) = delete;
    x2DRepresentation &operator=(const x2DRepresentation &) = delete;

    // kind 0: add the props on the layer (0 main, 1 overlay) and rebuild; 1: rebuild; 2:
    // add and rebuild only when a prop was newly added; 3: remove the props. Answers
    // whether a prop was newly added.
    bool Update(int kind, int layer);
    void SetVisible(bool visible);
    bool IsVisible() const;
    // Outline colour and opacity; filled section and lookup table at min(a, opacity), a =
    // 0.1 (kinds 1, 2), 0.4 (kinds 3, 4), 0.25 (meshes).
    void SetColors(const float color[4], double opacity);
    // Value-dependent label colours (RGBA bytes, one per value); needs a lookup table.
    void SetColorTable(const std::vector<double> &values, const std::vector<std::array<std::uint8_t, 4>> &colors);
    // Meshes: 0 normal (the mesh is handed again and cut now), 1 keep the cutter's
    // acceleration structure (the mesh does not change), 2 suspend the cut (the mesh is
    // being edited). Labels: any mode rebuilds.
    void SetUpdateMode(int mode);
    int GetUpdateMode() const { return m_updateMode; }

    // Recomputes the section (forced: even when the plane did not move).
    void Rebuild(bool force);
    // Re-projects the section into the view's display.
    void Project();

    void OnActiveCameraChanged(IxActiveCameraEvent *sender, xViewWidget *view) override;

    // The outline point nearest to the display point (-1 for an empty outline).
    vtkIdType FindClosestOutlinePoint(double x, double y);
    // The 3D section (geometry filter, cutter or stripper output).
    vtkPolyData *GetSectionOutput() const;

    // Section to world coordinates: the reslice-axes transform of MPR label sections, else
    // the object transform; null for the panoramic label image, already in view coordinates.
    vtkLinearTransform *GetSectionTransform() const;
    int GetDisplayKind() const { return m_displayKind; }
    vtkPolyData *GetOutline() const;
    vtkPolyData *GetFilled() const;
    vtkActor2D *GetOutlineActor() const { return m_outlineActor; }
    vtkActor2D *GetFilledActor() const { return m_filledActor; }
    vtkImageSlice *GetColoredSlice() const { return m_slice; }
    xColorTransferFunction *GetLookupTable() const { return m_lookupTable; }
    // How often the section pipeline ran (plane moves that changed nothing do not count).
    int GetRebuildCount() const { return m_rebuilds.load(); }

private:
    void CommonSetUp();
    bool InCurveView() const;
    bool MayRebuild(bool force) const;
    // The cache test of the MPR views: true when the plane did not move.
    bool PlaneUnchanged(vtkPlane *plane);
    void RebuildMesh(bool force);
    void RebuildLabel(bool force);
    void ResamplePanoramicLabel();
    void HandMeshAgain();

    x2DViewWidget *m_view;
    xInputMode *m_inputMode = nullptr;
    vtkTransform *m_transform;
    vtkLinearTransform *m_inverse;
    int m_updateMode = 0;
    int m_displayKind = 0;
    std::atomic<int> m_rebuilds{0};

    vtkSmartPointer<xPolyData> m_outline;
    vtkSmartPointer<vtkPolyDataMapper2D> m_outlineMapper;
    vtkSmartPointer<vtkActor2D> m_outlineActor;
    vtkSmartPointer<xCallbackCommand> m_pipelineEnd;
    vtkSmartPointer<orvan::vtkStaticPointLocator2D> m_locator;
    vtkAlgorithm *m_pipelineLast = nullptr;

    double m_cachedNormal[3] = {0, 0, 0};
    double m_cachedOrigin[3] = {0, 0, 0};
    bool m_normalValid = false;
    bool m_originValid = false;

    // Mesh variant.
    vtkPolyData *m_mesh = nullptr;
    vtkSmartPointer<vtkPolyData> m_meshCopy;
    vtkSmartPointer<orvan::vtkPlaneCutter> m_planeCutter;
    vtkSmartPointer<vtkCompositeDataGeometryFilter> m_geometry;
    vtkSmartPointer<xDentalCurveFunction> m_curveFunction;
    vtkSmartPointer<vtkCutter2> m_curveCutter;

    // Label variant.
    vtkImageData *m_label = nullptr;
    vtkSmartPointer<vtkImageData> m_labelCopy;
    vtkSmartPointer<vtkContourFilter> m_contour;
    vtkSmartPointer<vtkStripper> m_stripper;
    vtkSmartPointer<vtkImageReslice> m_reslice;
    vtkSmartPointer<vtkImageStencil> m_stencil;
    vtkSmartPointer<vtkTransform> m_resliceAxes;
    vtkSmartPointer<vtkImageData> m_panoramicLabel;
    vtkSmartPointer<xColorTransferFunction> m_lookupTable;
    vtkSmartPointer<vtkImageSlice> m_slice;
    vtkSmartPointer<xImageResliceMapper> m_sliceMapper;
    vtkSmartPointer<vtkImageSliceMapper> m_panoramicSliceMapper;
    vtkSmartPointer<xContourTriangulator> m_triangulator;
    vtkSmartPointer<xPolyData> m_filled;
    vtkSmartPointer<vtkPolyDataMapper2D> m_filledMapper;
    vtkSmartPointer<vtkActor2D> m_filledActor;
};

} // namespace orvan
