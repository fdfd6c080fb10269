// xMeshLabel: the mesh object of the CAD document (element "MeshLabel").
//
// It holds one triangle mesh (an xPolyData) in a local frame T (world = T applied to
// local; the inverse transform always holds T's inverse) and keeps, beside it, the search
// structures the editing tools ask for on every pointer move: vertex-to-polygon links, a
// static point locator and a cell locator. Around the mesh it keeps a protection mask (one
// byte per vertex, 1 protected, or empty when nothing is protected), a restore stack of
// earlier meshes with their masks, an optional texture, the normals state (feature-edge
// split display or a bare reshape state) and the display mesh the split shows.
//
// Refresh: an observer on the mesh's Modified event rebuilds the locators, the links and
// the normals once per change (three tasks in parallel over the mesh with its bounds
// frozen), refreshes the 2D representations and sends the mesh-changed notice. Every bulk
// change follows one order: SetNotify(false), change the mesh, SetNotify(true), mark the
// mesh modified (one refresh), UpdateSplitNormals, and, for a replaced mesh, the
// objects-change notice with code 9.
//
// Render flags (the base's "Render" value): bit 0 puts the actor into the 3D views whose
// view mode matches, bit 1 makes a 2D representation in the slice views. GetRenderValue
// is the lighting preset handed to a view: 1 while a texture is shown, else 0.
//
// Thread safety: GUI thread. The refresh and the split pass run parallel work inside.
#pragma once

#include "OrvanCAD/core/FlatHashMap.h"
#include "OrvanCAD/core/x2DRepresentation.h"
#include "OrvanCAD/core/xEventInterfaces.h"
#include "OrvanCAD/core/xVisualObject.h"
#include "OrvanCAD/mesh/xFeatureEdgeNormals.h"
#include "OrvanCAD/mesh/PointRef.h"
#include "OrvanCAD/mesh/xMeshReshapeState.h"

#include <QHash>
#include <QVariant>

#include <vtkSmartPointer.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

class vtkCamera;
class vtkCellLocator2;
class vtkColorTransferFunction;
class vtkDoubleArray;
class vtkFloatArray;
class vtkIdList;
class vtkImageData;
class vtkMatrix4x4;
class vtkOpenGLTexture;
class vtkPoints;
class vtkStaticPointLocator2;
class xCallbackCommand;
class xPointCellLinks;
class xPolyData;
class xViewWidget;

class xMeshLabel : public xVisualObject, public IxMeshLabelEvent
{
public:
    using NormalsState = std::variant<xFeatureEdgeNormals, xMeshReshapeState>;
    using ByteMask = std::vector<uint8_t>;

    // Main form: with take, the label shows the given mesh object itself (not owned, kept
    // alive by the caller, observed); otherwise it copies mesh's points, polygons and
    // "Colors" into its own mesh (mesh may be null: an empty label).
    xMeshLabel(const QString &name, int type, int id, vtkPolyData *mesh = nullptr, bool take = false,
               int renderFlags = 3);
    // Copy: visual state, split flag, mesh (or the source's mesh object with shareMesh),
    // transforms, protection mask, origin and texture.
    xMeshLabel(const xMeshLabel &source, int id, bool shareMesh = false);
    // The same with another object type and without the protection mask.
    xMeshLabel(const xMeshLabel &source, int type, int id, bool shareMesh);
    // Loading form: connected to its mesh by PostRead.
    xMeshLabel();
    ~xMeshLabel() override;

    QString GetElementName() const override { return QStringLiteral("MeshLabel"); }
    xMeshLabel *AsMeshLabel() override { return this; }
    const xMeshLabel *AsMeshLabel() const override { return this; }
    std::shared_ptr<xVisualObject> Duplicate(int id) const override;

    // ---- mesh replacement (empties the mask, the texture and the per-vertex cache)
    // A copy of mesh becomes the label's mesh; with toLocal it is taken from world
    // coordinates into the label's frame.
    void SetPolyData(vtkPolyData *mesh, bool toLocal);
    // mesh is in local coordinates of transform; origin null: the centre of its bounds.
    void SetPolyDataAndTransform(vtkPolyData *mesh, vtkTransform *transform, const double *origin);

