#include "OrvanCAD/carve/xCarveProgress.h"

#include "OrvanCAD/core/xCADLog.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/MeshTargets.h"

#include <vtkAppendPolyData.h>
#include <vtkBooleanOperationPolyDataFilter.h>
#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkCommand.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTriangleFilter.h>

#include <stdexcept>
#include <string>

namespace {
namespace carve_progress_detail {

// Turns the filter's error events into an exception after the update.
struct ErrorCatcher {
    std::string Message;
    vtkNew<vtkCallbackCommand> Command;
    explicit ErrorCatcher(vtkObject *filter)
    {
        Command->SetClientData(this);
        Command->SetCallback([](vtkObject *, unsigned long, void *self, void *data) {
            auto *catcher = static_cast<ErrorCatcher *>(self);
            if (catcher->Message.empty())
                catcher->Message = data ? static_cast<const char *>(data) : "boolean filter error";
        });
        filter->AddObserver(vtkCommand::ErrorEvent, Command);
    }
};

// first (operation) second as triangles; lines receives the intersection curves.
vtkSmartPointer<vtkPolyData> Boolean(vtkPolyData *first, vtkPolyData *second, int operation, vtkPolyData *lines)
{
    vtkNew<vtkBooleanOperationPolyDataFilter> filter;
    ErrorCatcher errors(filter);
    filter->SetOperation(operation);
    filter->SetInputData(0, first);
    filter->SetInputData(1, second);
    filter->Update();
    if (!errors.Message.empty())
        throw std::runtime_error(errors.Message);
    if (lines)
        lines->DeepCopy(filter->GetOutput(1));
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputData(filter->GetOutput());
    triangles->Update();
    auto result = vtkSmartPointer<vtkPolyData>::New();
    result->DeepCopy(triangles->GetOutput());
    return result;
}

vtkSmartPointer<vtkPolyData> Appended(std::vector<vtkPolyData *> meshes)
{
    auto result = vtkSmartPointer<vtkPolyData>::New();
    AppendMeshes(std::move(meshes), result, false, true, false, false);
    return result;
}

} // namespace carve_progress_detail
} // namespace

using namespace carve_progress_detail;

xCarveProgress::xCarveProgress(vtkPolyData *first, vtkPolyData *second, vtkPolyData *target, vtkPolyData *secondOutput,
                               vtkPolyData *curves, int operation, bool, bool, bool)
    : m_first(first), m_second(second), m_target(target), m_secondOutput(secondOutput), m_curves(curves),
      m_operation(operation)
{}

void xCarveProgress::Run()
{
    try {
        Compute();
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        xCADLog::Log(QStringLiteral("xCarveProgress::") + message);
        CopyPolyData(m_first, m_target, false, false);
        if (m_callback)
            m_callback(message);
    } catch (...) {
        const QString message = QStringLiteral("Unknown exception occurred");
        xCADLog::Log(QStringLiteral("xCarveProgress::") + message);
        CopyPolyData(m_first, m_target, false, false);
        if (m_callback)
            m_callback(message);
    }
    Q_EMIT NotifyProgressUpdate(100);
}

void xCarveProgress::Compute()
{
    if (!m_first || !m_second || !m_target)
        throw std::runtime_error("missing mesh");
    if (m_operation < 0 || m_operation > 5)
        throw std::runtime_error("unknown boolean operation");
    Q_EMIT NotifyProgressUpdate(5);
    mesh_targets::MakeEmpty(m_curves);
    vtkNew<vtkPolyData> lines;
    // the differences carry the curves; union and intersection when asked for
    vtkSmartPointer<vtkPolyData> firstMinus =
        Boolean(m_first, m_second, vtkBooleanOperationPolyDataFilter::VTK_DIFFERENCE, lines);
    Q_EMIT NotifyProgressUpdate(40);
    const bool crossing = lines->GetNumberOfLines() > 0;
    if (m_curves && crossing)
        CopyPolyLines(lines, m_curves);
    vtkSmartPointer<vtkPolyData> result, other;
    if (!crossing) { // disjoint surfaces
        switch (m_operation) {
        case 1:
            result = vtkSmartPointer<vtkPolyData>::New();
            mesh_targets::MakeEmpty(result);
            break;
        case 2:
            result = m_first;
            other = m_second;
            break;
        case 3:
            result = m_second;
            other = m_first;
            break;
        default:
            result = Appended({m_first, m_second});
        }
    } else {
        vtkSmartPointer<vtkPolyData> secondMinus =
            m_operation >= 3 ? Boolean(m_second, m_first, vtkBooleanOperationPolyDataFilter::VTK_DIFFERENCE, nullptr)
                             : nullptr;
        Q_EMIT NotifyProgressUpdate(70);
        switch (m_operation) {
        case 0:
            result = Boolean(m_first, m_second, vtkBooleanOperationPolyDataFilter::VTK_UNION, nullptr);
            break;
        case 1:
            result = Boolean(m_first, m_second, vtkBooleanOperationPolyDataFilter::VTK_INTERSECTION, nullptr);
            break;
        case 2:
            result = firstMinus;
            other = Boolean(m_second, m_first, vtkBooleanOperationPolyDataFilter::VTK_DIFFERENCE, nullptr);
            break;
        case 3:
            result = secondMinus;
            other = firstMinus;
            break;
        case 4:
            result = Appended({firstMinus, secondMinus});
            break;
        default:
            result =
                Appended({firstMinus, secondMinus,
                          Boolean(m_first, m_second, vtkBooleanOperationPolyDataFilter::VTK_INTERSECTION, nullptr)});
        }
    }
    Q_EMIT NotifyProgressUpdate(90);
    vtkNew<vtkPolyData> cleaned;
    CleanPolyData(result, cleaned, false, false, false, QString());
    if (result->GetNumberOfPolys() == 0)
        mesh_targets::MakeEmpty(cleaned);
    CopyPolyData(cleaned, m_target, false, false);
    if (m_secondOutput) {
        if (other)
            CleanPolyData(other, m_secondOutput, false, false, false, QString());
        else
            mesh_targets::MakeEmpty(m_secondOutput);
    }
}
