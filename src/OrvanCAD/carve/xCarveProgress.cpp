#include "OrvanCAD/carve/xCarveProgress.h"

#include "OrvanCAD/carve/MeshSetConversion.h"
#include "OrvanCAD/carve/classify_point.h"
#include "OrvanCAD/carve/collectors.h"
#include "OrvanCAD/carve/csg.h"
#include "OrvanCAD/carve/exception.h"
#include "OrvanCAD/carve/face_box_tree.h"
#include "OrvanCAD/carve/triangulation_hook.h"
#include "OrvanCAD/core/xCADLog.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/MeshTargets.h"

#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>

#include <vtkCellArray.h>
#include <vtkMath.h>
#include <vtkOBBTree.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {
namespace carve_job_detail {

bool Usable(vtkPolyData *mesh) { return mesh && mesh->GetNumberOfPoints() > 0 && mesh->GetNumberOfPolys() > 0; }

// Marks the triangles of a whose bounding boxes, taken in the frame of b's oriented box,
// overlap that box grown by margin on every side.
std::vector<char> NearMask(vtkPolyData *a, vtkPolyData *b, double margin)
{
    double corner[3], axes[3][3], size[3];
    vtkNew<vtkOBBTree> tree;
    tree->ComputeOBB(b->GetPoints(), corner, axes[0], axes[1], axes[2], size);
    double unit[3][3], length[3];
    for (int k = 0; k < 3; ++k)
    {
        length[k] = vtkMath::Norm(axes[k]);
        for (int i = 0; i < 3; ++i)
            unit[k][i] = length[k] > 0.0 ? axes[k][i] / length[k] : 0.0;
    }
    const vtkIdType cells = a->GetNumberOfCells();
    if (length[1] <= 0.0) // b is a point or a line: no frame to crop in
        return std::vector<char>(static_cast<size_t>(cells), 1);
    if (length[2] <= 0.0) // flat b: the third axis is the plane's normal
    {
        vtkMath::Cross(unit[0], unit[1], unit[2]);
        vtkMath::Normalize(unit[2]);
    }
    const vtkIdType points = a->GetNumberOfPoints();
    std::vector<double> local(static_cast<size_t>(3 * points));
    tbb::parallel_for(vtkIdType(0), points, [&](vtkIdType i) {
        double p[3];
        a->GetPoints()->GetPoint(i, p);
        for (int k = 0; k < 3; ++k)
            local[static_cast<size_t>(3 * i + k)] = (p[0] - corner[0]) * unit[k][0] +
                                                   (p[1] - corner[1]) * unit[k][1] + (p[2] - corner[2]) * unit[k][2];
    });
    std::vector<char> mask(static_cast<size_t>(cells), 0);
    vtkCellArray *polys = a->GetPolys();
    vtkIdType n;
    const vtkIdType *ids;
    vtkIdType c = 0;
    for (polys->InitTraversal(); polys->GetNextCell(n, ids); ++c)
    {
        bool overlaps = n > 0;
        for (int k = 0; k < 3 && overlaps; ++k)
        {
            double lo = local[static_cast<size_t>(3 * ids[0] + k)], hi = lo;
            for (vtkIdType j = 1; j < n; ++j)
            {
                const double x = local[static_cast<size_t>(3 * ids[j] + k)];
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
            overlaps = hi >= -margin && lo <= length[k] + margin;
        }
        mask[static_cast<size_t>(c)] = overlaps;
    }
    return mask;
}

// The marked and the unmarked triangles of mesh, each with only the points it uses.
void SplitByMask(vtkPolyData *mesh, const std::vector<char> &mask, vtkPolyData *marked, vtkPolyData *unmarked)
{
    vtkNew<vtkCellArray> sides[2];
    vtkCellArray *polys = mesh->GetPolys();
    vtkIdType n;
    const vtkIdType *ids;
    size_t c = 0;
    for (polys->InitTraversal(); polys->GetNextCell(n, ids); ++c)
        sides[mask[c] ? 0 : 1]->InsertNextCell(n, ids);
    vtkPolyData *outs[2] = {marked, unmarked};
    for (int s = 0; s < 2; ++s)
    {
        outs[s]->Initialize();
        outs[s]->SetPoints(mesh->GetPoints());
        outs[s]->SetPolys(sides[s]);
        RemoveUnusedPoints(outs[s]);
    }
}

void WriteLog(const QString &text)
{
    if (xCADLog *log = xCADLog::Instance()->get())
        log->Write(QStringLiteral("xCarveProgress::") + text, false);
}

// Appends the usable meshes in order and cleans them into target; nothing is written
// when none is usable.
void AppendAndClean(std::vector<vtkPolyData *> meshes, vtkPolyData *target)
{
    meshes.erase(std::remove_if(meshes.begin(), meshes.end(), [](vtkPolyData *m) { return !Usable(m); }),
                 meshes.end());
    if (meshes.empty() || !target)
        return;
    if (meshes.size() == 1)
        StaticCleanPolyData(meshes[0], target, false, false, false, QStringLiteral("Mesh Clean"));
    else
        AppendMeshes(meshes, target, false, false, false, true);
}

vtkSmartPointer<vtkPolyData> Reversed(vtkPolyData *mesh)
{
    auto result = vtkSmartPointer<vtkPolyData>::New();
    CopyPolyData(mesh, result, false, false);
    vtkNew<vtkCellArray> polys;
    vtkIdType n;
    const vtkIdType *ids;
    std::vector<vtkIdType> flipped;
    vtkCellArray *source = result->GetPolys();
    for (source->InitTraversal(); source->GetNextCell(n, ids);)
    {
        flipped.assign(ids, ids + n);
        std::reverse(flipped.begin(), flipped.end());
        polys->InsertNextCell(n, flipped.data());
    }
    result->SetPolys(polys);
    return result;
}

// Whether the whole of B lies inside A: B's box within A's, and a point of B inside A.
bool InsideWhole(vtkPolyData *meshA, vtkPolyData *meshB)
{
    double a[6], b[6];
    meshA->GetBounds(a);
    meshB->GetBounds(b);
    for (int i = 0; i < 3; ++i)
        if (b[2 * i] < a[2 * i] || b[2 * i + 1] > a[2 * i + 1])
            return false;
    auto set = PolyDataToMeshSet(meshA);
    if (!set)
        return false;
    std::unique_ptr<carve::csg::FaceBoxTree, void (*)(carve::csg::FaceBoxTree *)> tree(
        carve::csg::FaceBoxTree::build(*set, 4, 4), &carve::csg::FaceBoxTree::destroy);
    for (vtkIdType i = 0; i < meshB->GetNumberOfPoints(); ++i)
    {
        double p[3];
        meshB->GetPoint(i, p);
        const carve::PointLocation where =
            carve::mesh::classifyPointInMeshSet(*set, tree.get(), carve::Vector3{p[0], p[1], p[2]});
        if (where != carve::LOCATION_ON)
            return where == carve::LOCATION_INSIDE;
    }
    return false;
}

QString FailureCounts(const carve::csg::CSG::Failures &f)
{
    QStringList parts;
    const auto add = [&](size_t n, const char *what) {
        if (n)
            parts << QStringLiteral("%1 %2").arg(n).arg(QLatin1String(what));
    };
    add(f.uncoveredFaces, "faces left partly uncovered");
    add(f.groupsWithoutClass, "groups without classification");
    add(f.unclassifiedGroups, "unclassified groups");
    add(f.strayPaths, "intersection paths in no piece of their face");
    add(f.uncontainedHoles, "uncontained hole loops");
    add(f.uncollectedGroups, "groups never collected");
    return parts.join(QStringLiteral(", "));
}

} // namespace carve_job_detail
} // namespace

