#include "OrvanCAD/core/xDocument.h"

#include "OrvanCAD/core/CUDAStatus.h"

#include "OrvanCAD/core/CADPropertyTable.h"
#include "OrvanCAD/core/xAnimator.h"
#include "OrvanCAD/core/xCADEnvironmentObjects.h"
#include "OrvanCAD/core/xCrossSectionsDatabase.h"
#include "OrvanCAD/core/xCADLog.h"
#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xClippingPlanes.h"
#include "OrvanCAD/core/xDentalCurveReslice.h"
#include "OrvanCAD/core/xDocumentNames.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xDocumentUndo.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xLambdaExecuteTimer.h"
#include "OrvanCAD/core/xLambdaProgress.h"
#include "OrvanCAD/core/xProjectContext.h"
#include "OrvanCAD/core/xReconstruction.h"
#include "OrvanCAD/core/xThreadCounts.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/core/xViewWidget.h"
#include "OrvanCAD/core/xVisualObject.h"
#include "OrvanCAD/core/xWidget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QObject>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_group.h>
#include <vtkCamera.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>

#include <map>
#include <algorithm>
#include <cmath>

namespace {
namespace document_detail {
xDocument *g_document = nullptr;

template <class Ptr> void ReplaceOwned(std::unique_ptr<Ptr> *slot, std::unique_ptr<Ptr> fresh)
{
    // The new object is stored first, then the old one is deleted.
    std::unique_ptr<Ptr> old = std::move(*slot);
    *slot = std::move(fresh);
    old.reset();
}

template <class Ptr> void DeleteOwned(std::unique_ptr<Ptr> *slot)
{
    // The pointer is cleared first, then the object is deleted.
    std::unique_ptr<Ptr> old = std::move(*slot);
    old.reset();
}
} // namespace document_detail
} // namespace

xDocument::xDocument(const QString &dataFolder, QWidget *mainWindow)
    : m_mainWindow(mainWindow), m_dataFolder(dataFolder), m_cadTypeName(CADTypeName(CAD_UNKNOWN)),
      m_defaultToolSettings(DefaultToolSettings())
{
    FillDocumentNameTables();
    *xCADLog::Instance() = std::make_unique<xCADLog>(dataFolder);
    *CUDA::Instance() = std::make_unique<CUDA::Status>();
    *ComponentColorMap::Instance() = std::make_unique<ComponentColorMap>();
    document_detail::g_document = this;
    xCADLog::Log(QStringLiteral("xDocument::xDocument"));
}

xDocument::~xDocument()
{
    xCADLog::Log(QStringLiteral("xDocument::~xDocument"));
    document_detail::DeleteOwned(CUDA::Instance());
    document_detail::DeleteOwned(xCADLog::Instance());
    document_detail::DeleteOwned(ComponentColorMap::Instance());
    if (document_detail::g_document == this)
        document_detail::g_document = nullptr;
    m_selection.Clear();
    m_reconstructionsSelection.Clear();
    m_reconstructions.clear();
}

xDocument *xDocument::Instance()
{
    return document_detail::g_document;
}

// ---- identifiers ----

int xDocument::NewObjectId()
{
    int highest = m_objectIdCounter;
    for (const xVisualObjectPtr &object : m_objects)
        if (object)
            highest = std::max(highest, object->GetId());
    m_objectIdCounter = highest + 1;
    return m_objectIdCounter;
}

int xDocument::NewReconstructionId()
{
    int highest = m_reconstructionIdCounter;
    for (const auto &job : m_reconstructions)
        if (job)
            highest = std::max(highest, job->GetId());
    m_reconstructionIdCounter = highest + 1;
    return m_reconstructionIdCounter;
}

// ---- objects ----

xVisualObject *xDocument::GetVisualObjectById(int id) const
{
    for (const xVisualObjectPtr &object : m_objects)
        if (object && object->GetId() == id)
            return object.get();
    return nullptr;
}

namespace {
namespace document_factory_detail {
std::map<QString, xDocument::VisualObjectFactory> &Factories()
{
    static std::map<QString, xDocument::VisualObjectFactory> factories;
    return factories;
}
} // namespace document_factory_detail
} // namespace

bool xDocument::RegisterVisualObjectFactory(const QString &tag, VisualObjectFactory factory)
{
    return document_factory_detail::Factories().emplace(tag, std::move(factory)).second;
}

