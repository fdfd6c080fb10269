// xPolyData: the mesh type of all CAD code and the static mesh library on it.
//
// The class adds to vtkPolyData a parallel, lock-guarded bounds computation over every
// point of the points object (six min/max scans run at once with tbb::parallel_invoke;
// NaN coordinates are skipped), a bounds freeze, a cached centroid and two remembered
// attribute names. A thread that finds the bounds being recomputed by another thread
// waits for that computation instead of reading half-written bounds.
//
// The static functions follow one set of conventions:
//  1. Outputs are created by the caller and written in place; a function with a source
//     and a target does nothing when either is null or both are the same object.
//  2. Empty input (no points, or no cells of the kind worked on) is a normal case.
//  3. Coordinates are packed float triples read through raw pointers; normals are
//     unnamed 3-component vtkFloatArrays; triangles are addressed through
//     xTriangleCells (cell t at connectivity entries 3t..3t+2), line cells through
//     xCellArrayView.
//  4. Whoever writes through raw pointers calls Modified once, at the end.
//  5. Loops run through vtkSMPTools::For; reductions use chunks of n / p + 1 items
//     merged one at a time under xThreadIndexMap::RunLocked, keeping the lowest index
//     on ties inside a chunk, so results equal a sequential run whenever the values
//     differ.
// The library keeps no state between calls. Functions are not thread-safe on the same
// mesh; distinct meshes may be processed from several threads at once.
#pragma once

#include "OrvanCAD/mesh/PointRef.h"
#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class QString;
class vtkCellLocator2;
class vtkDataArray;
class vtkFloatArray;
class vtkGenericCell;
class vtkParametricFunction;
class vtkPoints;
class vtkSelectionNode;
class vtkTransform;
class xPointCellLinks;

template <class T> struct vtkDeleter {
    void operator()(T *p) const
    {
        if (p)
            p->Delete();
    }
};

// (line cell index, measure)
using LineMeasure = std::pair<int, float>;

// One record per curve of the orientation functions.
struct xOrientRecord {
    vtkIdType StartIndex = -1;
    bool Reversed = false;
};

// Classifies every mesh point as seen (the normal within 90 degrees of the direction and
// no triangle between the point and a far plane across the direction) or hidden; the
// mesh must carry point normals; the locator must be built on the mesh.
void RunPointFunctorParallel(vtkPolyData *mesh, vtkCellLocator2 *locator, unsigned char *values,
                             const double direction[3], unsigned char hidden, unsigned char seen, double margin);

// The 64-bit fingerprint of a mesh (xPolyData::ComputeMeshHash).
int64_t GetMeshHash(vtkPolyData *mesh);

class xPolyData : public vtkPolyData
{
public:
    static xPolyData *New();
    vtkTypeMacro(xPolyData, vtkPolyData);

    void ComputeBounds() override;
    static void SetFreezeBounds(xPolyData *mesh, bool freeze);
    bool GetFreezeBounds() const { return FreezeBounds; }

    // ---- Usability tests
    static bool HasPoints(vtkDataSet *data);
    static bool HasLines(vtkPolyData *mesh);
    static bool HasPolys(vtkPolyData *mesh);
    static bool HasPolyCells(vtkPolyData *mesh);
    static bool HasNormals(vtkPolyData *mesh);

    // ---- Raw access
    static float *GetPointsPointer(vtkPointSet *data);
    // The polygons as triangles (invalid when a polygon is not a triangle or there are none).
    static xTriangleCells GetTriangles(vtkPolyData *mesh);
    static float *GetPointNormalsPointer(vtkDataSet *data);
    static float *GetCellNormalsPointer(vtkDataSet *data);

    // ---- Resets and attributes
    static void ResetToEmptyMesh(vtkPolyData *mesh);
    static void ResetKeepPoints(vtkPolyData *mesh);
    static void ClearAttributes(vtkPolyData *mesh);
    static void RemoveNormals(vtkPolyData *mesh);
    static void SaveActiveScalars(xPolyData *mesh);
    static void RestoreActiveScalars(xPolyData *mesh);
    static void SaveActiveTCoords(xPolyData *mesh);
    static void RestoreActiveTCoords(xPolyData *mesh);
    static double ComputeVolume(vtkPolyData *mesh);

