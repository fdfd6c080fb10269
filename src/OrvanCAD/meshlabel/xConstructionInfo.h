// The record of one construction file of a design job: the "ConstructionInfo" XML
// document with its root, the exported part's mesh object, the frame in which the
// writers record directions and point lists, and those recorded directions and lists.
//
// New records copy the process-wide frame (if any) and take the process-wide counter as
// their Id; the counter and frame are process-wide values without a lock, used on the
// GUI thread by the jobs and the preview dialog. A record itself is not thread-safe.
#pragma once

#include "OrvanCAD/mesh/xPolyData.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QString>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class vtkLinearTransform;
class vtkPoints;
class vtkTransform;
class xMeshLabel;

class xConstructionInfo
{
public:
    explicit xConstructionInfo(const QString &name);
    ~xConstructionInfo();
    xConstructionInfo(const xConstructionInfo &) = delete;
    xConstructionInfo &operator=(const xConstructionInfo &) = delete;

    void AddDirection(const float *point, const float *direction, bool transform);
    void AddPolyline(const float *coordinates, size_t count, bool transform);
    void PushTransform(vtkLinearTransform *t, bool preMultiply);
    void PopTransform();
    void SetMesh(const std::shared_ptr<xMeshLabel> &mesh);
    void RefreshId();

    static int NextId();
    static void SetGlobalTransform(vtkLinearTransform *t);
    static void ResetGlobals();
    static vtkTransform *GetGlobalTransform();

    QString Name;
    QDomDocument Document;
    QDomElement Root;
    std::shared_ptr<xMeshLabel> PartMesh;
    vtkTransform *Transform = nullptr;
    vtkTransform *SavedTransform = nullptr;
    bool TransformPushed = false;
    std::vector<std::unique_ptr<vtkPoints, vtkDeleter<vtkPoints>>> Polylines;
    std::vector<std::pair<std::array<float, 3>, std::array<float, 3>>> Directions;
    int Id = 0;
    QDomNode ExtraNode;
};