    // ---- state
    void SetComputeNormals(bool on);
    bool GetSplitMesh() const { return m_splitMesh; }
    bool GetComputeNormals() const { return m_splitMesh; }
    void SetEditingWidget(bool on, xViewWidget *view);
    bool IsEditing() const { return m_editing; }
    xViewWidget *GetEditingView() const { return m_editingView; }
    void SetFast2DUpdate(bool on);
    void SetBuildLocator(bool on);
    bool GetBuildLocator() const { return m_buildCellLocator; }
    void SetUpdateState(bool on) { m_updateState = on; }
    bool GetUpdateState() const { return m_updateState; }
    void SetNormalsKept(bool on) { m_normalsKept = on; }
    bool GetNormalsKept() const { return m_normalsKept; }
    void SetRefineEdgeLength(float length) { m_refineEdgeLength = length; }
    float GetRefineEdgeLength() const { return m_refineEdgeLength; }
    void SetOrigin(double x, double y, double z);
    void UpdateOrigin();
    void ClearReshapeLists();
    void SetOpacityCallback(std::function<void(double)> callback) { m_opacityCallback = std::move(callback); }

    // ---- refresh
    void Refresh();
    void RebuildCellLocator();
    void ConnectMeshObserver();

    // ---- transform
    virtual void SetMatrix(vtkMatrix4x4 *matrix);
    void SetTransformMatrix(vtkMatrix4x4 *matrix) override { SetMatrix(matrix); }

    // ---- normals state and split display
    void ResetNormalsState();
    void BindNormalsState();
    void UpdateSplitNormals();
    NormalsState &GetNormalsState() { return *m_normalsState; }
    xMeshReshapeState &GetReshapeState();

    // ---- frame, protection transfer and simplification
    // A new frame (null: identity) without moving the surface in world space; origin
    // null: the centre of the mesh's bounds.
    void SetTransform(vtkTransform *transform, const double *origin);
    // Re-centres the frame on the mesh (keeping T's rotation).
    void ApplyOrigin();
    void ResetLocators();
    void RecomputeNormals();
    // Protects the vertices nearest to the protected vertices of other (both in world).
    void CopyProtectionFrom(xMeshLabel *other, bool skipBoundary, bool keepCurrentMask);
    // Quadric decimation to (1 - reduction) of the triangles; with respectProtection the
    // protected vertices stay (moved to the front of the points, in their order).
    void Simplify(double reduction, bool respectProtection, bool showProgress);
    // Clears (or, with keep, keeps) the mask; an empty mask is then sized to the points.
    void ResetProtectionMask(bool keep);
    // Sets every byte of the mask to 0; the size stays.
    void ClearProtectionMask();
    // Marks (after ResetProtectionMask(keep)) the vertices nearest to the open borders'
    // points, the vertices within distance of another mesh (world coordinates), or the
    // vertices nearest to points (world coordinates).
    void ProtectBoundary(bool keep);
    void ProtectNearMesh(vtkPolyData *other, bool keep, double distance);
    void ProtectPoints(vtkPoints *points, bool keep);

    // ---- queries (local coordinates unless world is set)
    void GetCellCentroid(vtkIdType triangle, float centroid[3]) const;
    void GetCellNormal(vtkIdType triangle, float normal[3]) const;
    void GetPointNormal(vtkIdType vertex, float normal[3]) const;
    void GetVertexNeighbors(vtkIdType vertex, vtkIdList *neighbors) const;
    // Appends the other triangles around vertex (a corner of triangle) not yet listed.
    void GetVertexFanCells(vtkIdType triangle, vtkIdType vertex, vtkIdList *cells) const;
    // -1 without points; in editing mode the points are searched instead of the locator.
    vtkIdType FindClosestPointId(const float point[3], bool world) const;
    vtkIdType FindClosestPointIdD(const double point[3], bool world) const;
    // The triangle nearest to point and the nearest point on it (local); option is the
    // cell locator's worker slot.
    vtkIdType FindClosestCellId(const ConstPointRef &point, const PointRef &closest, bool world, int option) const;
    // Among the vertex's triangles, the one whose centroid is nearest to it; -1 for none.
    vtkIdType FindNearestTriangleOfVertex(vtkIdType vertex) const;
    vtkIdType FindClosestVertexWorld(const double point[3], double closest[3]) const;
    bool IsPointProtected(const double point[3], bool world) const;
    // Object types the reshape tools pick (2, 23, 24) and the selection tool reacts to.
    bool IsReshapeTarget() const;
    bool IsSelectableType() const;
    // The largest half extent of the local bounds' axes taken to world by T.
    double GetMaxHalfExtent() const;
    // The line along direction through point (or the bounds' centre) against the bounds
    // grown by margin: entry and exit (exit replaced by the point when one is given).
    bool IntersectBoundsWithLine(const double direction[3], const double *point, double margin, double first[3],
                                 double second[3], bool world) const;
    // Moves the camera so that it looks at the label's centre from the same offset.
    void FocusCamera(vtkCamera *camera) const;
    // Breadth-first flood over the 1-rings keeping vertices within a path length of the
    // seed (world lengths, each reached vertex's distance fixed when first reached).
    void GrowRegionByPathLength(std::vector<vtkIdType> &queue, std::vector<float> &distances, vtkIdType seed,
                                float maximumLength, std::vector<vtkIdType> &region) const;
    // The vertices connected to the seed through triangles inside the world-space ball.
    void GrowRegionBySphere(vtkIdType seed, float radius, std::vector<vtkIdType> &region,
                            std::vector<float> *distances) const;
    // A closed circle of radius around the vertex (world), normal to direction.
    void MakeCursorCircle(vtkIdType vertex, float radius, vtkPolyData *target, const float direction[3],
                          int points) const;
    void MakeCursorCircleAlongNormal(vtkIdType vertex, float radius, vtkPolyData *target, bool useRegionNormal,
                                     int points);

