#include "OrvanView/objects/vtk/xSleeveAnnotation.h"

#include "OrvanView/objects/vtk/TPolyObjectVTK.h"

#include <vtkActor.h>
#include <vtkAppendPolyData.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkClipPolyData.h>
#include <vtkCutter.h>
#include <vtkFollower.h>
#include <vtkIdList.h>
#include <vtkLinearTransform.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkVectorText.h>

#include <algorithm>
#include <cmath>

namespace {
namespace sleeve_annotation_detail {

using Point = std::array<double, 3>;

double Distance2(const Point &a, const Point &b)
{
    const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return x * x + y * y + z * z;
}

Point Mirror(const Point &p)
{
    return {-p[0], p[1], p[2]};
}

Point Add(const Point &a, const Point &b, double f = 1.0)
{
    return {a[0] + f * b[0], a[1] + f * b[1], a[2] + f * b[2]};
}

Point Unit(const Point &v)
{
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return n > 0 ? Point{v[0] / n, v[1] / n, v[2] / n} : Point{0, 0, 0};
}

// The corner angle, with a tolerance for the cutter's rounding: straight runs of the
// outline are split wherever the cut crossed a triangle edge.
bool IsStraight(const Point &previous, const Point &point, const Point &next)
{
    const Point a{previous[0] - point[0], previous[1] - point[1], previous[2] - point[2]};
    const Point b{next[0] - point[0], next[1] - point[1], next[2] - point[2]};
    const double la = std::sqrt(Distance2(previous, point)), lb = std::sqrt(Distance2(next, point));
    if (la <= 0 || lb <= 0)
        return false;
    const double cosine = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb);
    return cosine < -1.0 + 1e-10;
}

vtkSmartPointer<vtkPolyData> TextGlyphs(const std::string &text)
{
    vtkNew<vtkVectorText> source;
    source->SetText(text.c_str());
    source->Update();
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->DeepCopy(source->GetOutput());
    return mesh;
}

vtkSmartPointer<vtkPolyData> Transformed(vtkPolyData *mesh, vtkTransform *transform)
{
    vtkNew<vtkTransformPolyDataFilter> filter;
    filter->SetInputData(mesh);
    filter->SetTransform(transform);
    filter->Update();
    auto result = vtkSmartPointer<vtkPolyData>::New();
    result->DeepCopy(filter->GetOutput());
    return result;
}

} // namespace sleeve_annotation_detail
} // namespace

using namespace sleeve_annotation_detail;

std::vector<Point> SleeveSectionCorners(vtkPolyData *sleeveMesh)
{
    std::vector<Point> corners;
    if (!sleeveMesh || sleeveMesh->GetNumberOfPoints() == 0)
        return corners;
    vtkNew<vtkPlane> clipPlane;
    clipPlane->SetOrigin(0, 0, 0);
    clipPlane->SetNormal(1, 0, 0);
    vtkNew<vtkClipPolyData> clip;
    clip->SetInputData(sleeveMesh);
    clip->SetClipFunction(clipPlane);
    vtkNew<vtkPlane> cutPlane;
    cutPlane->SetOrigin(0, 0, 0);
    cutPlane->SetNormal(0, 1, 0);
    vtkNew<vtkCutter> cutter;
    cutter->SetInputConnection(clip->GetOutputPort());
    cutter->SetCutFunction(cutPlane);
    cutter->Update();
    vtkPolyData *cut = cutter->GetOutput();

    std::vector<std::array<Point, 2>> segments;
    vtkCellArray *lines = cut->GetLines();
    vtkNew<vtkIdList> ids;
    for (lines->InitTraversal(); lines->GetNextCell(ids);) {
        for (vtkIdType i = 0; i + 1 < ids->GetNumberOfIds(); ++i) {
            std::array<Point, 2> s;
            cut->GetPoint(ids->GetId(i), s[0].data());
            cut->GetPoint(ids->GetId(i + 1), s[1].data());
            if (Distance2(s[0], s[1]) > 1e-18)
                segments.push_back(s);
        }
    }
    if (segments.empty())
        return corners;

    // Chain: each next segment is the one with an end nearest to the chain's end.
    std::vector<Point> outline{segments[0][0], segments[0][1]};
    std::vector<bool> used(segments.size(), false);
    used[0] = true;
    for (size_t step = 1; step < segments.size(); ++step) {
        size_t best = 0;
        bool reversed = false;
        double bestDistance = 1e300;
        for (size_t j = 0; j < segments.size(); ++j) {
            if (used[j])
                continue;
            const double first = Distance2(segments[j][0], outline.back());
            const double last = Distance2(segments[j][1], outline.back());
            if (first < bestDistance) {
                best = j, reversed = false, bestDistance = first;
            }
            if (last < bestDistance) {
                best = j, reversed = true, bestDistance = last;
            }
        }
        used[best] = true;
        outline.push_back(reversed ? segments[best][0] : segments[best][1]);
    }
    // The last point closes the loop on the first.
    const size_t count = outline.size() - 1;
    for (size_t i = 0; i < count; ++i) {
        const Point &previous = outline[i == 0 ? count - 1 : i - 1];
        const Point &next = outline[i + 1];
        if (!IsStraight(previous, outline[i], next))
            corners.push_back(outline[i]);
    }
    if (corners.size() < 2)
        return corners;
    // Start at the corner lowest in x and z, and walk up the bore from there.
    size_t k = 0;
    for (size_t i = 1; i < corners.size(); ++i)
        if (corners[i][0] < corners[k][0] && corners[i][2] < corners[k][2])
            k = i;
    std::rotate(corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(k), corners.end());
    const Point &up = corners[1];
    if (!(std::fabs(up[0] - corners[0][0]) < 1e-6 && up[2] > corners[0][2]))
        std::reverse(corners.begin() + 1, corners.end());
    return corners;
}