using namespace carve_job_detail;

void SeparatedBoolean(vtkPolyData *meshA, vtkPolyData *meshB, int operation, bool separateResults,
                      vtkPolyData *output, vtkPolyData *splitOutput)
{
    const bool hasA = Usable(meshA), hasB = Usable(meshB);
    const bool bInside = hasA && hasB && InsideWhole(meshA, meshB);
    // A is outside B: kept forward by union, both differences' minuend side and the
    // symmetric difference; B is kept forward when outside, reversed when inside.
    vtkPolyData *shareA = nullptr;
    vtkSmartPointer<vtkPolyData> shareB;
    switch (operation)
    {
    case 0:
        shareA = meshA;
        if (!bInside)
            shareB = meshB;
        break;
    case 1:
        if (bInside)
            shareB = meshB;
        break;
    case 2:
        shareA = meshA;
        if (bInside)
            shareB = Reversed(meshB);
        break;
    case 3:
        if (!bInside)
            shareB = meshB;
        break;
    case 4:
        shareA = meshA;
        shareB = bInside ? Reversed(meshB) : vtkSmartPointer<vtkPolyData>(meshB);
        break;
    case 5:
        shareA = meshA;
        shareB = meshB;
        break;
    default: return;
    }
    if (!hasA)
        shareA = nullptr;
    if (!hasB)
        shareB = nullptr;
    const bool separate = separateResults || operation == 5;
    vtkNew<vtkPolyData> first, second;
    if (separate)
    {
        AppendAndClean({shareA}, first);
        AppendAndClean({shareB}, second);
    }
    else
        AppendAndClean({shareA, shareB}, first);
    if (output)
        CopyPolyData(first, output, false, false);
    if (splitOutput && separate)
        CopyPolyData(second, splitOutput, false, false);
    if (output && !Usable(first))
        mesh_targets::MakeEmpty(output);
    if (splitOutput && (!separate || !Usable(second)))
        mesh_targets::MakeEmpty(splitOutput);
}