    // ---- reshaping (GUI thread; an empty mesh, a vertex id outside the mesh, a protected
    // vertex or an unset normals state make a step do nothing)
    // One smoothing or fill step at vertex (radius r in world units); periodic marks a step
    // that may instead refine the patch (robust: remesh it) while its edges are longer
    // than the refinement edge length.
    void LocalSmoothStep(vtkIdType &vertex, float radius, float weight, int iterations, bool fill, bool robust,
                         bool periodic);
    // One add (amount > 0, local units along the normals) or remove material step.
    void LocalMaterialStep(vtkIdType &vertex, float radius, float amount, bool periodic);
    // Gathers the region under the cursor (vertex -1: nothing) without changing the mesh.
    void PreviewBrushRegion(vtkIdType vertex, float radius);
    // The drag of the global reshape tool: the press gathers the vertices within 2R of the
    // grabbed vertex (protected ones block), each drag moves them by the world displacement
    // weighted by a Gaussian of their distance (sigma 0.35 R).
    void BeginGlobalReshape(vtkIdType &vertex, float radius);
    void GlobalReshape(float radius, const float displacement[3]);
    static float GlobalReshapeWeight(float distance, float radius);
    // For code that moved the mesh's points itself: refresh and split display.
    void NotifyMeshEdited();
    // The mesh's points taken to world coordinates and back, without a refresh; the
    // transform stays as it is.
    void TransformToWorld();
    void TransformToLocal();

    // ---- contacts
    // Signed distances of the displayed vertices to other within the contact search
    // radius, in the displayed mesh's "Distance" array (kept as the minimum with
    // accumulate); the radius where other is farther.
    void ComputeContactDistance(xMeshLabel *other, bool accumulate);

    // ---- surface reconstruction (defined in praxolite_cad_labelsurface)
    // A screened Poisson surface through the vertices and their normals, in the label's
    // local frame, into out (the label is not changed; an empty label gives nothing).
    // With clipToBoundary the surface is built in a tighter cube and trimmed to the part
    // enclosed by the longest open border on the label's side; a closed label, or a border
    // whose inner side cannot be found, leaves it untrimmed. A failed reconstruction
    // leaves out as it was.
    void PoissonReconstruct(vtkPolyData *out, bool clipToBoundary);

    // ---- projection onto the surface (defined in praxolite_cad_labelsurface)
    // Triangle id -> indices of the points lying strictly inside it.
    using TriangleHits = FlatHashMap<int64_t, FlatHashMap<int32_t, char>>;
    // Snaps the points (world coordinates) to the nearest surface point, written back in
    // world (world set) or local coordinates; a point whose barycentric weights are all at
    // least 0.001 is recorded under its triangle.
    void ProjectPointsOntoSurface(vtkPolyData *points, TriangleHits &hits, bool world);
    // Resamples the closed curve (world coordinates) at about spacing through a closed
    // spline of the given kind, snaps the samples to the surface and records those inside a
    // triangle (weights at least 0.01); the curve's points become the samples (first and
    // last coincide). Fewer than 3 points or 3 samples leave the curve as it is.
    void ProjectCurveOntoSurface(vtkPolyData *curve, float spacing, TriangleHits &hits, int splineKind, bool world);

