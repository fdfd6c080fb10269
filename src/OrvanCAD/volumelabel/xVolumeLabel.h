// xVolumeLabel: the volume object of the CAD document: a voxel image whose values describe
// a solid by their sign (positive inside, or negative inside with the flip-intensities
// flag), shown in the 3D views as its level-0 iso-surface and in every 2D view as the cut
// of the voxels at the view's slice (one x2DRepresentation per view, drawn by fill type).
//
// Members: the volume image (never replaced: readers and operations change it in place),
// the mask image that bounds later edits (ApplyMask), a work image kept at the volume's
// point count for operations that read a copy while writing the volume, a seam mark image
// that exists only during a series of cylinder strokes, the iso-surface filter, the cap
// value, the impression shapes (shared with undo records), the thickness display state,
// the fill type and three flags. Saved as the element "VolumeLabel" with both images as
// data-set blobs of the project data.
//
// The voxel kernels (mask, threshold, cylinder strokes, offset regions, picking) are
// written once over the voxel type and dispatched on the volume's scalar type; another
// scalar type, an empty volume or a point outside the grid returns without change. They
// neither mark the image modified nor record undo: callers follow an edit with
// UpdateVolume and record their own undo data (xVolumeLabelUndo.h).
//
// The surface keeps a point array "OffsetRegions" (one byte per surface point) over every
// rebuild: zeros for a new surface, the previous marks while the point count is unchanged.
//
// Thread safety: a label belongs to the GUI thread (or to the job that builds it, until it
// is handed over). Kernels run parallel loops inside one call; the label has no lock.
#pragma once

#include "OrvanCAD/core/xVisualObject.h"

#include <vtkColorTransferFunction.h>
#include <vtkFlyingEdges3D.h>
#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace orvan {
class x2DRepresentation;
} // namespace orvan
class xImpressionShape;
class vtkDataArray;
class vtkPolyData;
class vtkTransform;
class xViewWidget;

// Modes of the volume brush (values as the brush tool passes them; any other value
// leaves the voxels as they are).
enum class xVolumeBrushMode : int {
    Smooth = 0,            // smoothing inside the dab's sphere, strongest at the centre
    Add = 1,               // smoothing plus an increment; never lowers a voxel
    Remove = 2,            // smoothing minus an increment; never raises a voxel
    Fill = 3,              // smoothing that never lowers a voxel, twice the passes
    RegionOnly = 4,        // dirty extent only
    Paint = 5,             // union with the dab's sphere, then its surface band smoothed
    Erase = 6,             // the sphere subtracted, then its surface band smoothed
    Paint2D = 7,           // raised in a disc of the view plane's slab
    Erase2D = 8,           // lowered in that disc
    Scrape = 9,            // flat-bottomed cylindrical cut along the direction
    Threshold2D = 10,      // the disc follows the CT's threshold window
    Threshold2DAdd = 11,   // material only on one side of the window
    Threshold2DRemove = 12 // removal only on one side of the window
};

class xVolumeLabel : public xVisualObject
{
public:
    // Fill types as the 2D representations draw them: 0 contour lines, 1 value slice with
    // lines, 2 filled cut with lines, 3 value slice alone, 4 filled cut alone.
    xVolumeLabel(const QString &name, int objectType, int id, int renderBits);
    // A copy of source's voxels, mask, flags, fill type and thickness settings under a new
    // id; the cap value starts at -1 and the copy has no impression shapes.
    xVolumeLabel(const xVolumeLabel &source, int id);
    // The loading form: every member at its initial value.
    xVolumeLabel();
    ~xVolumeLabel() override;
    xVolumeLabel &operator=(const xVolumeLabel &) = delete;

    QString GetElementName() const override { return QStringLiteral("VolumeLabel"); }
    xVolumeLabel *AsVolumeLabel() override { return this; }
    const xVolumeLabel *AsVolumeLabel() const override { return this; }
    std::shared_ptr<xVisualObject> Duplicate(int id) const override;