std::shared_ptr<xVisualObject> xDocument::CreateVisualObject(const QString &tag)
{
    const auto &factories = document_factory_detail::Factories();
    if (const auto found = factories.find(tag); found != factories.end())
        return found->second();
    return std::make_shared<xVisualLabel>();
}

xMeshLabel *xDocument::GetMeshLabelById(int id) const
{
    xVisualObject *object = GetVisualObjectById(id);
    return object ? object->AsMeshLabel() : nullptr;
}

xVolumeLabel *xDocument::GetVolumeLabelById(int id) const
{
    xVisualObject *object = GetVisualObjectById(id);
    return object ? object->AsVolumeLabel() : nullptr;
}

std::vector<xMeshLabel *> xDocument::GetMeshLabelsOfType(int type) const
{
    std::vector<xMeshLabel *> labels;
    for (const xVisualObjectPtr &object : m_objects)
        if (xMeshLabel *label = object ? object->AsMeshLabel() : nullptr; label && object->GetObjectType() == type)
            labels.push_back(label);
    return labels;
}

std::vector<xVolumeLabel *> xDocument::GetVolumeLabelsOfType(int type) const
{
    std::vector<xVolumeLabel *> labels;
    for (const xVisualObjectPtr &object : m_objects)
        if (auto *label = object ? object->AsVolumeLabel() : nullptr; label && object->GetObjectType() == type)
            labels.push_back(label);
    return labels;
}

int xDocument::IndexOfVisualObject(const xVisualObject *object) const
{
    for (std::size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i].get() == object)
            return static_cast<int>(i);
    return -1;
}

int xDocument::IndexOfVisualObjectId(int id) const
{
    for (std::size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i] && m_objects[i]->GetId() == id)
            return static_cast<int>(i);
    return -1;
}

int xDocument::GetVisibleObjectCount() const
{
    return static_cast<int>(std::count_if(m_objects.begin(), m_objects.end(), [](const xVisualObjectPtr &object) {
        return object && object->IsVisible();
    }));
}

void xDocument::ApplyByRecordingRule(xUndoData *command, bool recordUndo, const QString &title)
{
    xUndoManager *undo = xUndoManager::Get();
    if (!recordUndo || !undo) {
        std::unique_ptr<xUndoData> owned(command);
        owned->OnAdded();
        return;
    }
    if (undo->IsOperationOpen())
        undo->AddUndo(this, command, false);
    else
        undo->AddSingleUndo(this, command, title, 1);
}

xUndoData *xDocument::AddVisualObject(const xVisualObjectPtr &object, bool recordUndo)
{
    if (!object)
        return nullptr;
    auto *command = new xDocumentAddVisualObjectUndo(this, object);
    const bool recorded = recordUndo && xUndoManager::Get();
    ApplyByRecordingRule(command, recordUndo, QObject::tr("Add Object"));
    return recorded ? command : nullptr;
}

void xDocument::AppendVisualObject(const xVisualObjectPtr &object)
{
    if (object)
        m_objects.push_back(object);
}

void xDocument::AppendVisualObjects(const xVisualObjectList &objects)
{
    m_objects.insert(m_objects.end(), objects.begin(), objects.end());
}

void xDocument::DeleteVisualObject(xVisualObject *object, bool recordUndo)
{
    const int index = object ? IndexOfVisualObject(object) : -1;
    if (index < 0)
        return;
    xSelection remaining = m_selection;
    remaining.Remove(object);
    auto *command = new xDocumentDeleteVisualObjectUndo(this, index);
    xUndoManager *undo = xUndoManager::Get();
    if (!recordUndo || !undo) {
        std::unique_ptr<xUndoData>(command)->OnAdded();
        SetSelection(remaining, nullptr, false);
    } else if (undo->IsOperationOpen()) {
        undo->AddUndo(this, command, false);
        SetSelection(remaining, nullptr, true);
    } else {
        undo->BeginOperation(QObject::tr("Delete Object"), 1, false);
        undo->AddUndo(this, command, false);
        SetSelection(remaining, nullptr, true);
        undo->EndOperation();
    }
}

void xDocument::RemoveVisualObjectsIf(const std::function<bool(const xVisualObjectPtr &)> &predicate)
{
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(), predicate), m_objects.end());
}