    // ---- Normals
    static void ComputeTriangleNormals(vtkPolyData *mesh, float *normals);
    static void ComputeNormalsFast(vtkPolyData *mesh, bool split);
    static void ComputeNormalsWithLinks(vtkPolyData *mesh, const xPointCellLinks *links, bool split);
    static void ComputePointNormalsFromCells(vtkPolyData *mesh, const xPointCellLinks *links, bool weighted);
    static void RecomputeNormalsWithLinks(vtkPolyData *mesh, const xPointCellLinks *links, bool weighted);
    static void FlipPolys(vtkPolyData *mesh);

    // ---- Points, centroid, transforms
    static void CopyPoints(vtkPoints *source, vtkPoints *target);
    static void SwapPoints(vtkPoints *a, vtkPoints *b);
    static void InsertPointAt(vtkPoints *points, vtkIdType index, const float point[3]);
    static void InsertPointAt(vtkPoints *points, vtkIdType index, const double point[3]);
    static void ComputeCentroid(vtkPoints *points, const PointRef &centroid);
    double *GetCentroid();
    static void TransformPoints(vtkPoints *points, vtkTransform *transform, bool inverse);
    static void TransformPointsParallel(float *xyz, vtkIdType n, vtkTransform *transform, bool inverse);
    static void TransformPolyData(vtkPointSet *data, vtkTransform *transform, bool inverse);
    static void TransformNormals(vtkDataSet *data, vtkTransform *transform, bool inverse);
    static void TransformNormalsArray(vtkFloatArray *normals, vtkTransform *transform, bool inverse);
    static void TransformNormalsParallel(float *xyz, vtkIdType n, vtkTransform *transform, bool inverse);

    // ---- Fingerprint
    static int64_t ComputeMeshHash(vtkPolyData *mesh);

    // ---- Views (GUI thread): updates every CAD view without a camera reset, when a CAD
    // layout is shown
    static void RefreshViews();
    // Debug overlays in the main view, appended to the CAD document's debug objects
    // (nothing without a document): a copy of the points as spheres of the radius, and the
    // segment from start to start + length x direction. Colours: red, green, blue, opacity.
    static void AddDebugPoints(vtkPoints *points, const float colour[4], float radius);
    static void AddDebugLine(const float start[3], const float direction[3], const float colour[4], float length);

    // ---- Proximity
    static vtkIdType FindClosestPointIndex(vtkPoints *points, const float query[3], float *distance);
    static vtkIdType FindClosestPointIndexD(vtkPoints *points, const double query[3], double *distance);
    static vtkIdType FindPointClosestToLine(vtkPoints *points, const float centre[3], const float direction[3],
                                            const float *planeNormal);
    static std::pair<vtkIdType, vtkIdType> FindClosestPointPair(vtkPoints *first, vtkPoints *second);
    static void FindExtremePoint(vtkPoints *points, const float direction[3], float result[3], bool lowest,
                                 const float *weights);
    static vtkIdType FindClosestCell(vtkCellLocator2 *locator, const ConstPointRef &query, const PointRef &closest,
                                     vtkGenericCell *cell, int slot);
    static void FitPlaneRansac(vtkPoints *points, float normal[3], float origin[3]);
    static double GetCurveDirection(vtkParametricFunction *curve, double u, double direction[3], double step);
    static void FindClosestPointOnPolyline(vtkPoints *polyline, const ConstPointRef &query, const PointRef &result,
                                           bool closed);
    static void SplitPointsByPlane(const ConstPointRef &origin, const ConstPointRef &normal, vtkPoints *points,
                                   std::vector<std::pair<vtkIdType, float>> &below,
                                   std::vector<std::pair<vtkIdType, float>> &above);