    // ---- images and settings
    vtkImageData *GetImageData() const { return m_volume; }
    vtkImageData *GetMaskData() const { return m_mask; }
    vtkImageData *GetWorkImage() const { return m_work; }
    vtkImageData *GetSeamMarks() const { return m_seamMarks; }
    vtkFlyingEdges3D *GetIsoSurfaceFilter() const { return m_isoSurface; }
    vtkColorTransferFunction *GetThicknessColors() const { return m_thicknessColors; }
    int GetFillType() const { return m_fillType; }
    // A new type drops every 2D representation; the views rebuild them when they render.
    void SetFillType(int type);
    bool IsObtainedByThreshold() const { return m_obtainedByThreshold; }
    void SetObtainedByThreshold(bool on) { m_obtainedByThreshold = on; }
    bool IsEnableVolumeMask() const { return m_enableVolumeMask; }
    void SetEnableVolumeMask(bool on) { m_enableVolumeMask = on; }
    bool IsFlipIntensities() const { return m_flipIntensities; }
    void SetFlipIntensities(bool on) { m_flipIntensities = on; }
    double GetCapValue() const { return m_capValue; }
    void SetCapValue(double value) { m_capValue = value; }
    double GetMaxRange() const { return m_maxRange; }
    void SetMaxRange(double range) { m_maxRange = range; }
    bool IsShowThickness() const { return m_showThickness; }
    // The object thicknesses are measured to while it is alive, else null.
    xVisualObject *GetThicknessReference() const;
    // Largest of the volume's three spacings.
    double GetMaxSpacing() const;

    // Box changed by the last brush dab: voxel indices (x min, x max, ...) and the same box
    // in the label frame.
    int DirtyExtent[6] = {0, 0, 0, 0, 0, 0};
    double DirtyBounds[6] = {0, 0, 0, 0, 0, 0};

    // ---- work and mask images
    // Gives the work image the volume's geometry and scalar type when its point count or
    // scalar type differs (values undefined); an empty volume gives an empty work image.
    void UpdateWorkImage();
    // UpdateWorkImage, then a copy of the volume's voxels.
    void SyncWorkImage();
    // A new mask allocated like the volume (values undefined).
    void ResetMaskData();
    // The mask becomes volume - value (converted to the voxel type); then UpdateWorkImage.
    void CreateThresholdImage(double value);
    static void ShiftIntoMask(vtkImageData *volume, vtkImageData *mask, double value);
    // With the mask enabled, bounds the volume by the mask near and beyond its zero level
    // (MaskVoxels with s = -1 when flipped, else +1, and R = 2 * largest spacing). Does
    // nothing unless the mask has the volume's scalar type and voxel count.
    void ApplyMask();
    // Where s * mask < R: volume = s * min(s * volume, s * mask), the mask's value on ties
    // and for a NaN volume value.
    static void MaskVoxels(vtkImageData *volume, vtkImageData *mask, double sign, double range);

    // ---- surface
    // After a voxel change: re-extracts the iso-surface and, with refresh2D, rebuilds the
    // 2D representations, drops the cached images and sends change code 9.
    void UpdateVolume(bool refresh2D);
    // Makes mesh the label's surface (the filter writes into it from now on); the previous
    // surface is placed in the holder.
    void SetSurfaceMesh(vtkSmartPointer<vtkPolyData> &holder);
    // Adds the zero-filled "OffsetRegions" array when the surface lacks one of its length.
    void EnsureOffsetRegions();

    // ---- impression shapes
    const std::vector<std::shared_ptr<xImpressionShape>> &GetImpressionShapes() const { return m_shapes; }
    std::vector<std::shared_ptr<xImpressionShape>> &ImpressionShapes() { return m_shapes; }
    // n, then each shape's 16 matrix values row by row; empty without shapes.
    void GetImpressionMatrices(std::vector<double> &out) const;
    // The reverse. An empty vector changes nothing; a vector whose count is negative, not a
    // number or not matched by 16 values per shape is refused (false, shapes unchanged).
    bool SetImpressionMatrices(const std::vector<double> &in);
    // Cuts every shape out of mesh (difference), moving the shape into the label frame
    // first when meshInLabelFrame is set.
    void SubtractImpressionShapes(vtkPolyData *mesh, bool meshInLabelFrame, bool flag);