namespace {
namespace document_detail {
template <class Command> xUndoData *FindObjectUndo(const xDocument *document, const xVisualObject *object)
{
    xUndoManager *undo = xUndoManager::Get();
    if (!undo)
        return nullptr;
    for (const auto &operation : undo->GetHistory())
        for (const xUndoEntry &entry : operation->entries) {
            if (entry.owner != static_cast<const xUndo *>(document))
                continue;
            auto *command = dynamic_cast<Command *>(entry.command.get());
            if (command && command->GetObject() == object)
                return command;
        }
    return nullptr;
}

// The add command matches only itself, not the delete command derived from it.
struct ExactAddUndo {
    static xUndoData *Find(const xDocument *document, const xVisualObject *object)
    {
        xUndoManager *undo = xUndoManager::Get();
        if (!undo)
            return nullptr;
        for (const auto &operation : undo->GetHistory())
            for (const xUndoEntry &entry : operation->entries) {
                auto *command = entry.command.get();
                if (entry.owner != static_cast<const xUndo *>(document) ||
                    typeid(*command) != typeid(xDocumentAddVisualObjectUndo))
                    continue;
                if (static_cast<xDocumentAddVisualObjectUndo *>(command)->GetObject() == object)
                    return command;
            }
        return nullptr;
    }
};
} // namespace document_detail
} // namespace

xUndoData *xDocument::FindAddObjectUndo(const xVisualObject *object) const
{
    return document_detail::ExactAddUndo::Find(this, object);
}

xUndoData *xDocument::FindDeleteObjectUndo(const xVisualObject *object) const
{
    return document_detail::FindObjectUndo<xDocumentDeleteVisualObjectUndo>(this, object);
}

void xDocument::UpdateViews(bool resetCamera)
{
    if (xDocumentState *state = xDocumentState::Get())
        state->UpdateViews(resetCamera, nullptr);
}

bool xDocument::RemoveVisualObjectAt(int index)
{
    if (index < 0 || index >= static_cast<int>(m_objects.size()))
        return false;
    xUndoManager *undo = xUndoManager::Get();
    xSelection remaining = m_selection;
    remaining.Remove(m_objects[static_cast<std::size_t>(index)].get());
    auto *command = new xDocumentDeleteVisualObjectUndo(this, index);
    if (undo) {
        undo->BeginOperation(QObject::tr("Remove Object"), 1, false);
        undo->AddUndo(this, command, false);
        SetSelection(remaining, nullptr, true);
        undo->EndOperation();
    } else {
        std::unique_ptr<xUndoData>(command)->OnAdded();
        SetSelection(remaining, nullptr, false);
    }
    UpdateViews(false);
    return true;
}

void xDocument::RemoveVisualObjects(const std::vector<xVisualObject *> &objects)
{
    std::vector<xVisualObject *> found;
    for (xVisualObject *object : objects)
        if (object && IndexOfVisualObject(object) >= 0)
            found.push_back(object);
    if (found.empty())
        return;
    xUndoManager *undo = xUndoManager::Get();
    const bool openedHere = undo && !undo->IsOperationOpen();
    if (openedHere)
        undo->BeginOperation(QObject::tr("Remove Object"), 1, false);
    xSelection remaining = m_selection;
    for (xVisualObject *object : found) {
        auto *command = new xDocumentDeleteVisualObjectUndo(this, IndexOfVisualObject(object));
        if (undo)
            undo->AddUndo(this, command, false);
        else
            std::unique_ptr<xUndoData>(command)->OnAdded();
        remaining.Remove(object);
    }
    SetSelection(remaining, nullptr, undo != nullptr);
    if (openedHere)
        undo->EndOperation();
    UpdateViews(false);
}

int xDocument::DuplicateVisualObjectAt(int index)
{
    if (index < 0 || index >= static_cast<int>(m_objects.size()))
        return -1;
    const xVisualObjectPtr &source = m_objects[static_cast<std::size_t>(index)];
    if (!source || !source->AsMeshLabel())
        return -1;
    xUndoManager *undo = xUndoManager::Get();
    if (undo)
        undo->BeginOperation(QObject::tr("Duplicate Object"), 1, false);
    const int newId = NewObjectId();
    xVisualObjectPtr copy = source->Duplicate(newId);
    auto *command = new xDocumentAddVisualObjectUndo(this, copy);
    if (undo)
        undo->AddUndo(this, command, false);
    else
        std::unique_ptr<xUndoData>(command)->OnAdded();
    xSelection only;
    only.Append(copy.get());
    SetSelection(only, nullptr, undo != nullptr);
    if (undo)
        undo->EndOperation();
    UpdateViews(false);
    return m_objects.back()->GetId();
}

