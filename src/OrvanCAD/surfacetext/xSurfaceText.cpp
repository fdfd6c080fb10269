#include "OrvanCAD/surfacetext/xSurfaceText.h"

#include "OrvanCAD/core/xCADLog.h"
#include "OrvanCAD/core/xThreadIndexMap.h"
#include "OrvanCAD/curves/Vectoriser.h"
#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"
#include "OrvanCAD/milling/Contour.h"
#include "OrvanCAD/volumelabel/xVolumeLabel.h"
#include "OrvanCAD/vtk/OrvanPlaneCutter.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <QCoreApplication>
#include <QFile>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <vtkCellArray.h>
#include <vtkCompositeDataGeometryFilter.h>
#include <vtkLinearExtrusionFilter.h>
#include <vtkPlane.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkSplineFilter.h>
#include <vtkTransform.h>
#include <vtkTriangleFilter.h>

#include <atomic>
#include <cmath>

namespace {
namespace surface_text_detail {

// The code built for character c: printable ASCII as it is, anything else (a space
// included, which thereby gets a width) as '?'.
unsigned long GlyphCode(QChar c)
{
    const ushort code = c.unicode();
    return code > 32 && code < 127 ? code : '?';
}

bool IsSpace(QChar c)
{
    return c.unicode() == 32;
}

void LogMissingFontOnce(const QString &path)
{
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true))
        xCADLog::Log(QStringLiteral("Text engraving: the font %1 could not be read").arg(path));
}

} // namespace surface_text_detail
} // namespace

using namespace surface_text_detail;

xSurfaceText::xSurfaceText()
    : xSurfaceText(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/fonts/Roboto-Bold.ttf"))
{}

xSurfaceText::xSurfaceText(const QString &fontPath)
    : m_textMesh(vtkSmartPointer<xPolyData>::New()), m_baseCurve(vtkSmartPointer<xPolyData>::New())
{
    LoadFont(fontPath);
}

xSurfaceText::~xSurfaceText()
{
    for (FT_Face face : m_faces)
        if (face)
            FT_Done_Face(face);
    for (FT_Library library : m_libraries)
        if (library)
            FT_Done_FreeType(library);
}

void xSurfaceText::LoadFont(const QString &fontPath)
{
    QFile file(fontPath);
    if (!file.open(QIODevice::ReadOnly)) {
        LogMissingFontOnce(fontPath);
        return;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) {
        LogMissingFontOnce(fontPath);
        return;
    }
    m_fontBytes.assign(bytes.begin(), bytes.end());
    const int slots = xThreadIndexMap().GetNumberOfThreads();
    m_libraries.assign(size_t(slots), nullptr);
    m_faces.assign(size_t(slots), nullptr);
    for (int slot = 0; slot < slots; ++slot) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0)
            continue;
        m_libraries[size_t(slot)] = library;
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(library, m_fontBytes.data(), FT_Long(m_fontBytes.size()), 0, &face) != 0)
            continue;
        // A 1/64-point request is raised to FreeType's one-point minimum: every outline is
        // one point at 256 dots per inch.
        FT_Set_Char_Size(face, 1, 1, FT_UInt(m_charResolution), FT_UInt(m_charResolution));
        m_faces[size_t(slot)] = face;
    }
    m_ready = true;
}

vtkPolyData *xSurfaceText::GetTextMesh() const
{
    return m_textMesh;
}

vtkPolyData *xSurfaceText::GetBaseCurve() const
{
    return m_baseCurve;
}

void xSurfaceText::SetTarget(xVisualObject *target)
{
    if (target == m_target)
        return;
    m_target = target;
    m_planeCutter = nullptr;
    m_cutMesh = nullptr;
    if (auto *label = dynamic_cast<xMeshLabel *>(target)) {
        // Prepared once per target: every later cut reuses its search structure.
        m_planeCutter = vtkSmartPointer<orvan::vtkPlaneCutter>::New();
        m_planeCutter->SetInputData(label->GetMesh());
        m_planeCutter->SetGeneratePolygons(true);
        m_planeCutter->SetBuildTree(true);
        m_planeCutter->SetBuildHierarchy(true);
        m_planeCutter->Update();
        m_cutMesh = label->GetMesh();
        m_cutMeshTime = label->GetMesh()->GetMTime();
    }
}