    // ---- Polyline point lists
    static void AppendFirstPoint(vtkPoints *points);
    static bool ClosePolyline(vtkPoints *points);
    static bool IsPolylineClosed(vtkPoints *points);
    static bool OpenPolyline(vtkPoints *points);
    static bool OpenPolylineAtStart(vtkPoints *points);
    static void RemoveFirstPoint(vtkPoints *points);
    static void RemoveLastPoint(vtkPoints *points);
    static void RemovePointAt(vtkPoints *points, vtkIdType index);
    static void ReversePolyline(vtkPoints *points, bool keepFirst);
    static void RotatePolylineStart(vtkPoints *points, vtkIdType k);
    static float PolylineLength(vtkPoints *points, bool closed);
    static void PolylineNormal(vtkPoints *points, const float centre[3], float normal[3]);
    static float MeanDistanceToCentroid(vtkPoints *points);
    static void MakeCirclePoints(vtkPoints *points, const float centre[3], float radius, bool withCentre, int count);
    static void AppendCentroidFrame(vtkPoints *points, const float direction[3], vtkTransform *transform);
    static void TransformPointsAsNormals(vtkPoints *points, vtkTransform *transform, bool inverse);

    // ---- Winding and orientation
    static bool HasPositiveWinding(vtkPoints *points, vtkIdType *extremeIndex, bool areaMode);
    static bool HasPositiveWindingAbout(vtkPoints *points, const float centre[3], const float direction[3],
                                        const float reference[3], vtkIdType *extremeIndex);
    static std::vector<xOrientRecord> OrientPolylines(const std::vector<vtkPoints *> &curves, const float *centre,
                                                      const float *direction, const float *reference, bool flip,
                                                      bool rotateStart, bool areaMode);
    static std::vector<xOrientRecord> OrientPolylinesAboutCentre(const std::vector<vtkPoints *> &curves,
                                                                 const float *centre, const float *direction, bool flip,
                                                                 bool rotateStart, bool areaMode);

    // ---- Resampling, matching, smoothing
    static void ResamplePolyline(vtkPoints *points, int count, vtkPoints *out, bool closeFirst);
    static void SplineResamplePolyline(vtkPoints *points, int count, vtkPoints *out, bool closed, int splineType,
                                       bool parameterizeByLength);
    static void MatchPolylineSampling(vtkPoints *reference, vtkPoints *target, bool angular, const float *axis,
                                      const float *centre);
    static void MatchClosedPolylineSampling(vtkPoints *reference, vtkPoints *target, bool angular, const float *axis,
                                            const float *centre);
    static void SmoothPointArray(float *xyz, vtkIdType n, int window, int passes, bool keepEnds, bool normalise);
    static void SmoothPolyline(vtkPoints *points, int window, int passes, bool keepEnds);
    static void SmoothOpenPolyline(vtkPoints *points, int window, int passes);
    static void SnapPointsInOrder(vtkPoints *curve, vtkPoints *candidates);
    static void SmoothPolylineOnMesh(vtkCellLocator2 *locator, vtkTransform *meshTransform, vtkPoints *points,
                                     int window, int iterations, bool keepEnds);

    // ---- Offsetting
    static void OffsetPolylineInPlane(vtkPoints *points, const float *direction, float offset, float scale,
                                      float cleanDistance);
    static void OffsetPolyline(vtkPoints *curve, vtkPoints *result, float offset, const float direction[3],
                               bool matchSampling, int smoothWindow, int smoothPasses, int segments);
    static void SmoothCyclicValues(float *values, vtkIdType n, int window, int passes, int sigma);

    // ---- Planar curve frames
    static void ComputeInPlaneTangentsAndNormals(vtkPoints *curve, vtkPoints *tangents, vtkPoints *normals,
                                                 const float direction[3]);
    static void ComputeInscribedCircleCentres(vtkPoints *curve, vtkPoints *tangents, vtkPoints *normals,
                                              vtkPoints *centres);
    static float PolygonAreaXY(vtkPoints *points);
    static void ConcatenatePoints(const std::vector<vtkPoints *> &lists, vtkPoints *out);
    static void MergePointsWithNormals(std::vector<vtkPolyData *> inputs, vtkPolyData *out);