void xDocument::InsertObjectAt(const xVisualObjectPtr &object, int position)
{
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(position, 0)), m_objects.size());
    m_objects.insert(m_objects.begin() + static_cast<std::ptrdiff_t>(at), object);
}

xVisualObjectPtr xDocument::TakeObjectAt(int position)
{
    if (position < 0 || position >= static_cast<int>(m_objects.size()))
        return nullptr;
    xVisualObjectPtr object = std::move(m_objects[static_cast<std::size_t>(position)]);
    m_objects.erase(m_objects.begin() + position);
    return object;
}

// ---- jobs ----

xReconstruction *xDocument::GetReconstructionById(int id) const
{
    for (const auto &job : m_reconstructions)
        if (job && job->GetId() == id)
            return job.get();
    return nullptr;
}

int xDocument::IndexOfReconstruction(const xReconstruction *job) const
{
    for (std::size_t i = 0; i < m_reconstructions.size(); ++i)
        if (m_reconstructions[i].get() == job)
            return static_cast<int>(i);
    return -1;
}

void xDocument::InsertReconstructionAt(std::unique_ptr<xReconstruction> job, int position)
{
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(position, 0)), m_reconstructions.size());
    m_reconstructions.insert(m_reconstructions.begin() + static_cast<std::ptrdiff_t>(at), std::move(job));
}

std::unique_ptr<xReconstruction> xDocument::TakeReconstructionAt(int position)
{
    if (position < 0 || position >= static_cast<int>(m_reconstructions.size()))
        return nullptr;
    std::unique_ptr<xReconstruction> job = std::move(m_reconstructions[static_cast<std::size_t>(position)]);
    m_reconstructions.erase(m_reconstructions.begin() + position);
    return job;
}

xReconstruction *xDocument::AddReconstruction(std::unique_ptr<xReconstruction> job, bool recordUndo)
{
    if (!job)
        return nullptr;
    ApplyByRecordingRule(new xDocumentAddReconstructionUndo(this, std::move(job)), recordUndo,
                         QObject::tr("Add Reconstruction"));
    return m_reconstructions.empty() ? nullptr : m_reconstructions.back().get();
}

bool xDocument::DeleteReconstruction(xReconstruction *job, bool recordUndo, bool insideOperation)
{
    const int position = IndexOfReconstruction(job);
    if (position < 0)
        return false;
    xUndoManager *undo = recordUndo ? xUndoManager::Get() : nullptr;
    const bool openedHere = undo && !insideOperation && !undo->IsOperationOpen();
    if (openedHere)
        undo->BeginOperation(QObject::tr("Delete Reconstruction"), 1, false);
    xReconstructionsSelection remaining = m_reconstructionsSelection;
    remaining.Remove(job);
    const std::vector<xNamedObject> groups = job->GetObjectGroups();
    const int jobId = job->GetId();
    auto apply = [&](xUndoData *command) {
        if (undo)
            undo->AddUndo(this, command, false);
        else
            std::unique_ptr<xUndoData>(command)->OnAdded();
    };
    apply(new xDocumentDeleteReconstructionUndo(this, position));
    for (const xNamedObject &entry : groups) {
        xVisualObject *object = entry.second.get();
        if (!object)
            continue;
        const bool usedElsewhere =
            std::any_of(m_reconstructions.begin(), m_reconstructions.end(),
                        [object](const auto &other) { return other && other->UsesObjectId(object->GetId()); });
        if (!usedElsewhere)
            DeleteVisualObject(object, undo != nullptr);
    }
    // Jobs that refer to the deleted one go too; their objects stay.
    std::vector<int> dependents;
    for (std::size_t i = 0; i < m_reconstructions.size(); ++i)
        if (m_reconstructions[i] && m_reconstructions[i]->RefersToReconstruction(jobId))
            dependents.push_back(static_cast<int>(i));
    int removed = 0;
    for (int index : dependents) {
        remaining.Remove(m_reconstructions[static_cast<std::size_t>(index - removed)].get());
        apply(new xDocumentDeleteReconstructionUndo(this, index - removed));
        ++removed;
    }
    if (!insideOperation) {
        SetReconstructionsSelection(remaining, nullptr, undo != nullptr);
        if (openedHere)
            undo->EndOperation();
        UpdateViews(false);
    }
    return true;
}