    // ---- display
    void SetVisible(bool visible, bool rerender = false, void *sender = nullptr) override;
    void SetPickable(bool pickable, bool rerender = false) override;
    void SetColor(const Color &color, bool rerender = false) override;
    void SetOpacity(double opacity, bool rerender = false, void *sender = nullptr) override;
    void SetComputeContacts(bool on, bool rerender = false) override;
    void SetRenderOverlay(bool on) override;
    void SetTransformMatrix(vtkMatrix4x4 *matrix) override;
    void RemoveFromViews() override;
    PickRecord PickPoint(const void *viewKey, int x, int y) const override;
    // The volume's bounds in world coordinates: all eight corners transformed.
    void GetBounds(double bounds[6]) const override;
    void GetBounds(float bounds[6]) const override;
    void UpdateRenderProperty(xViewWidget *view, int mode) override { UpdateRender(view, mode); }
    void UpdateRender(xViewWidget *view, int mode);
    // Marks the volume modified and refreshes the view's representation (every one for a
    // null view).
    void RefreshView(xViewWidget *view);
    // Refreshes every representation; with notify drops the cached images and sends change
    // code 9 while the label is in the document.
    void RefreshRepresentations(bool notify);
    orvan::x2DRepresentation *Get2DRepresentation(xViewWidget *view) const;
    // Drops every 2D representation (they read the voxel array they were built on: after
    // the volume was reallocated the views build new ones when they render).
    void DeleteRepresentations();
    std::size_t Get2DRepresentationCount() const { return m_representations.size(); }

