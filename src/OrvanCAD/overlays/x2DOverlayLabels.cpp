#include "OrvanCAD/overlays/x2DOverlayLabels.h"

#include "OrvanCAD/core/xProjectContext.h"
#include "OrvanCAD/core/xViewWidget.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/mesh/xPolyData.h"

#include <QObject>

#include <vtkActor2D.h>
#include <vtkCellArray.h>
#include <vtkCoordinate.h>
#include <vtkIdTypeArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty2D.h>
#include <vtkRenderer.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {
namespace overlay_labels_detail {

vtkSmartPointer<xPolyData> NewEmptyMesh()
{
    auto mesh = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    xPolyData::ResetToEmptyMesh(mesh);
    return mesh;
}

// Float vector helpers of the arc construction (single precision throughout).
struct V3 {
    float x = 0, y = 0, z = 0;
};
V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Add(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 Scale(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Norm(V3 a) { return std::sqrt(Dot(a, a)); }
V3 Normalized(V3 a)
{
    const float n = Norm(a);
    return n > 0.0f ? Scale(a, 1.0f / n) : a;
}
float Angle(V3 a, V3 b) { return std::atan2(Norm(Cross(a, b)), Dot(a, b)); }
V3 At(vtkPoints *points, vtkIdType i)
{
    double p[3];
    points->GetPoint(i, p);
    return {float(p[0]), float(p[1]), float(p[2])};
}

} // namespace overlay_labels_detail
} // namespace

using namespace overlay_labels_detail;

// ------------------------------------------------------------------------ xVisual2DObject

xVisual2DObject::xVisual2DObject()
{
    Construct();
}

xVisual2DObject::xVisual2DObject(const xVisual2DObject &other) : xObject(), xSerialize(other), xUndo(other),
                                                                  xRenderProperty(other)
{
    Construct();
    CopyPolyData(other.ControlPoints, ControlPoints, true, false);
}

void xVisual2DObject::Construct()
{
    ControlPoints = NewEmptyMesh();
    Coordinate = vtkSmartPointer<vtkCoordinate>::New();
    Coordinate->SetCoordinateSystemToWorld();
    Mapper = vtkSmartPointer<vtkPolyDataMapper2D>::New();
    Mapper->SetInputData(ControlPoints);
    Mapper->ScalarVisibilityOn();
    Mapper->SetTransformCoordinate(Coordinate);
    Actor = vtkSmartPointer<vtkActor2D>::New();
    Actor->SetMapper(Mapper);
    Actor->GetProperty()->SetLineWidth(2.0f);
    Actor->GetProperty()->SetColor(180 / 255.0, 250 / 255.0, 249 / 255.0);
    Actor->PickableOff();
}

xVisual2DObject::~xVisual2DObject()
{
    if (xUndoManager *undo = xUndoManager::Get())
        undo->RemoveObject(this);
    if (View)
        View->RemoveProp(Actor);
}

bool xVisual2DObject::IsClosed() const
{
    const vtkIdType n = GetNumberOfControlPoints();
    if (n <= 1)
        return false;
    const float *p = GetPointCoordinates();
    return std::memcmp(p, p + 3 * (n - 1), 3 * sizeof(float)) == 0;
}

const float *xVisual2DObject::GetLastPoint() const
{
    const vtkIdType n = GetNumberOfControlPoints();
    return n > 0 ? GetPointCoordinates() + 3 * (n - 1) : nullptr;
}

vtkPoints *xVisual2DObject::GetShapePoints() const
{
    return ControlPoints->GetPoints();
}

vtkPolyData *xVisual2DObject::GetDisplayPolyData() const
{
    return ControlPoints;
}

vtkActor2D *xVisual2DObject::GetActor() const
{
    return Actor;
}

vtkPolyData *xVisual2DObject::GetControlPoints() const
{
    return ControlPoints;
}

int64_t xVisual2DObject::GetNumberOfControlPoints() const
{
    return ControlPoints->GetPoints() ? ControlPoints->GetPoints()->GetNumberOfPoints() : 0;
}

float *xVisual2DObject::GetPointCoordinates() const
{
    return xPolyData::GetPointsPointer(ControlPoints);
}

int64_t xVisual2DObject::AddPoint(const float point[3])
{
    ControlPoints->GetPoints()->InsertNextPoint(point);
    ControlPoints->GetPoints()->Modified();
    Update();
    return GetNumberOfControlPoints() - 1;
}

int64_t xVisual2DObject::DuplicateLastPoint()
{
    if (GetNumberOfControlPoints() == 0)
        return -1;
    const float *last = GetLastPoint();
    const float copy[3] = {last[0], last[1], last[2]};
    return AddPoint(copy);
}

void xVisual2DObject::SetControlPoint(int64_t index, const float point[3])
{
    if (index < 0 || index >= GetNumberOfControlPoints())
        return; // no point to move
    ControlPoints->GetPoints()->SetPoint(index, point);
    ControlPoints->GetPoints()->Modified();
    ControlPoints->Modified();
    Update();
}

int64_t xVisual2DObject::RemoveLastPoint()
{
    if (GetNumberOfControlPoints() > 1) {
        xPolyData::RemoveLastPoint(ControlPoints->GetPoints());
    } else {
        vtkNew<vtkPoints> empty;
        empty->SetDataTypeToFloat();
        ControlPoints->SetPoints(empty);
    }
    Update();
    return GetNumberOfControlPoints() - 1;
}

void xVisual2DObject::GetBounds(double bounds[6]) const
{
    vtkPolyData *shown = GetDisplayPolyData();
    shown->ComputeBounds();
    shown->GetBounds(bounds);
}

void xVisual2DObject::ShowDisplayPolyData()
{
    Mapper->SetInputData(GetDisplayPolyData());
}

void xVisual2DObject::UpdateRenderProperty(xViewWidget *view, int renderMode)
{
    if (!view)
        return;
    if (!View) {
        View = view;
        Coordinate->SetViewport(view->GetMainRenderer());
        ShowDisplayPolyData();
    }
    if (view != View)
        return;
    if (renderMode == 2) {
        if (!view->GetMainRenderer()->HasViewProp(Actor))
            view->AddProp(Actor, false);
    } else if (renderMode == 3) {
        view->RemoveProp(Actor);
        View = nullptr;
    }
}

void xVisual2DObject::SetSinglePolyLine(vtkPolyData *mesh)
{
    vtkNew<vtkCellArray> lines;
    const vtkIdType n = mesh->GetPoints() ? mesh->GetPoints()->GetNumberOfPoints() : 0;
    if (n > 1) {
        std::vector<vtkIdType> ids(static_cast<size_t>(n));
        for (vtkIdType i = 0; i < n; ++i)
            ids[static_cast<size_t>(i)] = i;
        lines->InsertNextCell(n, ids.data());
    }
    mesh->SetLines(lines);
}

qint64 xVisual2DObject::WritePolyLineBlob(vtkPolyData *mesh, xSaveProject *context)
{
    if (!context)
        return -1;
    const int64_t n = mesh->GetPoints() ? mesh->GetPoints()->GetNumberOfPoints() : 0;
    std::vector<int64_t> entries;
    if (vtkCellArray *lines = mesh->GetLines()) {
        vtkIdType count;
        const vtkIdType *ids;
        for (lines->InitTraversal(); lines->GetNextCell(count, ids);) {
            entries.push_back(count);
            entries.insert(entries.end(), ids, ids + count);
        }
    }
    QByteArray blob;
    const int64_t entryCount = static_cast<int64_t>(entries.size());
    blob.append(reinterpret_cast<const char *>(&n), 8);
    for (int64_t i = 0; i < n; ++i) {
        double p[3];
        mesh->GetPoint(i, p);
        const float f[3] = {float(p[0]), float(p[1]), float(p[2])};
        blob.append(reinterpret_cast<const char *>(f), 12);
    }
    blob.append(reinterpret_cast<const char *>(&entryCount), 8);
    blob.append(reinterpret_cast<const char *>(entries.data()), static_cast<int>(entries.size() * 8));
    return context->AddBlob(blob);
}

bool xVisual2DObject::ReadPolyLineBlob(const char *bytes, qint64 size, vtkPolyData *mesh)
{
    int64_t n = 0, entryCount = 0;
    if (size < 16)
        return false;
    std::memcpy(&n, bytes, 8);
    if (n < 0 || n > (size - 16) / 12)
        return false;
    std::memcpy(&entryCount, bytes + 8 + 12 * n, 8);
    if (entryCount < 0 || entryCount != (size - 16 - 12 * n) / 8 || size != 16 + 12 * n + 8 * entryCount)
        return false;
    std::vector<int64_t> entries(static_cast<size_t>(entryCount));
    if (entryCount > 0)
        std::memcpy(entries.data(), bytes + 16 + 12 * n, static_cast<size_t>(8 * entryCount));
    vtkNew<vtkCellArray> lines;
    for (size_t at = 0; at < entries.size();) {
        const int64_t count = entries[at];
        if (count < 0 || count > static_cast<int64_t>(entries.size() - at - 1))
            return false;
        std::vector<vtkIdType> ids(entries.begin() + static_cast<std::ptrdiff_t>(at + 1),
                                   entries.begin() + static_cast<std::ptrdiff_t>(at + 1 + static_cast<size_t>(count)));
        for (vtkIdType id : ids)
            if (id < 0 || id >= n)
                return false;
        lines->InsertNextCell(static_cast<vtkIdType>(ids.size()), ids.data());
        at += 1 + static_cast<size_t>(count);
    }
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(n);
    if (n > 0)
        std::memcpy(points->GetVoidPointer(0), bytes + 8, static_cast<size_t>(12 * n));
    mesh->SetPoints(points);
    mesh->SetLines(lines);
    return true;
}

bool xVisual2DObject::ReadPolyLineElement(const QDomElement &element, xLoadProject *context, vtkPolyData *mesh)
{
    int64_t offset = 0;
    const char *bytes = nullptr;
    qint64 size = 0;
    if (!context || !ReadBlockOffset(element, context, offset) || !context->LocateBlob(offset, &bytes, &size) ||
        !ReadPolyLineBlob(bytes, size, mesh))
        return context ? context->Fail(QObject::tr("\"%1\": the polyline block cannot be read").arg(element.tagName()))
                       : false;
    return true;
}

bool xVisual2DObject::ReadChildrenOrRestore(const QDomElement &element, xLoadProject *context)
{
    // A failed read leaves the label as it was: the points and cells read so far go back.
    struct Kept {
        vtkPolyData *Mesh;
        vtkSmartPointer<vtkPoints> Points;
        vtkSmartPointer<vtkCellArray> Lines;
    };
    std::vector<Kept> kept;
    for (vtkPolyData *mesh : ReadTargets())
        kept.push_back({mesh, mesh->GetPoints(), mesh->GetLines()});
    if (ForEachChildElement(element, [&](const QDomElement &child) { return Read(child, context); }))
        return true;
    for (const Kept &k : kept) {
        k.Mesh->SetPoints(k.Points);
        k.Mesh->SetLines(k.Lines);
    }
    ShowDisplayPolyData();
    return false;
}

std::vector<vtkPolyData *> xVisual2DObject::ReadTargets() const
{
    return {ControlPoints};
}

bool xVisual2DObject::Read(const QDomElement &element, xLoadProject *context)
{
    if (element.tagName() == QLatin1String("PolyLine")) {
        if (!ReadPolyLineElement(element, context, ControlPoints))
            return false;
        ShowDisplayPolyData();
        return ForEachChildElement(element, [&](const QDomElement &child) { return Read(child, context); });
    }
    return ReadChildrenOrRestore(element, context);
}

QDomElement xVisual2DObject::Write(QDomDocument &document, QDomElement &parent, xSaveProject *context)
{
    WriteInt64(document, parent, QStringLiteral("PolyLine"), WritePolyLineBlob(ControlPoints, context));
    return parent;
}

// ----------------------------------------------------------------------- xPolyLine2DLabel

xPolyLine2DLabel::xPolyLine2DLabel(vtkPoints *points)
{
    if (points)
        ControlPoints->SetPoints(points);
    Update();
}

QDomElement xPolyLine2DLabel::Write(QDomDocument &document, QDomElement &parent, xSaveProject *context)
{
    QDomElement element = document.createElement(QStringLiteral("PolyLine2DLabel"));
    parent.appendChild(element);
    xVisual2DObject::Write(document, element, context);
    return element;
}

void xPolyLine2DLabel::Update()
{
    SetSinglePolyLine(ControlPoints);
    ShowDisplayPolyData();
}

void xPolyLine2DLabel::SetRenderer(vtkRenderer *renderer)
{
    Coordinate->SetViewport(renderer);
    ShowDisplayPolyData();
}

// ---------------------------------------------------------------------------- xArc2DLabel

xArc2DLabel::xArc2DLabel() : Arc(NewEmptyMesh())
{
    Update();
}

xArc2DLabel::xArc2DLabel(const xArc2DLabel &other)
    : xVisual2DObject(other), ArcResolution(other.ArcResolution), Arc(NewEmptyMesh())
{
    CopyPolyData(other.Arc, Arc, true, false);
    ShowDisplayPolyData();
}

xArc2DLabel::~xArc2DLabel()
{
    Mapper->SetInputData(ControlPoints); // the arc goes first
    Arc = nullptr;
}

vtkPolyData *xArc2DLabel::GetArc() const
{
    return Arc;
}

bool xArc2DLabel::IsComplete() const
{
    return GetNumberOfControlPoints() == 3;
}

const float *xArc2DLabel::GetLastPoint() const
{
    return GetNumberOfControlPoints() > 1 ? GetPointCoordinates() + 3 : nullptr;
}

vtkPoints *xArc2DLabel::GetShapePoints() const
{
    return Arc->GetPoints();
}

vtkPolyData *xArc2DLabel::GetDisplayPolyData() const
{
    if (Arc && Arc->GetLines() && Arc->GetLines()->GetNumberOfCells() > 0)
        return Arc;
    return ControlPoints;
}

std::vector<vtkPolyData *> xArc2DLabel::ReadTargets() const
{
    return {ControlPoints, Arc};
}

bool xArc2DLabel::Read(const QDomElement &element, xLoadProject *context)
{
    if (element.tagName() == QLatin1String("Arc")) {
        if (!ReadPolyLineElement(element, context, Arc))
            return false;
        ShowDisplayPolyData();
        return ForEachChildElement(element, [&](const QDomElement &child) { return Read(child, context); });
    }
    return xVisual2DObject::Read(element, context);
}

QDomElement xArc2DLabel::Write(QDomDocument &document, QDomElement &parent, xSaveProject *context)
{
    QDomElement element = document.createElement(QStringLiteral("Arc2DLabel"));
    parent.appendChild(element);
    xVisual2DObject::Write(document, element, context);
    WriteInt64(document, element, QStringLiteral("Arc"), WritePolyLineBlob(Arc, context));
    return element;
}

void xArc2DLabel::Update()
{
    const int64_t n = GetNumberOfControlPoints();
    if (n <= 2) {
        SetSinglePolyLine(ControlPoints); // nothing, or the straight preview
        ShowDisplayPolyData();
        return;
    }
    const vtkIdType N = std::max<int64_t>(ArcResolution, 2);
    vtkPoints *control = ControlPoints->GetPoints();
    const V3 P0 = At(control, 0), P1 = At(control, 1), P2 = At(control, 2);
    vtkNew<vtkPoints> samples;
    samples->SetDataTypeToFloat();
    samples->SetNumberOfPoints(N);

    const V3 u = Sub(P0, P2), v = Sub(P2, P1);
    const float cross = Norm(Cross(u, v));
    bool collinear = cross < 1.1920929e-7f;
    V3 C;
    if (!collinear) {
        const float a = Norm(Sub(P1, P0)), b = Norm(Sub(P2, P1)), c = Norm(Sub(P0, P2));
        const float radius = a * b * c / (2.0f * cross);
        collinear = std::isnan(radius);
        const float denominator = 2.0f * cross * cross;
        const float alpha = b * b * Dot(Sub(P0, P1), Sub(P0, P2)) / denominator;
        const float beta = a * a * Dot(Sub(P2, P0), Sub(P2, P1)) / denominator;
        const float gamma = c * c * Dot(Sub(P1, P0), Sub(P1, P2)) / denominator;
        C = Add(Add(Scale(P0, alpha), Scale(P2, beta)), Scale(P1, gamma));
    }
    if (!collinear) {
        const V3 d = Sub(P0, C), e = Sub(P1, C);
        V3 g = Normalized(Cross(d, e));
        const V3 m = Normalized(Cross(Normalized(Sub(P1, P0)), Normalized(Sub(P2, P0))));
        if (Norm(g) == 0.0f)
            g = m; // the end diametrically opposite the start
        float phi = Angle(d, e);
        if (Angle(g, m) < 1.5707963267948966f) {
            g = Scale(g, -1.0f);
            phi = 6.283185307179586f - phi;
        }
        for (vtkIdType i = 0; i < N; ++i) {
            const float theta = static_cast<float>(i) * phi / static_cast<float>(N - 1);
            // Rotation of d by theta about the unit axis g (the unit quaternion's action).
            const float cs = std::cos(theta), sn = std::sin(theta);
            const V3 r = Add(Add(Scale(d, cs), Scale(Cross(g, d), sn)), Scale(g, Dot(g, d) * (1.0f - cs)));
            const V3 p = Add(C, r);
            samples->SetPoint(i, p.x, p.y, p.z);
        }
    } else {
        for (vtkIdType i = 0; i < N; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(N - 1);
            const V3 p = Add(P0, Scale(Sub(P1, P0), t));
            samples->SetPoint(i, p.x, p.y, p.z);
        }
    }
    Arc->SetPoints(samples);
    samples->Modified();
    SetSinglePolyLine(Arc);
    ShowDisplayPolyData();
}