std::vector<std::unique_ptr<xObjectsGroup>> xDocument::GetObjectGroups() const
{
    std::vector<std::unique_ptr<xObjectsGroup>> result;
    if (m_objects.empty())
        return result;
    std::vector<std::unique_ptr<xObjectsGroup>> jobGroups(m_reconstructions.size());
    tbb::task_group tasks;
    for (std::size_t i = 0; i < m_reconstructions.size(); ++i)
        tasks.run([this, i, &jobGroups] {
            if (m_reconstructions[i])
                jobGroups[i] = std::make_unique<xReconstructionObjectsGroup>(*m_reconstructions[i]);
        });
    tasks.wait();
    std::vector<char> owned(m_objects.size(), 0);
    tbb::parallel_for(std::size_t(0), m_objects.size(), [&](std::size_t i) {
        for (const auto &group : jobGroups)
            if (group && group->Contains(m_objects[i].get())) {
                owned[i] = 1;
                break;
            }
    });
    auto unarranged = std::make_unique<xUnarrangedObjectsGroup>();
    bool anyUnarranged = false;
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        if (owned[i] || !m_objects[i])
            continue;
        unarranged->Add(ObjectTypeNames()[m_objects[i]->GetObjectType()], m_objects[i], 1);
        anyUnarranged = true;
    }
    if (anyUnarranged)
        result.push_back(std::move(unarranged));
    for (auto &group : jobGroups)
        if (group)
            result.push_back(std::move(group));
    return result;
}

// ---- selections ----

void xDocument::SetSelection(const xSelection &selection, IxObjectsChangeEvent *sender, bool recordUndo)
{
    if (selection.HasSameItems(m_selection))
        return;
    ApplyByRecordingRule(new xDocumentSetSelectionUndo(this, selection, sender), recordUndo, QObject::tr("Selection"));
}

void xDocument::SetReconstructionsSelection(const xReconstructionsSelection &selection,
                                            IxReconstructionsChangeEvent *sender, bool recordUndo)
{
    if (selection.HasSameItems(m_reconstructionsSelection))
        return;
    ApplyByRecordingRule(new xDocumentSetReconstructionsSelectionUndo(this, selection, sender), recordUndo,
                         QObject::tr("Reconstruction Selection"));
}

xReconstruction *xDocument::GetSelectedReconstructionOfType(int type) const
{
    if (m_reconstructionsSelection.empty())
        return nullptr;
    xReconstruction *first = m_reconstructionsSelection[0];
    return first && first->GetReconstructionType() == type ? first : nullptr;
}

// ---- document state ----

void xDocument::SetCADType(int type)
{
    if (type == m_cadType)
        return;
    m_cadType = type;
    m_cadTypeName = CADTypeName(type);
    if (xInputMode *input = xInputMode::Get())
        input->xModeChangeSource::Notify(nullptr, &IxModeChangeEvent::OnModeChanged);
}

bool xDocument::SetActiveJaw(int jaw)
{
    if (jaw == m_activeJaw)
        return false;
    m_activeJaw = jaw;
    if (xDocumentState *state = xDocumentState::Get())
        state->xActiveJawEventSource::Notify(nullptr, &IxActiveJawEvent::OnActiveJawChanged);
    return true;
}

void xDocument::SetProjectState(int state)
{
    if (state == m_projectState)
        return;
    const int old = m_projectState;
    m_projectState = state;
    if (xDocumentState *documentState = xDocumentState::Get())
        documentState->NotifyProjectState(state, old);
}

bool xDocument::SetPropertyRange(int id, float value, float minimum, float maximum, float step)
{
    return CADPropertyTable::SetPropertyRange(id, value, minimum, maximum, step);
}

// ---- views ----

bool xDocument::ResetMainCamera(const double *bounds)
{
    x3DViewWidget *view = xViewLayout::GetMain3DView();
    if (!view)
        return false;
    if (bounds) {
        double copy[6];
        std::copy(bounds, bounds + 6, copy);
        view->GetMainRenderer()->ResetCamera(copy);
    } else {
        view->GetMainRenderer()->ResetCamera();
    }
    return true;
}

