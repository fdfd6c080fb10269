// TPolyObjectVTK: the visible geometry of a planning scene object. One actor for the 3D
// view, with its pose (position, orientation, the matrix and its inverse kept as two
// transforms), colour, opacity, visibility and pickability; the object's sections in view
// planes and slabs through a cache of seven entries; thumbnails through a cache of seven
// entries; the contact tests between two objects in their poses (an OBB-tree test and an
// exact triangle test over mesh trees, both trees built once per mesh and kept); and a cell
// locator for picking in the 3D view. Subclasses feed the mapper with their mesh pipeline.
//
// Sections: a thin cut (thickness 0) is the mesh cut by the plane, a slab the part of the
// mesh between the two planes at half the thickness on either side; both are computed in
// the object's own frame (the plane brought there by the inverse pose) and returned in
// world coordinates. A cached section serves every plane with the same normal and
// thickness through a point of the cached plane. A section along a panoramic curve (the
// surface the curve sweeps along the volume's z axis) takes at most one cache entry,
// keyed by the curve and the object's pose, while plane sections rotate around it.
//
// GUI thread only.
#pragma once

#include "OrvanView/objects/vtk/xPoseActor.h"
#include "OrvanView/scene/TUndoObject.h"

#include <QByteArray>
#include <QColor>
#include <QImage>

#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include <QHash>

#include <array>
#include <memory>
#include <vector>

class vtkActor;
class vtkAlgorithm;
class vtkFlyingEdges3D;
class vtkImageData;
class vtkImageInterpolator;
class vtkDoubleArray;
class vtkPolyDataNormals;
class vtkClipPolyData;
class vtkCellLocator;
class vtkCellPicker;
class vtkCutter2;
class vtkOBBTree;
struct xMeshTree;
class vtkPlane;
class vtkPolyData;
class vtkPolyDataAlgorithm;
class vtkPolyDataMapper;
class vtkTransform;
class vtkTransformPolyDataFilter;
class TItemRepresentation;
class xViewWidgetBase;

class TPolyObjectVTK : public TUndoObject
{
    Q_OBJECT
public:
    static constexpr int kCacheSize = 7;

    TPolyObjectVTK();
    ~TPolyObjectVTK() override;

    // Millimetres to scene units and back through the loaded volume (unchanged without one).
    static double ToSceneUnits(double millimetres);
    static double ToMillimetres(double sceneUnits);
    // An empty mesh that still has its point array (transform filters refuse none).
    static vtkSmartPointer<vtkPolyData> NewEmptyMesh();

    // The mapper's input mesh (its pipeline updated first), null without one.
    virtual vtkPolyData *GetPolyData();
    virtual vtkPolyDataAlgorithm *GetSourceAlgorithm();
    // The object's axis and reference direction in world directions.
    virtual void GetAxes(double axis[3], double reference[3]);
    // Turns the object about its position so that axis and reference point along the
    // given directions.
    virtual void SetAxes(const double axis[3], const double reference[3]);
    // A 2D view's notice (0 shown, 1 hidden, 2 changed, 3 destroyed): the object's section
    // in that view follows; 3D views are served by the actor alone.
    virtual void OnViewWidgetEvent(xViewWidgetBase *view, int type);
    virtual void ToggleVisibility();
    virtual void SetVisible(int flag);
    virtual void SetShowInSlab(bool flag);
    // The 3D view shows only the part of the mesh between the thin slab's two planes (world
    // coordinates: the normal points from the near plane into the slab) while on is set,
    // and the whole mesh otherwise.
    void SetSlabClipping(bool on, const double normal[3], const double farOrigin[3], const double nearOrigin[3]);
    bool IsSlabClipped() const;
    // True when the object's section shows in the view.
    virtual bool IsShownInView(xViewWidgetBase *view) const;
    TItemRepresentation *GetRepresentation(xViewWidgetBase *view) const;
    virtual void SetPickable(bool flag);
    virtual void SetOpacity(double opacity);
    // Components 0..1; an actual change of colour empties the thumbnail cache.
    virtual void SetColor(double red, double green, double blue);

