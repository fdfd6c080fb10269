#include "OrvanView/objects/vtk/TCurveVTK.h"

#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/vtk/TItemRepresentation.h"
#include "OrvanView/views/xViewWidget2D.h"
#include "OrvanView/volume/TRawData.h"
#include "common/MessageDialogs.h"

#include <vtkActor.h>
#include <vtkCardinalSpline.h>
#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkMath.h>
#include <vtkParametricSpline.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkTriangleFilter.h>
#include <vtkTubeFilter.h>

#include <cmath>
#include <vector>

namespace {
namespace curve_detail {
constexpr int kPanoramicView = 4;

double DefaultRadius()
{
    const TMainForm *form = ViewerMainForm();
    const TRawData *volume = form ? form->rawData() : nullptr;
    return volume ? volume->MMToVoxels(2.5 / 2) : 2.5 / 2;
}
} // namespace curve_detail
} // namespace

TCurveVTK::TCurveVTK(vtkRenderer *renderer, int kind)
    : m_radius(curve_detail::DefaultRadius()), m_kind(kind), m_renderer(renderer),
      m_centerLine(vtkSmartPointer<vtkPolyData>::New()), m_tube(vtkSmartPointer<vtkTubeFilter>::New()),
      m_triangles(vtkSmartPointer<vtkTriangleFilter>::New())
{
    m_tube->SetInputData(m_centerLine);
    m_triangles->SetInputConnection(m_tube->GetOutputPort());
    SetInputConnection(m_triangles);
    if (kind != 0 && m_renderer) {
        GetActor()->GetProperty()->SetSpecular(1.0);
        GetActor()->GetProperty()->SetSpecularPower(140);
        m_renderer->AddActor(GetActor());
    }
}

TCurveVTK::~TCurveVTK()
{
    for (const auto &representation : m_curveRepresentations)
        representation->OnViewEvent(3);
    m_curveRepresentations.clear();
    if (m_renderer)
        m_renderer->RemoveActor(GetActor());
}

vtkPolyData *TCurveVTK::GetPolyData()
{
    if (!m_centerLine) {
        ShowExceptionMessage(QStringLiteral("TCurveVTK::GetPolyData() == NULL"));
        return nullptr;
    }
    if (m_kind == kNerveCanal)
        return TPolyObjectVTK::GetPolyData();
    return m_centerLine;
}

TItemRepresentation *TCurveVTK::GetCurveRepresentation(xViewWidgetBase *view) const
{
    return m_curveRepresentations.value(view).get();
}

void TCurveVTK::OnViewWidgetEvent(xViewWidgetBase *view, int type)
{
    TPolyObjectVTK::SetOpacity(1.0);
    if (m_kind == kPanoramicCurve && view && view->GetViewType() == curve_detail::kPanoramicView)
        return;
    if (!dynamic_cast<xViewWidget2D *>(view))
        return;
    if (type == 3) {
        if (const auto going = m_curveRepresentations.take(view))
            going->OnViewEvent(3);
        return;
    }
    if (!m_curveRepresentations.contains(view)) {
        std::shared_ptr<TItemRepresentation> representation;
        if (m_kind == kPanoramicCurve)
            representation =
                std::make_shared<TItemRepresentation>(TItemRepresentation::LinesTag{}, view, GetPolyData());
        else if (m_kind == kNerveCanal)
            representation = std::make_shared<TItemRepresentation>(view, GetPolyData(), GetPoseTransform(),
                                                                   GetInversePoseTransform());
        if (representation) {
            const auto c = GetRepresentationColor();
            representation->SetColor(c[0], c[1], c[2]);
            representation->SetOpacity(GetOpacity());
            representation->SetVisibility(IsVisible());
            m_curveRepresentations.insert(view, representation);
        }
    }
    if (const auto representation = m_curveRepresentations.value(view))
        representation->OnViewEvent(type);
}

void TCurveVTK::SetPoints(int count, const double *points, double radius)
{
    m_centerLine->Initialize();
    // The nerve canal needs its tube without a view too: the collision check tests it.
    if (count > 0 && points && (m_renderer || m_kind == kNerveCanal)) {
        vtkNew<vtkPoints> linePoints;
        std::vector<vtkIdType> ids(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            linePoints->InsertNextPoint(points + 3 * i);
            ids[size_t(i)] = i;
        }
        vtkNew<vtkCellArray> lines;
        lines->InsertNextCell(count, ids.data());
        m_centerLine->SetPoints(linePoints);
        m_centerLine->SetLines(lines);
        if (radius > 0) {
            m_tube->SetNumberOfSides(18);
            m_tube->CappingOn();
            m_tube->SetRadius(radius);
            m_triangles->SetInputConnection(m_tube->GetOutputPort());
            m_tube->Update();
        } else {
            m_triangles->SetInputData(m_centerLine);
        }
        m_triangles->Update();
    }
    m_centerLine->Modified();
    MeshChanged();
    for (const auto &representation : m_curveRepresentations) {
        if (m_kind == kNerveCanal)
            representation->SetMesh(GetPolyData());
        representation->Recompute();
    }
}