bool xDocument::SetMainCamera(vtkCamera *camera, vtkTransform *transform)
{
    x3DViewWidget *view = xViewLayout::GetMain3DView();
    if (!view || !camera || !view->GetCamera())
        return false;
    double focal[3], position[3], up[3];
    camera->GetFocalPoint(focal);
    camera->GetPosition(position);
    camera->GetViewUp(up);
    double scale = camera->GetParallelScale();
    if (transform) {
        transform->TransformPoint(focal, focal);
        transform->TransformPoint(position, position);
        transform->TransformVector(up, up);
        const double s = scale * 0.5773502691896258;
        double v[3] = {s, s, s};
        transform->TransformVector(v, v);
        scale = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    }
    vtkCamera *target = view->GetCamera();
    target->SetFocalPoint(focal);
    target->SetPosition(position);
    target->SetViewUp(up);
    target->SetParallelScale(scale);
    view->Render();
    return true;
}

bool xDocument::GrabMainViewImage(QImage &image, int width, int height)
{
    x3DViewWidget *view = xViewLayout::GetMain3DView();
    if (!view)
        return false;
    view->Render();
    QImage frame = view->grabFramebuffer();
    if (frame.isNull())
        return false;
    if (frame.width() < width || frame.height() < height)
        frame = frame.scaled(std::max(width, frame.width()), std::max(height, frame.height()), Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    image = frame;
    return true;
}

void xDocument::NotifyHostAction(int value)
{
    if (m_services.HostActionHandler)
        m_services.HostActionHandler(value);
}

// ---- notices ----

void xDocument::OnObjectsChanged(IxObjectsChangeEvent *, int, int)
{
    for (std::size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i])
            m_objects[i]->SetDocumentIndex(static_cast<int>(i));
}

void xDocument::OnLayoutTypeChanged(void *, int newType, int)
{
    xCADVolume *volume = GetVolumeRef()->get();
    if (!xViewLayout::Get() || !volume)
        return;
    xDentalCurveReslice *reslice = GetResliceRef()->get();
    if (xViewLayout::IsDentalCurveLayout(newType) && reslice) {
        // The cross-section at the reslice's cursor, across the curve.
        reslice->Update();
        const double *cursor = reslice->GetCursorPosition();
        const std::array<double, 3> origin = {cursor[0], cursor[1], cursor[2]};
        const std::array<double, 3> &spacing = reslice->GetSpacing();
        int index[3];
        for (int c = 0; c < 3; ++c) {
            const double quotient = origin[c] / spacing[c];
            index[c] = static_cast<int>(quotient >= 0.0 ? quotient + 0.5 : quotient - 0.5);
        }
        if (!reslice->IsVoxelIndexInside(index))
            return;
        double point[3];
        reslice->IndexToWorld(index, point);
        std::array<double, 3> direction;
        reslice->GetUpDirection(direction.data());
        std::array<double, 3> tangent = reslice->GetTangent(std::clamp(index[0], 0, static_cast<int>(reslice->GetSampleCount()) - 1));
        for (double &component : tangent)
            component = -component;
        volume->SetCrossSection(point, direction.data(), tangent.data());
        return;
    }
    const std::array<double, 3> center = volume->GetImageCenter();
    const double first[3] = {0, 0, 1}, second[3] = {0, 1, 0};
    volume->SetCrossSection(center.data(), first, second);
}

// ---- files ----

bool xDocument::Save(const QString &folder, const QString &name)
{
    SetProjectState(2);
    xSaveProject context(folder, name, m_cadType);
    if (!context.Open()) {
        m_lastError = QObject::tr("%1: the project folder cannot be created").arg(QDir::toNativeSeparators(folder));
        xCADLog::Log(QStringLiteral("Project not saved: ") + m_lastError);
        SetProjectState(0);
        return false;
    }
    bool written = false;
    const bool stopped = xLambdaProgress::RunWithProgress(
        [&] { written = context.StoreXml(WriteXml(&context)) && context.Complete(); }, QObject::tr("Saving Data"),
        m_mainWindow);
    if (!written || stopped) {
        written = false;
        m_lastError = context.GetError().isEmpty()
                          ? QObject::tr("%1: the project was not saved").arg(QDir::toNativeSeparators(context.XmlPath()))
                          : context.GetError();
        xCADLog::Log(QStringLiteral("Project not saved: ") + m_lastError);
    } else {
        m_lastError.clear();
    }
    SetProjectState(0);
    return written;
}