    vtkActor *GetActor() const;
    // The whole pose, read and set back exactly (undo snapshots).
    xPoseActor::Pose GetPose() const;
    void SetPose(const xPoseActor::Pose &pose);
    vtkPolyDataMapper *GetMapper() const;
    void ClearThumbnails();
    int IsVisible() const;
    void SetColor(const QColor &color);
    QColor GetColor() const;
    void GetColor(double rgb[3]) const;
    std::array<float, 4> GetRepresentationColor() const { return m_representationColor; }
    double GetOpacity() const { return m_opacity; }
    void SetLighting(double ambient, double diffuse, double specular, double specularPower);
    void GetLighting(double &ambient, double &diffuse, double &specular, double &specularPower) const;
    void SetOpacityPercent(int percent);
    int GetOpacityPercent() const;
    void GetPosition(double position[3]) const;
    void SetPosition(const double position[3]);
    // Turns about the axis through the actor's origin; a centre, when given, becomes the
    // origin first (and stays so).
    void RotateWXYZ(double angle, double x, double y, double z, const double *centre = nullptr);
    vtkTransform *GetPoseTransform() const;
    vtkTransform *GetInversePoseTransform() const;
    void InvalidateCuts();
    // The section in the plane (thickness 0) or slab through origin with normal; null when
    // the mesh does not reach it. The result belongs to the cache.
    vtkPolyData *GetCut(const double origin[3], const double normal[3], double thickness);
    // The section along the panoramic curve (count points, three doubles each, world): the
    // mesh's line on the curved surface for thickness 0, the whole mesh for a slab; null
    // for fewer than three points or no line.
    vtkPolyData *GetCurveCut(const double *curve, int count, double thickness);
    int CachedCutCount() const;
    // The object's thumbnail at that size (background mode 1 black, 0 white, others the
    // selection colour); served from the cache while size and colour are the same.
    void GetThumbnail(QImage &image, int width, int height, int mode);
    int CachedThumbnailCount() const;
    // 1 when the two meshes touch in their current poses, else 0; an empty or missing
    // mesh shows its "Invalid: ..." message and answers 0.
    int CollidesWith(TPolyObjectVTK *other);
    // True when the two meshes intersect or touch in their current poses (exact triangle
    // test over the two mesh trees, built in parallel when missing). Invalid inputs as for
    // CollidesWith, false.
    bool IntersectsMesh(TPolyObjectVTK *other);
    // The cached trees go; the next test builds them again from the current mesh.
    void DropObbTree();
    void DropMeshTree();
    vtkOBBTree *GetObbTree() const;
    bool HasMeshTree() const;
    // The kept mesh tree (null before the first contact test).
    const xMeshTree *GetMeshTree() const { return m_meshTree.get(); }
    // The cell locator over the mesh, added to the 3D view's cell picker (once); later calls
    // give it the current mesh and rebuild it.
    void BuildPickLocator();
    vtkCellLocator *GetPickLocator() const;

    // The editable volume of doubles some objects carry (surface, undercut, guide and tray
    // wizards, sculpting) and the surface generated from it as the iso-surface at offset 2.
    struct EditableVolume {
        vtkSmartPointer<vtkImageData> volume;  // one double component
        std::vector<double> baseline;          // copy taken after the last regeneration
        int snapshotFromBaseline = 0;          // snapshots copy the baseline, not the live volume
        double offset1 = 0;                    // protection level
        double offset2 = 0;                    // iso level of the surface
        double capValue = 0;
        double smoothingDistance = 0;
        int smoothingOn = 0;
        int invertedVolume = 0;
        std::vector<double> protectionMask;    // one value per voxel, or empty
        std::vector<double> impressionShapes;  // 8-byte elements of the impression wizard
        QByteArray texts;                      // text block of the object's labels
        vtkSmartPointer<vtkTransform> volumeTransform;
        vtkSmartPointer<vtkTransform> volumeToScene;
        vtkSmartPointer<vtkPolyData> baseMesh; // the start of the next edit
        vtkSmartPointer<vtkImageData> offsetImage; // sampled for the offset colours
        int offsetColouring = 0;               // the undercut wizard's offset-colour option
    };
    EditableVolume &GetEditableVolume() { return m_editable; }
    // Snapshots of the volume in the undo ring: the live voxels (or the baseline) are
    // copied into the next slot, whose index is returned.
    int SaveUndoState(int created = 0) override;
    // Copies the slot back into the volume and regenerates the surface; 1.
    int RestoreUndoState(int slot) override;
    int StoredVolumeSnapshotCount() const;
    // Raises (or, in the undercut layout, lowers) the voxels the mask protects.
    void ApplyProtectionMask(int layoutType);
    // The volume transform from the actor's matrix, once; the inverse is kept.
    void EnsureVolumeTransforms();
    // This object's surface becomes the iso-surface of source's volume (of its own without
    // a source) at the source's offset 2; "source missing" without any volume. In the
    // undercut layout the surface is placed by the main window's volume transform and,
    // with the source's offset-colour option, coloured by the source's offset image
    // around offset 1 (below blue and above red with smoothing on, the other way round
    // without).
    void RegenerateSurface(TPolyObjectVTK *source, int layoutType);

protected:
    // Sets the mapper's input (subclasses: their last filter).
    void SetInputConnection(vtkAlgorithm *last);
    // After a change of the mesh: every cached section and thumbnail is stale.
    void MeshChanged();