xSleeveAnnotation::xSleeveAnnotation(vtkPolyData *sleeveMesh, vtkActor *sleeveActor, double q, double a, double D,
                                     double L, double d, double e, double t, double s)
    : m_lines(vtkSmartPointer<vtkPolyData>::New()), m_linesMapper(vtkSmartPointer<vtkPolyDataMapper>::New()),
      m_linesActor(vtkSmartPointer<vtkActor>::New())
{
    m_lines->SetPoints(vtkSmartPointer<vtkPoints>::New());
    m_lines->SetLines(vtkSmartPointer<vtkCellArray>::New());
    m_lines->SetPolys(vtkSmartPointer<vtkCellArray>::New());

    const std::vector<Point> c = SleeveSectionCorners(sleeveMesh);
    const size_t needed = (d >= 0 && q != 0) ? 6 : 4;
    if (c.size() >= needed) {
        const double E = 3 * s, G = 0.2 * E;
        auto dim = [](const Point &p1, const Point &p2, int axis, double value, bool diameter, bool flipped,
                      bool extension) {
            Dimension x{};
            std::copy(p1.begin(), p1.end(), x.p1);
            std::copy(p2.begin(), p2.end(), x.p2);
            x.axis = axis;
            x.value = value;
            x.diameter = diameter;
            x.flipped = flipped;
            x.extensionLines = extension;
            return x;
        };
        std::vector<Dimension> dimensions;
        if (d < 0) {
            dimensions.push_back(dim(Mirror(c[3]), Mirror(c[2]), 0, L, false, false, true));
            dimensions.push_back(dim(Mirror(c[2]), {0, c[2][1], c[2][2] + q}, 0, q, false, false, true));
            dimensions.push_back(
                dim(Add(Mirror(c[2]), {0, 0, q}), Add(c[2], {0, 0, q}), 2, D, true, true, true));
        } else if (q == 0) {
            dimensions.push_back(dim(Mirror(c[2]), c[2], 2, D, true, true, true));
            dimensions.push_back(dim(c[0], Mirror(c[0]), 2, e, true, false, false));
            dimensions.push_back(dim(Mirror(c[3]), Mirror(c[2]), 0, L, false, false, true));
            const Point along = Unit({Mirror(c[2])[0] - Mirror(c[3])[0], 0, c[2][2] - c[3][2]});
            dimensions.push_back(dim(Mirror(c[2]), Add(Mirror(c[2]), along, d), 0, d, false, false, true));
            dimensions.push_back(dim({0, c[3][1], c[3][2] + t}, c[3], 0, t, false, false, true));
        } else {
            dimensions.push_back(dim(Mirror(c[2]), c[2], 2, D, true, true, true));
            dimensions.push_back(dim(c[0], Mirror(c[0]), 2, e, true, false, false));
            dimensions.push_back(dim(c[5], Mirror(c[5]), 2, a, true, false, true));
            dimensions.push_back(dim(c[4], c[5], 0, q, false, true, true));
            dimensions.push_back(dim(Mirror(c[5]), Mirror(c[2]), 0, L, false, false, true));
            // F: the foot of C2' on the line through C5' along C4' - C5'.
            const Point c5m = Mirror(c[5]), c4m = Mirror(c[4]), c2m = Mirror(c[2]);
            const Point along = Unit({c4m[0] - c5m[0], c4m[1] - c5m[1], c4m[2] - c5m[2]});
            const double f = (c2m[0] - c5m[0]) * along[0] + (c2m[1] - c5m[1]) * along[1] + (c2m[2] - c5m[2]) * along[2];
            const Point foot = Add(c5m, along, f);
            dimensions.push_back(dim(c2m, Add(foot, along, d), 0, d, false, false, true));
            dimensions.push_back(dim({0, c[4][1], t}, {c[5][0] + E / 2 + G, c[5][1], c[5][2]}, 0, t, false, false, true));
        }
        for (const Dimension &x : dimensions)
            Draw(x, sleeveActor, s);
    }

    m_linesMapper->SetInputData(m_lines);
    m_linesMapper->ScalarVisibilityOff();
    m_linesActor->SetMapper(m_linesMapper);
    if (sleeveActor)
        m_linesActor->SetUserTransform(sleeveActor->GetUserTransform());
    m_linesActor->GetProperty()->SetColor(m_lineColor.redF(), m_lineColor.greenF(), m_lineColor.blueF());
}