bool xDocument::Load(const QString &folder, const QString &name)
{
    SetProjectState(2);
    xLoadProject context(folder, name, m_cadType);
    if (!context.Open()) {
        m_lastError = context.GetError();
        xCADLog::Log(QStringLiteral("Project refused: ") + m_lastError);
        SetProjectState(0);
        return false;
    }
    const bool ok = ReadXml(context.GetXml(), &context);
    xDocumentState *state = xDocumentState::Get();
    if (ok && state) {
        state->NotifyObjectEvent(nullptr, 0, -1);
        state->xReconstructionsChangeEventSource::Notify(nullptr,
                                                         &IxReconstructionsChangeEvent::OnReconstructionsChanged);
    }
    if (ok && state) {
        state->UpdateViews(true, nullptr);
        state->FlushViewResize(nullptr);
    }
    SetProjectState(0);
    return ok;
}

bool xDocument::RemoveProjectFiles(const QString &folder, const QString &name)
{
    const QString xml = CADProjectXmlPath(folder, name, m_cadType), data = CADProjectDataPath(folder, name, m_cadType);
    const bool existed = QFile::exists(xml) && QFile::exists(data);
    return RemoveProjectPair(xml, data) && existed;
}

bool xDocument::CopyProjectFiles(const QString &folder, const QString &name, const QString &targetFolder,
                                 int skippedType)
{
    if (folder.isEmpty() || name.isEmpty() || targetFolder.isEmpty() || !QDir().mkpath(targetFolder))
        return false;
    bool copied = true;
    xLambdaProgress::RunWithProgress(
        [&] {
            for (int type : {CAD_UNKNOWN, CAD_SURGICAL_GUIDE, CAD_TRAY, CAD_RECONSTRUCTION, CAD_BONE_SEGMENTATION,
                             CAD_TOOTH_SEGMENTATION, CAD_EDIT_STL, CAD_MODEL, CAD_EDIT_STL_ONLY, CAD_CROWN_SEGMENTATION,
                             CAD_SEGMENTATION_TOOLS}) {
                if (type == skippedType)
                    continue;
                // A pair whose replace was interrupted is made whole before it is copied.
                copied = RecoverProjectPair(CADProjectXmlPath(folder, name, type),
                                            CADProjectDataPath(folder, name, type)) &&
                         copied;
                for (const QString &source :
                     {CADProjectXmlPath(folder, name, type), CADProjectDataPath(folder, name, type)}) {
                    if (!QFile::exists(source))
                        continue;
                    const QString target = QDir(targetFolder).filePath(QFileInfo(source).fileName());
                    QFile::remove(target);
                    copied = QFile::copy(source, target) && copied;
                }
            }
        },
        QObject::tr("Saving Data"), m_mainWindow);
    return copied;
}

void xDocument::Clear()
{
    if (xUndoManager *undo = xUndoManager::Get())
        undo->Clear();
    if (xComputeContact *contact = xComputeContact::Instance()->get())
        contact->SetContactSet(nullptr);
    if (xInputMode *input = xInputMode::Get())
        input->StartTool(ToolNone, nullptr, false, nullptr);
    m_selection.Clear();
    m_reconstructionsSelection.Clear();
    m_reconstructions.clear();
    m_objects.clear();
    m_auxiliaryObjects.clear();
    DebugObjects.clear();
    m_objectIdCounter = 0;
    m_reconstructionIdCounter = 0;
}

// ---- CAD context ----

std::unique_ptr<xCADVolume> *xDocument::GetVolumeRef()
{
    static std::unique_ptr<xCADVolume> volume;
    return &volume;
}

std::unique_ptr<xDentalCurveReslice> *xDocument::GetResliceRef()
{
    static std::unique_ptr<xDentalCurveReslice> reslice;
    return &reslice;
}

void xDocument::SetVolume(xCADVolume *volume)
{
    if (GetVolumeRef()->get() == volume)
        return;
    document_detail::ReplaceOwned(GetVolumeRef(), std::unique_ptr<xCADVolume>(volume));
}

void xDocument::SetReslice(xDentalCurveReslice *reslice)
{
    if (GetResliceRef()->get() == reslice)
        return;
    document_detail::ReplaceOwned(GetResliceRef(), std::unique_ptr<xDentalCurveReslice>(reslice));
}