    // ---- persistence
    bool Read(const QDomElement &element, xLoadProject *context) override;
    QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *context) override;
    void PostRead(xLoadProject *context) override;

    // ---- cylinder strokes (positions and directions in world coordinates)
    // carve removes a cylinder reaching back from position against direction (voxels only
    // lowered); build adds one of the given height along direction (voxels only raised),
    // each column stopping at the solid (volumeStop) or near the mask's zero level.
    void ApplyCylinder(const double position[3], const double direction[3], double diameter, double height,
                       double angle, bool carve, bool volumeStop);
    void ResetSeamMarks();
    void SmoothSeams(int smoothingRadius, int growthRadius);

    // ---- offset regions (world point, radius in mm): marks 1, 0 and 2
    void PaintOffsetRegion(const double point[3], double radius, int mark);
    void AddOffsetRegion(const double point[3], double radius) { PaintOffsetRegion(point, radius, 1); }
    void RemoveOffsetRegion(const double point[3], double radius) { PaintOffsetRegion(point, radius, 0); }
    void AddSecondOffsetRegion(const double point[3], double radius) { PaintOffsetRegion(point, radius, 2); }

    // ---- normal and section queries
    // At the voxel nearest the point: the unit direction of fastest decrease of the values
    // (3D Sobel on voxel indices, spacing not applied), in world coordinates with world
    // set. A point outside the grid, a grid of fewer than three voxels on an axis or
    // another scalar type leaves the normal as it was. The float form works in single
    // precision; both only read the label.
    void GetNormalAtPoint(const double point[3], double normal[3], bool world) const;
    void GetNormalAtPoint(const float point[3], float normal[3], bool world) const;
    // The cut of the level-0 surface by the plane through the world point perpendicular to
    // the world direction, reduced to the line nearest the point, in world coordinates.
    void GetSectionCurve(vtkPolyData *output, const double point[3], const double direction[3]) const;
    void GetSectionCurve(vtkPolyData *output, const double point[3], const float direction[3]) const;
    void GetSectionCurve(vtkPolyData *output, const float point[3], const double direction[3]) const;
    void GetSectionCurve(vtkPolyData *output, const float point[3], const float direction[3]) const;

    // ---- impressions and brush (xVolumeLabelImpressions.cpp, xVolumeLabelBrush.cpp)
    // Cuts the cylinder (slot: elliptic cylinder, semi-axes radius along the pose's x and
    // radius / 2 across) of the given depth centred on the pose origin along its z axis out
    // of the solid, within a band around it and never within three voxels of a face; with
    // smooth the seam where it meets the old surface is averaged. A centre outside the
    // grid or a volume of 2^31 voxels or more changes nothing.
    void AddImpression(vtkTransform *pose, double radius, double depth, bool slot, bool smooth);
    // Voxel index box (x min, x max, ...) a brush of the radius at the world point covers,
    // cut at the faces; false, extent unwritten, for a point outside the grid.
    bool GetBrushExtent(const double point[3], double radius, int extent[6]) const;
    // One dab of the brush: see xVolumeBrushMode. direction may be null for the modes that
    // do not need it (Scrape and the slice modes do nothing without one). Records the
    // reach box in DirtyExtent/DirtyBounds unless the point lies outside the volume.
    void ApplyBrush(const double point[3], const double *direction, double size, double strength, int mode);
    void ApplyBrush(const double point[3], const double *direction, double size, double strength,
                    xVolumeBrushMode mode)
    {
        ApplyBrush(point, direction, size, strength, static_cast<int>(mode));
    }
    void MarkBrushRegion(const double point[3], double size, double strength)
    {
        ApplyBrush(point, nullptr, size, strength, 4);
    }
    void SmoothBrush(const double point[3], double size, double strength) { ApplyBrush(point, nullptr, size, strength, 0); }

    // ---- surface refresh and thickness (xVolumeLabelSurface.cpp)
    // The level-0 surface of the voxels inside the inclusive index extent, in the label
    // frame, written into output (the label's surface is not touched).
    void ExtractSurfaceRegion(vtkPolyData *output, const int extent[6]);
    void ExtractDirtySurface(vtkPolyData *output) { ExtractSurfaceRegion(output, DirtyExtent); }
    // Drops "Thickness" and collapses to (0, 0, 0) every triangle with a corner strictly
    // inside the box shrunk by 1e-4; counts stay the same. Triangle meshes only: a mesh
    // with other cells is left as it is.
    static void CutMeshRegion(vtkPolyData *mesh, const double box[6]);
    void CutSurfaceRegion(const double box[6]) { CutMeshRegion(GetMesh(), box); }
    // Colours the surface by its distance to the reference mesh label (red at the smallest
    // distance, blue from smallest + maxRange on). The reference is held weakly through the
    // document: when it leaves the document the map is dropped at the next update.
    void ShowThickness(xVisualObject *reference, bool show, double maxRange);
    void UpdateThickness();

    // ---- milling anticipation (xVolumeLabelMilling.cpp)
    // For a label whose solid is where the values are negative: cuts the milling tool
    // (ball, or flat with the roundness) placed along the surface's concave creases and the
    // extra lines out of the solid (value = max(value, -tool distance)), then smooths the
    // changed voxels in fillPasses passes. The work image is overwritten; the caller
    // updates the volume afterwards.
    void AnticipateMilling(float diameter, float roundness, float offset, bool flatTool, int fillPasses,
                           vtkPolyData *surface, float clearance, vtkPolyData *extraLines, vtkDataArray *pointMask);

    // ---- picking
    // True when the visible label's volume holds the world point (and, with solidOnly, the
    // voxel there is inside the solid); value receives the raw voxel value.
    bool PickValue(double point[3], double &value, bool solidOnly) const;

private:
    void InitPipeline();
    void RefreshAll();

    vtkSmartPointer<vtkImageData> m_volume, m_mask, m_work, m_seamMarks;
    vtkSmartPointer<vtkColorTransferFunction> m_thicknessColors;
    vtkSmartPointer<vtkFlyingEdges3D> m_isoSurface;
    double m_capValue = -1.0;
    std::vector<std::shared_ptr<xImpressionShape>> m_shapes;
    bool m_showThickness = false;
    double m_maxRange = 0.0;
    std::weak_ptr<xVisualObject> m_thicknessReference;
    int m_fillType = 0;
    bool m_flipIntensities = false;
    bool m_enableVolumeMask = true;
    bool m_obtainedByThreshold = false;
    std::unordered_map<xViewWidget *, std::unique_ptr<orvan::x2DRepresentation>> m_representations;
};

Q_DECLARE_METATYPE(xVolumeLabel *)
