#include "OrvanCAD/meshlabel/xConstructionInfo.h"

#include "OrvanCAD/core/xSerialize.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"
#include "OrvanCAD/mesh/xPolyData.h"

#include <vtkLinearTransform.h>
#include <vtkMatrix4x4.h>
#include <vtkPoints.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>

#include <cstring>

namespace {
namespace construction_info_detail {
int g_counter = 0;
vtkTransform *g_frame = nullptr;

vtkTransform *CopyOf(vtkLinearTransform *t)
{
    t->Update();
    vtkTransform *copy = vtkTransform::New();
    vtkNew<vtkMatrix4x4> m;
    m->DeepCopy(t->GetMatrix());
    copy->SetMatrix(m);
    return copy;
}

template <class V> void Grow(V &v)
{
    if (v.size() == v.capacity())
        v.reserve(v.size() + 20);
}
} // namespace construction_info_detail
} // namespace

using namespace construction_info_detail;

xConstructionInfo::xConstructionInfo(const QString &name) : Name(name), Id(g_counter)
{
    if (g_frame)
        Transform = CopyOf(g_frame);
    xSerialize::AddXmlDeclaration(Document);
    Root = Document.createElement(QStringLiteral("ConstructionInfo"));
    Document.appendChild(Root);
    Root.setAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    Root.setAttribute(QStringLiteral("xmlns:xsd"), QStringLiteral("http://www.w3.org/2001/XMLSchema"));
}

xConstructionInfo::~xConstructionInfo()
{
    if (SavedTransform)
        SavedTransform->Delete();
    if (Transform)
        Transform->Delete();
}

void xConstructionInfo::AddDirection(const float *point, const float *direction, bool transform)
{
    if (!point || !direction)
        return;
    Grow(Directions);
    std::pair<std::array<float, 3>, std::array<float, 3>> entry;
    std::copy(point, point + 3, entry.first.begin());
    std::copy(direction, direction + 3, entry.second.begin());
    if (transform && Transform) {
        Transform->Update();
        Transform->TransformPoint(entry.first.data(), entry.first.data());
        Transform->TransformNormal(entry.second.data(), entry.second.data());
    }
    Directions.push_back(entry);
}

void xConstructionInfo::AddPolyline(const float *coordinates, size_t count, bool transform)
{
    if (!coordinates || count == 0)
        return;
    Grow(Polylines);
    vtkPoints *points = vtkPoints::New();
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(static_cast<vtkIdType>(count));
    float *dst = static_cast<float *>(points->GetVoidPointer(0));
    vtkSMPTools::For(0, static_cast<vtkIdType>(3 * count),
                     [&](vtkIdType b, vtkIdType e) { std::memcpy(dst + b, coordinates + b, (e - b) * sizeof(float)); });
    points->Modified();
    Polylines.emplace_back(points);
    if (transform && Transform)
        xPolyData::TransformPoints(points, Transform, false);
}

void xConstructionInfo::PushTransform(vtkLinearTransform *t, bool preMultiply)
{
    if (!t)
        return;
    if (!TransformPushed) {
        if (Transform) {
            SavedTransform = CopyOf(Transform);
        } else {
            Transform = vtkTransform::New();
        }
        TransformPushed = true;
    }
    if (preMultiply)
        Transform->PreMultiply();
    else
        Transform->PostMultiply();
    Transform->Concatenate(t);
}

void xConstructionInfo::PopTransform()
{
    if (!TransformPushed)
        return;
    if (SavedTransform) {
        SavedTransform->Update();
        vtkNew<vtkMatrix4x4> m;
        m->DeepCopy(SavedTransform->GetMatrix());
        Transform->SetMatrix(m); // drops the concatenated transforms
        SavedTransform->Delete();
        SavedTransform = nullptr;
    } else {
        Transform->Delete();
        Transform = nullptr;
    }
    TransformPushed = false;
}

void xConstructionInfo::SetMesh(const std::shared_ptr<xMeshLabel> &mesh)
{
    PartMesh = mesh;
    if (!PartMesh)
        return;
    PartMesh->SetComputeNormals(true);
    PartMesh->SetRepresentation(0);
    PartMesh->SetOpacity(0.6);
    PartMesh->SetVisible(true);
    if (Transform) { // shown in the record's frame, after the mesh's own placement
        Transform->Update();
        PartMesh->ConcatenateMatrix(Transform->GetMatrix(), 2);
    }
}

void xConstructionInfo::RefreshId()
{
    Id = g_counter;
}

int xConstructionInfo::NextId()
{
    return g_counter++;
}

void xConstructionInfo::SetGlobalTransform(vtkLinearTransform *t)
{
    if (!t)
        return;
    vtkTransform *frame = CopyOf(t);
    if (g_frame)
        g_frame->Delete();
    g_frame = frame;
}

void xConstructionInfo::ResetGlobals()
{
    g_counter = 0;
    if (g_frame)
        g_frame->Delete();
    g_frame = nullptr;
}

vtkTransform *xConstructionInfo::GetGlobalTransform()
{
    return g_frame;
}