float TCurveVTK::PolylineLength(const float *points, int n)
{
    float length = 0.0f;
    for (int i = 1; i < n; ++i) {
        const float *a = points + 3 * (i - 1);
        const float *b = points + 3 * i;
        const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
        length += std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    return length;
}

void TCurveVTK::ResampleBySpline(vtkPoints *input, int m, vtkPoints *output)
{
    output->SetDataTypeToFloat();
    output->Reset();
    if (m <= 0 || !input || input->GetNumberOfPoints() == 0)
        return;
    vtkNew<vtkParametricSpline> spline;
    vtkNew<vtkCardinalSpline> xs, ys, zs;
    spline->SetXSpline(xs);
    spline->SetYSpline(ys);
    spline->SetZSpline(zs);
    spline->ClosedOff();
    spline->ParameterizeByLengthOn();
    spline->SetPoints(input);
    output->SetNumberOfPoints(m);
    for (int i = 0; i < m; ++i) {
        // A single sample sits at the start (no division by m - 1 = 0).
        double u[3] = {m > 1 ? double(i) / (m - 1) : 0.0, 0, 0};
        double p[3], du[9];
        spline->Evaluate(u, p, du);
        output->SetPoint(i, p);
    }
}

void TCurveVTK::ComputeTangentsAndNormals(vtkPolyData *mesh, const double direction[3])
{
    const vtkIdType n = mesh->GetNumberOfPoints();
    vtkNew<vtkFloatArray> tangents, normals;
    tangents->SetName("Tangents");
    normals->SetName("Normals");
    tangents->SetNumberOfComponents(3);
    normals->SetNumberOfComponents(3);
    tangents->SetNumberOfTuples(n);
    normals->SetNumberOfTuples(n);
    tangents->Fill(0);
    normals->Fill(0);
    for (vtkIdType i = 1; i < n; ++i) {
        double a[3], b[3], t[3], nrm[3];
        mesh->GetPoint(i - 1, a);
        mesh->GetPoint(i, b);
        vtkMath::Subtract(b, a, t);
        if (vtkMath::Norm(t) != 0)
            vtkMath::Normalize(t);
        vtkMath::Cross(t, direction, nrm);
        if (vtkMath::Norm(nrm) != 0)
            vtkMath::Normalize(nrm);
        tangents->SetTuple(i, t);
        normals->SetTuple(i, nrm);
    }
    // Sample 0 has no predecessor: it takes sample 1's values.
    if (n > 1) {
        tangents->SetTuple(0, tangents->GetTuple(1));
        normals->SetTuple(0, normals->GetTuple(1));
    }
    mesh->GetPointData()->Initialize();
    mesh->GetPointData()->AddArray(tangents);
    mesh->GetPointData()->AddArray(normals);
}

void TCurveVTK::SetCurve(const double *points, int count, double step, const double direction[3], double offset,
                         int dash)
{
    if (!points || count <= 0 || !(step > 0)) {
        SetPoints(0, nullptr, 0);
        return;
    }
    std::vector<float> single(size_t(count) * 3);
    vtkNew<vtkPoints> input;
    input->SetDataTypeToFloat();
    for (int i = 0; i < 3 * count; ++i)
        single[size_t(i)] = float(points[i]);
    for (int i = 0; i < count; ++i)
        input->InsertNextPoint(single.data() + 3 * i);
    const float length = PolylineLength(single.data(), count);
    int m = int(std::ceil(length / step));
    if (dash >= 3)
        m = (m / (2 * dash)) * 2 * dash + dash;
    m = std::max(m, 1);
    vtkNew<vtkPoints> first, second;
    ResampleBySpline(input, m, first);
    ResampleBySpline(first, m, second);
    m_centerLine->Initialize();
    m_centerLine->SetPoints(second);
    ComputeTangentsAndNormals(m_centerLine, direction);
    vtkDataArray *normals = m_centerLine->GetPointData()->GetArray("Normals");
    for (vtkIdType i = 0; i < m; ++i) {
        double p[3], nrm[3];
        second->GetPoint(i, p);
        normals->GetTuple(i, nrm);
        for (int k = 0; k < 3; ++k)
            p[k] += offset * nrm[k];
        second->SetPoint(i, p);
    }
    m_centerLine->GetPointData()->Initialize();
    vtkNew<vtkCellArray> lines;
    if (dash < 3) {
        std::vector<vtkIdType> ids(static_cast<size_t>(m));
        for (int i = 0; i < m; ++i)
            ids[size_t(i)] = i;
        lines->InsertNextCell(m, ids.data());
    } else {
        const int dashes = m / (2 * dash) + 1;
        for (int k = 0; k < dashes; ++k) {
            std::vector<vtkIdType> ids;
            for (int i = 2 * dash * k; i < 2 * dash * k + dash && i < m; ++i)
                ids.push_back(i);
            if (!ids.empty())
                lines->InsertNextCell(vtkIdType(ids.size()), ids.data());
        }
    }
    m_centerLine->SetLines(lines);
    m_centerLine->Modified();
    MeshChanged();
    for (const auto &representation : m_curveRepresentations)
        representation->Recompute();
}

void TCurveVTK::SetColorAndVisibility(double red, double green, double blue, int visible)
{
    if (m_renderer) {
        GetActor()->GetProperty()->SetColor(red, green, blue);
        GetActor()->SetVisibility(visible ? 1 : 0);
    }
    SetColor(red, green, blue);
    SetVisible(visible);
    for (const auto &representation : m_curveRepresentations) {
        representation->SetColor(red, green, blue);
        representation->SetVisibility(visible);
    }
}

void TCurveVTK::SetRadius(double radius)
{
    m_radius = radius;
    m_tube->SetRadius(radius);
    m_tube->Update();
    m_triangles->Update();
    MeshChanged();
    for (const auto &representation : m_curveRepresentations)
        representation->Recompute();
}

vtkPolyData *TCurveVTK::GetCenterLine() const
{
    return m_centerLine;
}