    // ---- Planar image sampling, offset rings, planar polygon clip
    static std::vector<vtkPoints *> OffsetPolylineRings(vtkPoints *curve, float distance, const float direction[3],
                                                        int count, int window, int passes, float pixelSize);
    static void ClipByPlanarPolygon(vtkPolyData *mesh, vtkPolyData *outline, vtkPolyData *result,
                                    const float direction[3], bool keepOutside, float offset, bool keepData,
                                    float pixelSize);
    static void ComputePlanarPolygonDistances(vtkPolyData *mesh, vtkPolyData *outline, vtkFloatArray *distances,
                                              const float direction[3], float margin, float pixelSize);

    // ---- Line cells
    static void ExtractLine(vtkPolyData *source, int index, vtkPolyData *target);
    static void SplitLines(vtkPolyData *source, std::vector<std::unique_ptr<xPolyData, vtkDeleter<xPolyData>>> &lines);
    static void ExtractLinesExcept(vtkPolyData *source, int index, vtkPolyData *target);
    static void BuildPolylinesFromIdLists(vtkPolyData *mesh, const std::vector<std::vector<int>> &idLists,
                                          vtkPolyData *target);
    static void StripLines(vtkPolyData *source, vtkPolyData *target);
    // Renumbers the points to follow the line cells in order (a closed line's repeated
    // first id stored once); the point count is kept. Nothing without line cells or when
    // the lines name more points than the mesh has.
    static void SortPointsAlongLines(vtkPolyData *mesh);

    // ---- Line measures and selection
    static void GetLineLengths(vtkPolyData *lines, std::vector<LineMeasure> &out);
    static void GetLineDistances(vtkPolyData *lines, const float *point, std::vector<LineMeasure> &out);
    static void GetLineDistancesToPoints(vtkPolyData *lines, vtkPoints *points, std::vector<LineMeasure> &out,
                                         vtkIdType sampleCount);
    // Vertex-id lists of mesh as polylines in target (new float points, one per list entry,
    // a closed list's repeated id stored once; cells refer to a vertex's last occurrence).
    static void LoopsToPolylines(vtkPolyData *mesh, const std::vector<std::vector<vtkIdType>> &loops,
                                 vtkPolyData *target);
    static void KeepLongestLine(vtkPolyData *lines, bool shortest);
    static void RemoveLongestLine(vtkPolyData *lines, bool shortest);
    static void KeepClosestLine(vtkPolyData *lines, const float *point, bool farthest);
    static std::optional<float> KeepLineClosestToPoints(vtkPolyData *lines, vtkPoints *points, bool farthest,
                                                        vtkIdType sampleCount);
    static void RemoveLineClosestToPoints(vtkPolyData *lines, vtkPoints *points, bool farthest, vtkIdType sampleCount);
    static void KeepTopmostLine(vtkPolyData *lines, const float *direction, bool opposite);

    // ---- Sections, chaining, trimming
    static void CutWithPlane(vtkPolyData *mesh, vtkPolyData *target, const ConstPointRef &origin,
                             const ConstPointRef &normal);
    static bool ChainSegmentsNearPoint(vtkPolyData *segments, vtkPolyData *target, const float *point);
    static void TrimLinesToSurface(vtkPolyData *lines, vtkPolyData *mesh, vtkPolyData *target, double maxDistance);
    static void TrimLinesToSurfaceWithLocator(vtkPolyData *lines, vtkCellLocator2 *locator, vtkPolyData *target,
                                              double maxDistance);