    double m_localAxis[3] = {0, 0, 1};
    double m_localReference[3] = {1, 0, 0};

private:
    struct CutEntry {
        vtkSmartPointer<vtkPolyData> mesh;
        bool present = false;
        double origin[3] = {0, 0, 0};
        double normal[3] = {0, 0, 0};
        double halfThickness = -1;
        double curveKey = -1;
    };
    struct ThumbnailEntry {
        QImage image;
        int width = -1;
        int height = -1;
        double rgb[3] = {0, 0, 0};
    };

    void PoseChanged();
    int FindCut(const double origin[3], const double normal[3], double half, double key) const;
    vtkPolyData *StoreCut(vtkPolyData *section, const double origin[3], const double normal[3], double half,
                          double key);
    // The section (object frame, or null) in world coordinates, stored.
    vtkPolyData *StoreInWorld(vtkPolyData *section, const double origin[3], const double normal[3], double half,
                              double key);
    // The undercut surface's colours from the source's offset image (or plain again).
    void ColourByOffset(TPolyObjectVTK *source);
    // The tree of the object's current mesh (given), built when missing or stale.
    xMeshTree *EnsureMeshTree(vtkPolyData *mesh);
    bool CheckMeshes(TPolyObjectVTK *other);

    vtkSmartPointer<vtkPolyDataMapper> m_mapper;
    vtkSmartPointer<xPoseActor> m_actor;
    vtkSmartPointer<vtkTransform> m_pose;
    vtkSmartPointer<vtkTransform> m_inversePose;
    vtkSmartPointer<vtkCutter2> m_cutter;
    vtkSmartPointer<vtkClipPolyData> m_clipLow;
    vtkSmartPointer<vtkClipPolyData> m_clipHigh;
    vtkSmartPointer<vtkPlane> m_planeLow;
    vtkSmartPointer<vtkPlane> m_planeHigh;
    vtkSmartPointer<vtkPlane> m_slabNear; // the 3D view's slab clipping (null while off)
    vtkSmartPointer<vtkPlane> m_slabFar;
    vtkSmartPointer<vtkTransformPolyDataFilter> m_toWorld;
    std::array<CutEntry, kCacheSize> m_cuts;
    int m_nextCut = 0;
    std::array<ThumbnailEntry, kCacheSize> m_thumbnails;
    bool m_pickable = true;
    double m_opacity = 1.0;
    int m_visible = 1;
    bool m_showInSlab = true;
    std::array<float, 4> m_representationColor;
    QHash<xViewWidgetBase *, std::shared_ptr<TItemRepresentation>> m_representations;
    EditableVolume m_editable;
    vtkSmartPointer<vtkOBBTree> m_obbTree;
    std::unique_ptr<xMeshTree> m_meshTree;
    vtkPolyData *m_meshTreeSource = nullptr; // the mesh and its time the tree was built from
    unsigned long m_meshTreeTime = 0;
    vtkSmartPointer<vtkCellLocator> m_pickLocator;
    vtkWeakPointer<vtkCellPicker> m_picker; // the 3D view's picker holding the locator
    std::array<std::vector<double>, kRingSize> m_volumeSnapshots;
    vtkSmartPointer<vtkFlyingEdges3D> m_isoSurface;
    vtkSmartPointer<vtkTransformPolyDataFilter> m_placing;
    vtkSmartPointer<vtkPolyDataNormals> m_normals;
    vtkSmartPointer<vtkImageInterpolator> m_offsetInterpolator;
    vtkSmartPointer<vtkDoubleArray> m_offsetValues;
};

// A fully saturated random hue (hue from 0..32767 over 32767) with value 1, from one
// generator of the process.
QColor RandomRepresentationColor();