xCarveProgress::xCarveProgress(vtkPolyData *meshA, vtkPolyData *meshB, vtkPolyData *output, vtkPolyData *splitOutput,
                               vtkPolyData *curvesOutput, int operation, bool separateResults, bool separateTouching,
                               bool keepOuterA)
    : meshA(meshA), meshB(meshB), output(output), splitOutput(splitOutput), curvesOutput(curvesOutput),
      operation(operation), separateResults(separateResults), separateTouching(separateTouching),
      keepOuterA(keepOuterA)
{}

xCarveProgress::~xCarveProgress()
{
    SetOnCancel({});
}

void xCarveProgress::SetOnCancel(std::function<void()> cancel)
{
    std::lock_guard<std::mutex> lock(m_cancelMutex);
    onCancel = std::move(cancel);
}

void xCarveProgress::Cancel()
{
    std::lock_guard<std::mutex> lock(m_cancelMutex);
    m_cancelRequested = true;
    if (onCancel)
        onCancel();
}

void xCarveProgress::Fail(const QString &text)
{
    WriteLog(text);
    if (output && meshA && output != meshA)
        CopyPolyData(meshA, output, false, false);
    if (onError)
        onError(text);
}

void xCarveProgress::Run()
{
    try
    {
        Compute();
    }
    catch (const carve::exception &e)
    {
        Fail(QString::fromStdString(e.message()));
    }
    catch (const std::exception &e)
    {
        Fail(QString::fromUtf8(e.what()));
    }
    catch (...)
    {
        Fail(QStringLiteral("Unknown exception occurred"));
    }
}