void xSurfaceText::ComputeBaseCurve(std::optional<std::array<double, 3>> point,
                                    std::optional<std::array<double, 3>> normal)
{
    if (point)
        m_sectionPoint = *point;
    if (normal)
        m_sectionNormal = *normal;
    xPolyData::ResetToEmptyMesh(m_baseCurve);
    if (auto *volume = dynamic_cast<xVolumeLabel *>(m_target)) {
        volume->GetSectionCurve(m_baseCurve, m_sectionPoint.data(), m_sectionNormal.data());
        return;
    }
    auto *label = dynamic_cast<xMeshLabel *>(m_target);
    if (!label || !m_planeCutter)
        return;
    double origin[3], direction[3];
    vtkTransform *inverse = label->GetInverseTransform();
    inverse->TransformPoint(m_sectionPoint.data(), origin);
    // A normal maps with the inverse transpose: of the inverse, the transform's transpose.
    inverse->TransformNormal(m_sectionNormal.data(), direction);
    vtkNew<vtkPlane> plane;
    plane->SetOrigin(origin);
    plane->SetNormal(direction);
    // The search structure is rebuilt only when the label's mesh changed since the last cut.
    vtkPolyData *mesh = label->GetMesh();
    const bool unchanged = mesh == m_cutMesh && mesh->GetMTime() == m_cutMeshTime;
    if (!unchanged)
        m_planeCutter->ClearSphereTrees();
    m_planeCutter->SetReuseTrees(unchanged);
    m_planeCutter->SetInputData(mesh);
    m_planeCutter->SetPlane(plane);
    m_planeCutter->Update();
    m_cutMesh = mesh;
    m_cutMeshTime = mesh->GetMTime();
    vtkNew<vtkCompositeDataGeometryFilter> flatten;
    flatten->SetInputConnection(m_planeCutter->GetOutputPort());
    flatten->Update();
    CleanPolyData(flatten->GetOutput(), m_baseCurve, true, false, false, QStringLiteral("Mesh Clean"));
    if (xPolyData::HasLines(m_baseCurve)) {
        auto strips = vtkSmartPointer<xPolyData>::New();
        xPolyData::StripLines(m_baseCurve, strips);
        const float local[3] = {float(origin[0]), float(origin[1]), float(origin[2])};
        xPolyData::KeepClosestLine(strips, local, false);
        xPolyData::SortPointsAlongLines(strips);
        TransformMesh(strips, label->GetTransform(), false);
        xPolyData::ResetToEmptyMesh(m_baseCurve);
        m_baseCurve->ShallowCopy(strips);
    }
    m_planeCutter->SetPlane(nullptr);
}

void xSurfaceText::BuildGlyph(unsigned long code, vtkPolyData *glyph, int slot) const
{
    if (!m_ready || slot < 0 || size_t(slot) >= m_faces.size() || !m_faces[size_t(slot)])
        return;
    FT_Face face = m_faces[size_t(slot)];
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, code), 0) != 0)
        return;
    FT_Glyph copy = nullptr;
    if (FT_Get_Glyph(face->glyph, &copy) != 0)
        return;
    const bool outline = copy->format == FT_GLYPH_FORMAT_OUTLINE;
    FT_Done_Glyph(copy);
    if (!outline)
        return;

    Vectoriser vectoriser(face->glyph, m_bezierSteps);
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    auto contours = vtkSmartPointer<vtkCellArray>::New();
    std::vector<vtkIdType> ids;
    for (int c = 0; c < vectoriser.ContourCount; ++c) {
        const Contour *contour = vectoriser.GetContour(c);
        if (!contour || contour->PointCount() == 0)
            continue;
        ids.clear();
        for (const Contour::Point &p : contour->GetPoints())
            ids.push_back(points->InsertNextPoint(p[0], p[1], p[2]));
        ids.push_back(ids.front());
        contours->InsertNextCell(vtkIdType(ids.size()), ids.data());
    }
    if (points->GetNumberOfPoints() == 0)
        return;
    auto outlines = vtkSmartPointer<vtkPolyData>::New();
    outlines->SetPoints(points);
    outlines->SetLines(contours); // closed polylines, which the triangulator fills
    auto filled = vtkSmartPointer<vtkPolyData>::New();
    TriangulateContour(outlines, filled);
    if (!xPolyData::HasPolys(filled))
        return;

    // The flat outline has no normals, so the extrusion follows the vector: a prism one
    // unit deep.
    vtkNew<vtkLinearExtrusionFilter> extrude;
    extrude->SetInputData(filled);
    extrude->SetExtrusionType(VTK_NORMAL_EXTRUSION);
    extrude->SetVector(0, 0, 1);
    extrude->SetScaleFactor(1.0);
    extrude->CappingOn();
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(extrude->GetOutputPort());
    vtkNew<vtkPolyDataNormals> normals;
    normals->SetInputConnection(triangles->GetOutputPort());
    normals->SplittingOff();
    normals->ConsistencyOn();
    normals->AutoOrientNormalsOn();
    normals->ComputePointNormalsOn();
    normals->ComputeCellNormalsOn();
    normals->Update();
    glyph->ShallowCopy(normals->GetOutput());

    const double scale = m_size / (m_charResolution * 0.75);
    vtkNew<vtkTransform> resize;
    resize->Scale(scale, scale, m_depth);
    xPolyData::TransformPoints(glyph->GetPoints(), resize, false);
    double bounds[6];
    glyph->GetPoints()->Modified();
    glyph->ComputeBounds();
    glyph->GetBounds(bounds);
    // Centred across its width and through its depth, the baseline size / 2 below the curve.
    vtkNew<vtkTransform> centre;
    centre->Translate(-(bounds[0] + bounds[1]) / 2, -m_size / 2.0, -(bounds[4] + bounds[5]) / 2);
    xPolyData::TransformPoints(glyph->GetPoints(), centre, false);
    glyph->GetPoints()->Modified();
}