xSleeveAnnotation::~xSleeveAnnotation()
{
    if (m_renderer) {
        m_renderer->RemoveActor(m_linesActor);
        for (const auto &follower : m_followers)
            m_renderer->RemoveActor(follower);
    }
}

void xSleeveAnnotation::AddToRenderer(vtkRenderer *renderer)
{
    m_renderer = renderer;
    if (!renderer)
        return;
    for (const auto &follower : m_followers) {
        if (!renderer->HasViewProp(follower)) {
            follower->SetCamera(renderer->GetActiveCamera());
            renderer->AddActor(follower);
        }
    }
    if (!renderer->HasViewProp(m_linesActor))
        renderer->AddActor(m_linesActor);
}

void xSleeveAnnotation::Draw(const Dimension &x, vtkActor *sleeveActor, double s)
{
    const double E = 3 * s, G = 0.2 * E, A = 0.35 * E;
    const double side = A / std::cos(M_PI / 10);
    Point p1{x.p1[0], x.p1[1], x.p1[2]}, p2{x.p2[0], x.p2[1], x.p2[2]};
    const Point o1 = p1, o2 = p2;
    const Point v{p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    // Align the dimension line with its axis through the outer of the two ends.
    if (x.axis == 0 && p1[0] != p2[0]) {
        if (v[0] * v[2] < 0)
            p1[0] = p2[0];
        else
            p2[0] = p1[0];
    } else if (x.axis == 2 && p1[2] != p2[2]) {
        if (v[0] * v[2] > 0)
            p1[2] = p2[2];
        else
            p2[2] = p1[2];
    }
    Point u = Unit({p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]});
    const Point n{-u[2], 0, u[0]};
    const double X = std::sqrt(Distance2(p1, p2));
    const Point q1 = x.extensionLines ? Add(p1, n, E) : p1;
    const Point q2 = x.extensionLines ? Add(p2, n, E) : p2;
    const bool isShort = X < 4 * A;
    if (isShort)
        u = {-u[0], -u[1], -u[2]};
    // u turned by +-18 degrees about y.
    const double ca = std::cos(M_PI / 10), sa = std::sin(M_PI / 10);
    const Point rPlus{u[0] * ca + u[2] * sa, u[1], -u[0] * sa + u[2] * ca};
    const Point rMinus{u[0] * ca - u[2] * sa, u[1], u[0] * sa + u[2] * ca};

    vtkPoints *points = m_lines->GetPoints();
    auto line = [&](const Point &from, const Point &to) {
        const vtkIdType ids[2] = {points->InsertNextPoint(from.data()), points->InsertNextPoint(to.data())};
        m_lines->GetLines()->InsertNextCell(2, ids);
    };
    auto triangle = [&](const Point &a, const Point &b, const Point &c) {
        const vtkIdType ids[3] = {points->InsertNextPoint(a.data()), points->InsertNextPoint(b.data()),
                                  points->InsertNextPoint(c.data())};
        m_lines->GetPolys()->InsertNextCell(3, ids);
    };
    triangle(q1, Add(q1, rPlus, side), Add(q1, rMinus, side));
    triangle(q2, Add(q2, rPlus, -side), Add(q2, rMinus, -side));
    const double b = isShort ? A : X / 2 - A;
    line(Add(q1, u, A), Add(q1, u, A + b));
    line(Add(q2, u, -A), Add(q2, u, -(A + b)));
    if (x.extensionLines) {
        line(o1, q1);
        line(o2, q2);
    }
    if (isShort)
        line(q1, q2);
    m_lines->Modified();

    // Label: the value in millimetres, a diameter with its sign (a slash over the O).
    const QString text = QString::asprintf("%s%.2f", x.diameter ? "O" : "", TPolyObjectVTK::ToMillimetres(x.value));
    m_labels << text;
    vtkSmartPointer<vtkPolyData> glyphs = TextGlyphs(text.toStdString());
    if (x.diameter) {
        vtkSmartPointer<vtkPolyData> slash = TextGlyphs("/");
        vtkSmartPointer<vtkPolyData> circle = TextGlyphs("O");
        double sb[6], cb[6];
        slash->GetBounds(sb);
        circle->GetBounds(cb);
        vtkNew<vtkTransform> onCircle;
        onCircle->Translate((cb[0] + cb[1]) / 2, (cb[2] + cb[3]) / 2, (cb[4] + cb[5]) / 2);
        onCircle->Scale(1.3, 1.3, 1.3);
        onCircle->Translate(-(sb[0] + sb[1]) / 2, -(sb[2] + sb[3]) / 2, -(sb[4] + sb[5]) / 2);
        vtkNew<vtkAppendPolyData> join;
        join->AddInputData(glyphs);
        join->AddInputData(Transformed(slash, onCircle));
        join->Update();
        glyphs = vtkSmartPointer<vtkPolyData>::New();
        glyphs->DeepCopy(join->GetOutput());
    }
    double tb[6];
    glyphs->GetBounds(tb);
    vtkNew<vtkTransform> centred;
    centred->Scale(0.8 * s, 0.8 * s, 0.8 * s);
    centred->Translate(-(tb[0] + tb[1]) / 2, -(tb[2] + tb[3]) / 2, -(tb[4] + tb[5]) / 2);
    vtkSmartPointer<vtkPolyData> textMesh = Transformed(glyphs, centred);

    const double halfExtent = (x.axis == 0 ? tb[1] - tb[0] : tb[3] - tb[2]) / 2;
    double h = halfExtent * 0.8 * s + G;
    if (x.flipped)
        h = -h;
    Point at = Add({(q1[0] + q2[0]) / 2, (q1[1] + q2[1]) / 2, (q1[2] + q2[2]) / 2}, n, h);
    if (sleeveActor && sleeveActor->GetUserTransform()) {
        Point mapped;
        sleeveActor->GetUserTransform()->TransformPoint(at.data(), mapped.data());
        at = mapped;
    }
    auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    mapper->SetInputData(textMesh);
    auto follower = vtkSmartPointer<vtkFollower>::New();
    follower->SetMapper(mapper);
    follower->SetPosition(at.data());
    follower->GetProperty()->SetColor(m_textColor.redF(), m_textColor.greenF(), m_textColor.blueF());
    m_textMappers.push_back(mapper);
    m_followers.push_back(follower);
    m_textMeshes.push_back(textMesh);
}