void xCarveProgress::Compute()
{
    if (curvesOutput)
        mesh_targets::MakeEmpty(curvesOutput);
    if (!Usable(meshA))
        return;
    if (!output)
        throw carve::exception("no output mesh");
    if (operation < 0 || operation > 5)
        throw carve::exception(QStringLiteral("unknown boolean operation %1").arg(operation).toStdString());
    if (!Usable(meshB))
    {
        SeparatedBoolean(meshA, meshB, operation, separateResults, output, splitOutput);
        return;
    }

    // Crop A to B's padded oriented box; B enters whole.
    vtkNew<vtkPolyData> nearA, farA, nearB;
    SplitByMask(meshA, NearMask(meshA, meshB, boxMargin), nearA, farA);
    Q_EMIT NotifyProgressUpdate(5);
    CopyPolyData(meshB, nearB, false, false);
    Q_EMIT NotifyProgressUpdate(10);
    Q_EMIT NotifyProgressUpdate(15);

    std::shared_ptr<carve::mesh::MeshSet<3>> setA, setB;
    tbb::parallel_invoke([&] { setA = PolyDataToMeshSet(nearA); }, [&] { setB = PolyDataToMeshSet(nearB); });
    Q_EMIT NotifyProgressUpdate(20);
    if (!setA || !setB)
    {
        SeparatedBoolean(meshA, meshB, operation, separateResults, output, splitOutput);
        return;
    }

    auto engine = std::make_shared<carve::csg::CSG>();
    engine->addHook(new carve::csg::detail::CarveTriangulator<0>(&engine->failures.uncoveredFaces),
                    1u << carve::csg::CSG::HOOKS_OUTPUT_FACES);
    engine->separateResults = operation == 5 || separateResults;
    engine->progress = [this](double x) { Q_EMIT NotifyProgressUpdate(20 + static_cast<int>(std::lround(70.0 * x))); };

    // B's pieces that meet no intersection are judged against the whole of A, not
    // against the open cropped part.
    std::shared_ptr<carve::mesh::MeshSet<3>> wholeA;
    std::shared_ptr<carve::csg::FaceBoxTree> wholeTree;
    if (Usable(farA))
        engine->pointTestAgainstA = [&](const carve::Vector3 &p) {
            if (!wholeA)
            {
                wholeA = PolyDataToMeshSet(meshA);
                wholeTree.reset(carve::csg::FaceBoxTree::build(*wholeA, 4, 4), &carve::csg::FaceBoxTree::destroy);
            }
            return carve::mesh::classifyPointInMeshSet(*wholeA, wholeTree.get(), p);
        };
    SetOnCancel([engine] { engine->cancelled = true; });
    {
        // A request that came before the engine could take it.
        std::lock_guard<std::mutex> lock(m_cancelMutex);
        if (m_cancelRequested)
            throw carve::exception("Cancelled");
    }

    auto [first, second] = engine->evaluate(*setA, *setB, operation, nullptr, 1);
    std::unique_ptr<carve::mesh::MeshSet<3>> result(first), secondResult(second);
    {
        std::lock_guard<std::mutex> lock(m_cancelMutex);
        if (m_cancelRequested)
            throw carve::exception("Cancelled");
    }
    if (!result)
        throw carve::exception(engine->cancelled ? "Cancelled" : "the boolean gave no result");
    const carve::csg::CSG::Failures &failures = engine->failures;
    if (failures.total() > 0)
        throw carve::exception(("boolean incomplete: " + FailureCounts(failures)).toStdString());

    vtkNew<vtkPolyData> built;
    MeshSetToPolyData(*result, built);
    if (secondResult && splitOutput)
    {
        MeshSetToPolyData(*secondResult, splitOutput);
        StaticCleanPolyData(splitOutput, splitOutput, false, false, false, QStringLiteral("Mesh Clean"));
    }
    if (curvesOutput && !engine->intersectionCurves.empty())
        CurvesToPolyData(engine->intersectionCurves, curvesOutput);
    Q_EMIT NotifyProgressUpdate(95);
    result.reset();
    secondResult.reset();

    std::vector<vtkPolyData *> parts{built};
    if (keepOuterA && operation != 1 && operation != 3)
        parts.push_back(farA);
    if (Usable(built) || (parts.size() > 1 && Usable(farA)))
        AppendAndClean(parts, output);
    else
        mesh_targets::MakeEmpty(output);
    Q_EMIT NotifyProgressUpdate(100);
}