xViewLayout *xDocument::CreateCADEnvironment(int layoutKind)
{
    using document_detail::ReplaceOwned;
    const xThreadCountsApplied threads = ApplyCADThreadCounts();
    xCADLog::Log(QStringLiteral("NumberOfThreads::%1").arg(threads.vtkThreads));
    xCADLog::Log(QStringLiteral("NumberOfThreads::%1").arg(threads.tbbThreads));

    m_objectIdCounter = 0;
    m_reconstructionIdCounter = 0;

    ReplaceOwned(xDocumentState::Instance(), std::make_unique<xDocumentState>());
    ReplaceOwned(xInputMode::Instance(), std::make_unique<xInputMode>());
    ReplaceOwned(xUndoManager::Instance(), std::make_unique<xUndoManager>());
    ReplaceOwned(xComputeContact::Instance(), std::make_unique<xComputeContact>());
    ReplaceOwned(CADPropertyTable::OwnerSlot(), std::make_unique<CADPropertyTable>());
    ReplaceOwned(TeethLibraryCatalog::Instance(),
                 std::make_unique<TeethLibraryCatalog>(QCoreApplication::applicationDirPath() +
                                                       QStringLiteral("/../Resources/database/")));
    ReplaceOwned(xCrossSectionsDatabase::Instance(), std::make_unique<xCrossSectionsDatabase>(m_dataFolder));
    ReplaceOwned(xAnimator::Instance(), std::make_unique<xAnimator>());
    ReplaceOwned(xClippingPlanes::Instance(), std::make_unique<xClippingPlanes>());
    ReplaceOwned(xLambdaExecuteTimer::Instance(), std::make_unique<xLambdaExecuteTimer>());
    xQt::detail::callback_dispatcher_internal::Create();

    if (m_cadType == CAD_BONE_SEGMENTATION)
        xUndoManager::Get()->SetMinimumOperations(1);

    xInputMode *input = xInputMode::Get();
    input->SetPickWidget(new xPickWidget);
    input->SetCursorWidget(new xCursorWidget);
    input->xViewLayoutChangeSource::Add(this);
    xDocumentState::Get()->xObjectsChangeEventSource::Add(this);

    ReplaceOwned(xViewLayout::Instance(), std::make_unique<xViewLayout>(layoutKind, m_mainWindow));
    if (x3DViewWidget *main = xViewLayout::GetMain3DView())
        xClippingPlanes::Instance()->get()->SetRenderer(main->GetMainRenderer());

    if (m_objects.capacity() < 1000)
        m_objects.reserve(1000);
    if (m_auxiliaryObjects.capacity() < 1000)
        m_auxiliaryObjects.reserve(1000);

    if (m_activeJaw != 0) {
        m_activeJaw = 0;
        xDocumentState::Get()->xActiveJawEventSource::Notify(nullptr, &IxActiveJawEvent::OnActiveJawChanged);
    }
    xCADLog::Log(QStringLiteral("Create"));
    return xViewLayout::Get();
}

void xDocument::DestroyCADEnvironment()
{
    using document_detail::DeleteOwned;
    DeleteOwned(xAnimator::Instance());
    if (xInputMode *input = xInputMode::Get())
        input->xViewLayoutChangeSource::Remove(this);
    if (xDocumentState *state = xDocumentState::Get())
        state->xObjectsChangeEventSource::Remove(this);
    if (xInputMode *input = xInputMode::Get())
        input->ClearTools();
    Clear();
    if (xClippingPlanes *planes = xClippingPlanes::Instance()->get())
        planes->SetRenderer(nullptr);
    DeleteOwned(xViewLayout::Instance());
    DeleteOwned(xClippingPlanes::Instance());
    DeleteOwned(xComputeContact::Instance());
    DeleteOwned(xUndoManager::Instance());
    DeleteOwned(xInputMode::Instance());
    DeleteOwned(xDocumentState::Instance());
    DeleteOwned(CADPropertyTable::OwnerSlot());
    DeleteOwned(TeethLibraryCatalog::Instance());
    DeleteOwned(xCrossSectionsDatabase::Instance());
    DeleteOwned(GetResliceRef());
    DeleteOwned(GetVolumeRef());
    DeleteOwned(xLambdaExecuteTimer::Instance());
    xQt::detail::callback_dispatcher_internal::Destroy();
}