void xSurfaceText::BuildTextMesh(std::optional<std::array<double, 3>> anchor,
                                 std::optional<std::array<double, 3>> direction)
{
    if (anchor)
        m_anchor = *anchor;
    if (direction)
        m_direction = *direction;
    xPolyData::ResetToEmptyMesh(m_textMesh);
    auto *meshTarget = dynamic_cast<xMeshLabel *>(m_target);
    auto *volumeTarget = dynamic_cast<xVolumeLabel *>(m_target);
    if (m_baseCurve->GetNumberOfPoints() == 0 || (!meshTarget && !volumeTarget) || m_text.isEmpty())
        return;

    const int n = m_text.size();
    std::vector<vtkSmartPointer<vtkPolyData>> glyphs(static_cast<size_t>(n));
    for (auto &glyph : glyphs)
        glyph = vtkSmartPointer<vtkPolyData>::New();
    {
        // No more workers than faces: every worker gets a slot of its own.
        xThreadIndexMap slots;
        tbb::task_arena arena(std::max<int>(1, int(m_faces.size())));
        arena.execute([&]() {
            tbb::parallel_for(tbb::blocked_range<int>(0, n, 1), [&](const tbb::blocked_range<int> &range) {
                const int slot = slots.GetThreadIndex();
                for (int i = range.begin(); i != range.end(); ++i)
                    BuildGlyph(GlyphCode(m_text[i]), glyphs[size_t(i)], slot);
            });
        });
    }

    std::vector<float> offsets(static_cast<size_t>(n), 0.0f);
    const auto width = [&](int i) {
        double b[6];
        glyphs[size_t(i)]->GetBounds(b);
        return glyphs[size_t(i)]->GetNumberOfPoints() > 0 ? float(b[1] - b[0]) : 0.0f;
    };
    for (int i = 1; i < n; ++i)
        offsets[size_t(i)] = offsets[size_t(i - 1)] + width(i - 1) / 2 + m_spacing + width(i) / 2;

    vtkNew<vtkSplineFilter> spline;
    spline->SetInputData(m_baseCurve);
    spline->SetSubdivideToLength();
    spline->SetLength(m_curveStep);
    spline->Update();
    vtkPoints *resampled = spline->GetOutput()->GetPoints();
    const vtkIdType m = resampled ? resampled->GetNumberOfPoints() : 0;
    if (m == 0)
        return;
    const float anchorF[3] = {float(m_anchor[0]), float(m_anchor[1]), float(m_anchor[2])};
    const vtkIdType a = xPolyData::FindClosestPointIndex(resampled, anchorF, nullptr);
    if (a < 0)
        return;
    if (meshTarget) // builds the label's point search on this thread before the workers use it
        meshTarget->FindClosestPointId(anchorF, true);

    tbb::parallel_for(tbb::blocked_range<int>(0, n, 1), [&](const tbb::blocked_range<int> &range) {
        for (int i = range.begin(); i != range.end(); ++i) {
            vtkPolyData *glyph = glyphs[size_t(i)];
            if (glyph->GetNumberOfPoints() == 0)
                continue;
            const long long k = std::llround(double(offsets[size_t(i)]) / double(m_curveStep));
            const vtkIdType j = vtkIdType(((a + k) % m + m) % m); // the curve is walked as closed
            double pd[3], qd[3];
            resampled->GetPoint(j, pd);
            resampled->GetPoint((j + 1) % m, qd);
            const float p[3] = {float(pd[0]), float(pd[1]), float(pd[2])};
            float normal[3] = {0, 0, 1};
            if (volumeTarget) {
                volumeTarget->GetNormalAtPoint(p, normal, true);
            } else {
                const vtkIdType vertex = meshTarget->FindClosestPointId(p, true);
                if (vertex >= 0) {
                    float local[3];
                    meshTarget->GetPointNormal(vertex, local);
                    double in[3] = {local[0], local[1], local[2]}, out[3];
                    meshTarget->GetTransform()->TransformNormal(in, out);
                    for (int c = 0; c < 3; ++c)
                        normal[c] = -float(out[c]);
                }
            }
            float t[3] = {float(qd[0] - pd[0]), float(qd[1] - pd[1]), float(qd[2] - pd[2])};
            const float length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
            if (length > 0)
                for (float &c : t)
                    c /= length;
            const float origin[3] = {0, 0, 0};
            float tangent[3];
            ProjectPointOnPlaneF(t, origin, normal, tangent);
            const float x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
            vtkNew<vtkTransform> place;
            AlignDirectionsF(x, z, tangent, normal, place);
            place->PostMultiply();
            place->Translate(pd);
            xPolyData::TransformPoints(glyph->GetPoints(), place, false);
            glyph->GetPoints()->Modified();
        }
    });

    std::vector<vtkPolyData *> kept;
    for (int i = 0; i < n; ++i)
        if (!IsSpace(m_text[i]))
            kept.push_back(glyphs[size_t(i)]);
    AppendMeshes(kept, m_textMesh, false, true, false, false);
}