    // ---- Regions
    static int LabelConnectedRegions(vtkPolyData *mesh, vtkIdType *regionIds,
                                     std::vector<std::pair<int, float>> *regions, const float *point);
    static void ExtractRegions(vtkPolyData *input, const vtkIdType *regionIds, const std::vector<int> &regionList,
                               vtkPolyData *output, const double *bounds, bool copyAttributes);
    static void SplitConnectedRegions(vtkPolyData *input, std::vector<xPolyData *> &meshes, bool copyAttributes);
    static void SplitConnectedRegionsToList(vtkPolyData *input, std::vector<vtkSmartPointer<xPolyData>> &meshes,
                                            bool copyAttributes);
    static void SplitLargestRegion(vtkPolyData *mesh, vtkPolyData *largest, vtkPolyData *rest);
    static void SplitRegionClosestToPoint(vtkPolyData *mesh, vtkPolyData *nearest, const float *point,
                                          vtkPolyData *rest);
    static void KeepTopmostRegion(vtkPolyData *mesh, vtkPolyData *topmost, const float *direction, bool opposite,
                                  vtkPolyData *rest);
    static double FilterSmallParticles(vtkPolyData *mesh, double threshold, bool useBooleanUnion, bool showProgress,
                                       const QString &text);
    static void RemoveRegionsByRimDirection(vtkPolyData *mesh, vtkPolyData *output, const float *direction,
                                            float maxAngle);
    static void UnionOfRegions(vtkPolyData *mesh, vtkPolyData *output, bool showProgress, const QString &text);

    // ---- Relaxation, scalar smoothing, scalar clips
    static void RelaxPointsAndScalars(const std::vector<std::vector<vtkIdType>> &neighbours, const float *inPoints,
                                      const float *inScalars, float *outPoints, float *outScalars, vtkIdType first,
                                      vtkIdType end);
    static void BuildPointNeighbours(std::vector<std::vector<vtkIdType>> &neighbours, vtkPolyData *mesh,
                                     const xPointCellLinks *links, int rings);
    static void SmoothScalarsOverNeighbours(float *points, float *scalars,
                                            const std::vector<std::vector<vtkIdType>> &neighbours, vtkIdType count,
                                            int iterations);
    static void ClipByScalars(vtkPolyData *input, vtkPolyData *output, vtkPolyData *clippedOutput, float value,
                              bool copyAttributes, bool insideOut);
    static void ClipByHeightAboveMesh(vtkPolyData *mesh, vtkPolyData *reference, vtkPolyData *output,
                                      const float direction[3], bool insideOut, float offset);
    static void CutAlongLabelBorder(vtkPolyData *mesh, vtkDataArray *labels,
                                    const std::vector<vtkDataArray *> &carriedArrays, int labelValue, int iterations,
                                    bool matchLabel);
    static void ComputeUndercutOutline(vtkPolyData *mesh, std::variant<const float *, const double *> direction,
                                       vtkPolyData *outline, int iterations);

    // ---- Partitions
    static void SplitByBounds(vtkPolyData *mesh, const double *bounds, vtkPolyData *inside, vtkPolyData *outside);
    static void MarkCellsInBounds(vtkPolyData *mesh, const double *bounds, char *mask, int *count);
    static void SplitByCellMask(vtkPolyData *mesh, const char *mask, vtkPolyData *marked, vtkPolyData *unmarked);
    static void ExtractCellsByPointMask(vtkPolyData *mesh, vtkPolyData *output, const std::vector<char> &mask,
                                        bool invert);
    static void ExtractSelection(vtkPolyData *input, vtkPolyData *output, vtkSelectionNode *node);

    // ---- Lowest closed line
    static void KeepLowestClosedLine(vtkPolyData *lines, vtkTransform *frame, bool highest);

protected:
    xPolyData() = default;
    ~xPolyData() override = default;

private:
    bool FreezeBounds = false;
    double Centroid[3] = {0.0, 0.0, 0.0};
    std::optional<std::string> SavedScalarsName;
    std::optional<std::string> SavedTCoordsName;
    std::mutex BoundsMutex;

    xPolyData(const xPolyData &) = delete;
    void operator=(const xPolyData &) = delete;
};