    // ---- local refinement, inserted vertices and cuts (defined in praxolite_cad_labelsurface)
    // A copy of the mesh in out with the edges around the selected triangles (the map's
    // keys) split to edgeLength in 3 passes: their vertices, with withRings also their
    // vertices' 1-rings, are free; with keepBoundary the open border stays fixed. An empty
    // selection gives a plain copy; the label is not changed.
    void RefineCells(vtkPolyData *out, const TriangleHits &selection, bool keepBoundary, float edgeLength,
                     bool withRings);
    // Inserts the points (world coordinates with world, else local) as vertices of the
    // triangles they fall strictly inside (after snapping onto the surface) and answers in
    // out, per point in order, the id of the nearest label vertex afterwards.
    void InsertPointsAsVertices(vtkIdList *out, vtkPolyData *pointSet, bool world);
    // Cuts a copy of the surface along the closed curve (world, at least 3 points):
    // resampled at step and dropped onto the surface, optionally smoothed onto it
    // (projection window and passes) and with the crossed triangles refined (refine; the
    // open border is never refined). first and second receive the two parts as
    // xCutSelection makes them for the cut kind (vector: its first direction for kind 1,
    // its second for kind 8; world), outCurve the border of first (local). A non-zero
    // border widens first beyond the curve. The label is not changed.
    void CutAlongCurve(vtkPolyData *curve, float step, vtkPolyData *outCurve, vtkPolyData *first, float border,
                       int kind, float *vector, int splineKind, bool refine, vtkPolyData *second, int projection,
                       int passes);

    // ---- display
    void SetVisible(bool visible, bool rerender = false, void *sender = nullptr) override;
    void SetPickable(bool pickable, bool rerender = false) override;
    void SetColor(const Color &color, bool rerender = false) override;
    void SetOpacity(double opacity, bool rerender = false, void *sender = nullptr) override;
    void SetLocked(bool locked, bool rerender = false) override;
    void SetComputeContacts(bool on, bool rerender = false) override;
    void SetRenderOverlay(bool on) override;
    virtual void DetachFromViews();
    void RemoveFromViews() override { DetachFromViews(); }
    void UpdateRenderProperty(xViewWidget *view, int mode) override { UpdateRender(view, mode); }
    // mode 2 adds the actor to a matching view, 3 removes the props; slice views keep a
    // 2D representation per view (render flag bit 1).
    virtual void UpdateRender(xViewWidget *view, int mode);
    int GetRenderValue() const;
    int GetRenderFlags() const { return xVisualObject::GetRenderValue(); }
    void UpdateMapperColoring();
    void BuildDistanceColorMap();
    // Both given: a copy becomes the texture when coords has 2 components and one tuple per
    // point and image has points. Either null: applies the stored pair, if complete.
    void SetTexture(vtkFloatArray *coords, vtkImageData *image);
    void ClearTexture();
    bool HasTexture() const;
    vtkImageData *GetTextureImage() const;
    vtkFloatArray *GetTextureCoordinates() const;
    // Rebuilds the 2D representation of view, or of all views (null).
    void Update2DRepresentations(xViewWidget *view);
    x2DRepresentation *Get2DRepresentation(xViewWidget *view) const { return m_representations.Find(view); }
    std::size_t Get2DRepresentationCount() const { return m_representations.Size(); }
    vtkColorTransferFunction *GetDistanceColorMap() const;

    // ---- persistence
    bool Read(const QDomElement &element, xLoadProject *context) override;
    QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *context) override;
    void PostRead(xLoadProject *context) override;

    // ---- restore stack
    // Pushes the current mesh with its mask (zeros without one).
    void PushRestoreMesh();
    // Pops the top entry and makes it current (its mesh only when it has triangles).
    void RestoreMesh();
    void CopyLastRestoreMesh(vtkPolyData *target, bool world) const;
    void PushRestoreMesh(vtkPolyData *mesh, const ByteMask &mask);
    std::size_t GetRestoreDepth() const { return m_restoreMeshes.size(); }
    vtkPolyData *GetRestoreMesh(std::size_t index) const;
    const ByteMask &GetRestoreMask(std::size_t index) const { return m_restoreMasks[index]; }
    vtkPolyData *GetLastRestoreMesh() const;

    // ---- accessors
    vtkIdType GetNumberOfPoints() const;
    vtkIdType GetNumberOfCells() const;
    float *GetPointsPointer() const;
    // The triangles, in place (see xTriangleCells).
    xTriangleCells GetTriangles() const;
    const xPointCellLinks *GetLinks() const { return m_links.get(); }
    vtkStaticPointLocator2 *GetPointLocator() const;
    vtkCellLocator2 *GetCellLocator() const;
    ByteMask &GetProtectionMask() { return m_protectionMask; }
    const ByteMask &GetProtectionMask() const { return m_protectionMask; }
    vtkDoubleArray *GetOriginArray() const;
    void GetOrigin(double origin[3]) const;
    vtkPolyData *GetDisplayMesh() const;
    QHash<vtkIdType, QVariant> &GetVertexCache() { return m_vertexCache; }
    std::vector<vtkIdType> &GetReshapeIds() { return m_reshapeIds; }
    std::vector<float> &GetReshapeDistances() { return m_reshapeDistances; }

protected:
    // The external mesh given with take (observed, not owned); null for an own mesh.
    vtkPolyData *m_externalMesh = nullptr;

private:
    void CreateMembers();
    void CopyFrom(const xMeshLabel &source, bool shareMesh, bool copyMask);
    void TakeOrCopyMesh(vtkPolyData *mesh, bool take);
    void UseMapperInput();
    void RefreshKeepingNormals();
    void ReplaceMesh(vtkPolyData *mesh);
    void NotifyMeshReplaced(bool always);
    bool IsEditableVertex(vtkIdType vertex) const;
    // The active reshape state (bound to the mesh) and the split display it belongs to;
    // null without a normals state.
    xMeshReshapeState *ActiveReshapeState(xFeatureEdgeNormals *&split);
    // Runs a kernel with notices off and the kernel's normals kept, then refreshes once.
    template <class Kernel> void RunReshapeKernel(Kernel kernel);
    bool ReadRestoreProtection(const QDomElement &element, xLoadProject *context);

    std::vector<vtkIdType> m_reshapeIds;
    std::vector<float> m_reshapeDistances;
    std::function<void(double)> m_opacityCallback;
    xViewWidget *m_editingView = nullptr;
    vtkSmartPointer<vtkDoubleArray> m_origin;
    vtkSmartPointer<xCallbackCommand> m_meshObserver;
    unsigned long m_observerTag = 0;
    vtkSmartPointer<vtkColorTransferFunction> m_distanceColorMap;
    bool m_editing = false;
    bool m_fast2DUpdate = false;
    bool m_normalsKept = false;
    bool m_buildCellLocator = true;
    bool m_updateState = true;
    vtkSmartPointer<vtkStaticPointLocator2> m_pointLocator;
    std::unique_ptr<xPointCellLinks> m_links;
    vtkSmartPointer<vtkCellLocator2> m_cellLocator;
    ByteMask m_protectionMask;
    QHash<vtkIdType, QVariant> m_vertexCache;
    std::vector<vtkSmartPointer<vtkPolyData>> m_restoreMeshes;
    std::vector<ByteMask> m_restoreMasks;
    vtkSmartPointer<vtkImageData> m_textureImage;
    vtkSmartPointer<vtkFloatArray> m_textureCoords;
    vtkSmartPointer<vtkOpenGLTexture> m_texture;
    std::unique_ptr<NormalsState> m_normalsState;
    vtkSmartPointer<vtkPolyData> m_displayMesh;
    float m_refineEdgeLength = 0.3f;
    bool m_splitMesh = false;
    x2DRepresentations m_representations;
};

// Every triangle sharing a vertex with triangle, once each, in first-seen order.
void CollectTriangleNeighbourCells(const xTriangleCells &triangles, const xPointCellLinks &links, vtkIdType triangle,
                                   std::vector<vtkIdType> &cells);
// The triangles of the edge a-b into ids (left alone when there are none).
void xMergeNeighborListsToIdList(vtkIdType a, vtkIdType b, const xPointCellLinks &links, vtkIdList *ids);

Q_DECLARE_METATYPE(xMeshLabel *)
