// Imports of planning objects (implants, planned teeth, scans, STL files) into the CAD
// document, and the CAD-space transform and mesh of a planning representation.
#include "OrvanView/cadfacade/xOrvanCAD.h"

#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xUndoManager.h"
#include "OrvanCAD/margins/xToothNames.h"
#include "OrvanCAD/mesh/xOrientedBox.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshio/xFileUtils.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/vtk/TImplantVTK.h"
#include "OrvanView/objects/vtk/TPolyObjectVTK.h"
#include "common/MessageDialogs.h"

#include <QDir>
#include <QObject>

#include <vtkActor.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>
#include <vtkTriangleFilter.h>

namespace {
namespace import_detail {

// Removes every entry of object from the selection copy and appends it at the end.
void MoveToEnd(xSelection &selection, xVisualObject *object)
{
    while (selection.Remove(object)) {
    }
    selection.Append(object);
}

void UpdateAllViews(bool resetCameras)
{
    if (xDocumentState *state = xDocumentState::Get())
        state->UpdateViews(resetCameras, nullptr);
}

bool IsGuideObjectName(const QString &name)
{
    return name == QLatin1String("Surgical Guide") || name == QLatin1String("Prosthesis Surgical Guide");
}

} // namespace import_detail
} // namespace

using namespace import_detail;

int xOrvanCAD::IsImportedScanName(const QString &name)
{
    if (name == QLatin1String("Marker Scan"))
        return 53;
    if (name == QLatin1String("Anatomy"))
        return 47;
    if (name == QLatin1String("Waxup-Prosthesis"))
        return 49;
    if (name == QLatin1String("Antagonist"))
        return 48;
    if (name == QLatin1String("Antagonist Waxup"))
        return 50;
    return -1;
}

vtkTransform *xOrvanCAD::NewCADSpaceTransform(TPolyObjectVTK *representation, vtkTransform *volumeTransform) const
{
    auto *transform = vtkTransform::New();
    transform->PostMultiply();
    if (vtkActor *actor = representation->GetActor())
        transform->SetMatrix(actor->GetMatrix());
    transform->Concatenate(volumeTransform);
    return transform;
}

void xOrvanCAD::GetCADTransform(TPolyObjectVTK *representation, vtkTransform *target) const
{
    if (!representation || !target)
        return;
    vtkNew<vtkTransform> volume;
    ApplyVolumeTransform(volume, false);
    vtkSmartPointer<vtkTransform> transform;
    transform.TakeReference(NewCADSpaceTransform(representation, volume));
    target->SetMatrix(transform->GetMatrix());
}

xCADMeshCopy xOrvanCAD::GetCADMesh(TPolyObjectVTK *representation) const
{
    xCADMeshCopy copy;
    copy.mesh = vtkPolyData::New();
    vtkPolyData *source = representation ? representation->GetPolyData() : nullptr;
    if (source && xPolyData::HasPolys(source)) {
        vtkNew<vtkTriangleFilter> triangles;
        triangles->SetInputData(source);
        triangles->Update();
        if (xPolyData::HasPolys(triangles->GetOutput())) {
            copy.mesh->DeepCopy(triangles->GetOutput());
            copy.hash = uint64_t(GetMeshHash(source));
            vtkNew<vtkTransform> volume;
            ApplyVolumeTransform(volume, false);
            copy.transform = NewCADSpaceTransform(representation, volume);
        }
    }
    if (!copy.transform)
        copy.transform = vtkTransform::New();
    return copy;
}

void xOrvanCAD::ImportObject(const std::shared_ptr<xVisualObject> &object, bool recordUndo, bool defaultToolFirst)
{
    if (!IsCADActive() || !object)
        return;
    if (defaultToolFirst)
        if (xInputMode *input = xInputMode::Get())
            input->StartTool(1, nullptr, true, nullptr);
    const bool wasEmpty = m_document->GetVisualObjects().empty();
    xUndoManager *undo = xUndoManager::Get();
    const bool recording = recordUndo && undo;
    if (recording)
        undo->BeginOperation(QObject::tr("Import Object"), 1, false);
    xSelection selection;
    selection.Assign(m_document->GetSelection());
    m_document->AddVisualObject(object, recording);
    MoveToEnd(selection, object.get());
    m_document->SetSelection(selection, nullptr, recording);
    if (recording)
        undo->EndOperation();
    UpdateAllViews(wasEmpty);
}

void xOrvanCAD::AddImplantPartLabel(TPolyObjectVTK *representation, const QString &name, const QString &displayText,
                                    int type, vtkTransform *volumeTransform, bool maxilla, bool recordUndo,
                                    xSelection &selection)
{
    vtkPolyData *mesh = representation ? representation->GetPolyData() : nullptr;
    if (!mesh)
        return;
    vtkSmartPointer<vtkTransform> transform;
    transform.TakeReference(NewCADSpaceTransform(representation, volumeTransform));
    auto label = std::make_shared<xMeshLabel>(name, type, m_document->NewObjectId(), mesh, false, 3);
    label->SetDisplayText(displayText);
    label->SetTransformMatrix(transform->GetMatrix());
    label->SetMaxilla(maxilla);
    label->SetRepresentation(1, false);
    label->SetParseUSToothName(true);
    m_document->AddVisualObject(label, recordUndo);
    MoveToEnd(selection, label.get());
}

void xOrvanCAD::ImportImplants(bool recordUndo)
{
    if (!IsCADActive())
        return;
    if (m_document->HasMeshLabelOfType(51)) {
        if (m_document->Services().AskQuestion)
            m_document->Services().AskQuestion(QObject::tr("Implants have already been imported!"),
                                               QObject::tr("Error"), false, false);
        return;
    }
    const bool wasEmpty = m_document->GetVisualObjects().empty();
    xUndoManager *undo = xUndoManager::Get();
    const bool recording = recordUndo && undo;
    if (recording)
        undo->BeginOperation(QObject::tr("Import Implants"), 1, false);
    xSelection selection;
    selection.Assign(m_document->GetSelection());

    vtkNew<vtkTransform> volume;
    ApplyVolumeTransform(volume, false);
    const bool maxilla = IsMaxillaCurve();
    const bool usNumbers = UsesUSToothNumbers();
    const int count = Items3D() ? Items3D()->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        auto *implant = dynamic_cast<TImplant *>(Items3D()->GetItem(i));
        if (!implant || implant->IsDeleted() || implant->GetObjectType() != kImplantObject ||
            !implant->GetRepresentation())
            continue;
        const QString name = usNumbers ? ToothNameUSToFDI(implant->GetName()) : implant->GetName();
        const QString text = implant->GetDisplayText();
        AddImplantPartLabel(implant->GetRepresentation(), name, text, 51, volume, maxilla, recording, selection);
        if (TPolyObjectVTK *abutment = implant->GetAbutmentVTK())
            AddImplantPartLabel(abutment, name, text, 52, volume, maxilla, recording, selection);
        if (TPolyObjectVTK *secondary = implant->GetSecondaryAbutmentVTK())
            AddImplantPartLabel(secondary, name, text, 64, volume, maxilla, recording, selection);
        if (TPolyObjectVTK *secondaryScan = implant->GetSecondaryScanAbutmentVTK())
            AddImplantPartLabel(secondaryScan, name, text, 78, volume, maxilla, recording, selection);
        else if (TPolyObjectVTK *scan = implant->GetPrimaryScanAbutmentVTK())
            AddImplantPartLabel(scan, name, text, 79, volume, maxilla, recording, selection);
    }
    m_document->SetSelection(selection, nullptr, recording);
    if (recording)
        undo->EndOperation();
    UpdateAllViews(wasEmpty);
}

void xOrvanCAD::ImportTeethAsWaxup(bool recordUndo)
{
    if (!IsCADActive() || !xDocument::Instance())
        return;
    vtkNew<vtkTransform> volume;
    ApplyVolumeTransform(volume, false);
    const bool usNumbers = UsesUSToothNumbers();
    QStringList names;
    std::vector<vtkPolyData *> meshes;
    std::vector<vtkTransform *> frames;
    const int count = Items3D() ? Items3D()->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        TObject3D *tooth = Items3D()->GetItem(i);
        auto *item = dynamic_cast<TItem3D *>(tooth);
        TPolyObjectVTK *representation = item ? item->GetRepresentation() : nullptr;
        if (!representation || tooth->IsDeleted() || tooth->GetObjectType() != kWaxupToothObject ||
            !representation->GetPolyData())
            continue;
        vtkSmartPointer<vtkTransform> placement;
        placement.TakeReference(NewCADSpaceTransform(representation, volume));
        names << (usNumbers ? ToothNameUSToFDI(tooth->GetName()) : tooth->GetName());
        auto *mesh = vtkPolyData::New();
        CopyMesh(representation->GetPolyData(), mesh, false, true);
        auto *frame = vtkTransform::New();
        frame->SetMatrix(placement->GetMatrix());
        // The mesh is re-expressed about its centre in the tooth's frame, then moved by the
        // frame back into CAD coordinates.
        double centre[3];
        RebaseMeshOnTransform(mesh, centre, frame);
        TransformMesh(mesh, frame, false);
        meshes.push_back(mesh);
        frames.push_back(frame);
    }
    vtkNew<vtkPolyData> waxup;
    AppendMeshes(meshes, waxup, false, true, true, false);
    vtkNew<vtkTransform> meanFrame;
    MeanFrameOfMeshes(meshes, frames, meanFrame); // releases the meshes and frames
    if (waxup->GetNumberOfPoints() == 0)
        return;

    const bool wasEmpty = m_document->GetVisualObjects().empty();
    const int id = m_document->NewObjectId();
    QString name = names.size() <= 1 ? names.value(0) : names.first() + QStringLiteral(" - ") + names.last();
    name += QStringLiteral(" - Waxup");
    auto label = std::make_shared<xMeshLabel>(name, 75, id, waxup, false, 3);
    label->SetTransform(meanFrame, nullptr);
    label->SetMaxilla(IsMaxillaCurve());
    xUndoManager *undo = xUndoManager::Get();
    const bool recording = recordUndo && undo;
    if (recording)
        undo->BeginOperation(QObject::tr("Import Teeth As Waxup"), 1, false);
    xSelection selection;
    selection.Assign(m_document->GetSelection());
    m_document->AddVisualObject(label, recording);
    MoveToEnd(selection, label.get());
    m_document->SetSelection(selection, nullptr, recording);
    if (recording)
        undo->EndOperation();
    UpdateAllViews(wasEmpty);
}

std::shared_ptr<xMeshLabel> xOrvanCAD::CreateImplantMeshes(TPolyObjectVTK *representation, const QString &name,
                                                           int cadType)
{
    vtkPolyData *source = representation ? representation->GetPolyData() : nullptr;
    if (!source || !xPolyData::HasPolys(source))
        return nullptr;
    const int64_t hash = GetMeshHash(source);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputData(source);
    triangles->Update();
    if (!xPolyData::HasPolys(triangles->GetOutput()))
        return nullptr;
    vtkNew<vtkTransform> volume;
    ApplyVolumeTransform(volume, false);
    vtkSmartPointer<vtkTransform> transform;
    transform.TakeReference(NewCADSpaceTransform(representation, volume));
    auto label = std::make_shared<xMeshLabel>(name, cadType, m_document->NewObjectId(), triangles->GetOutput(), false,
                                              3);
    label->SetTransformMatrix(transform->GetMatrix());
    if (vtkActor *actor = representation->GetActor()) {
        double rgb[3];
        actor->GetProperty()->GetColor(rgb);
        label->SetColor({float(rgb[0]), float(rgb[1]), float(rgb[2]), 1.0f}, false);
    }
    label->SetMaxilla(IsMaxillaCurve());
    label->SetMeshHash(uint64_t(hash));
    return label;
}

std::shared_ptr<xMeshLabel> xOrvanCAD::ImportImplant(TImplant *object, int cadType)
{
    if (!object)
        return nullptr;
    std::shared_ptr<xMeshLabel> label = CreateImplantMeshes(object->GetRepresentation(), object->GetName(), cadType);
    if (!label)
        return label;
    label->SetDisplayText(object->GetDisplayText());
    label->SetServerTracking(object->GetTrackingType() != 0 || IsGuideObjectName(object->GetName()));
    // Export transform V . R^-1 . V^-1 with R the registration matrix: planning scans that
    // were registered move back to where they came from when exported.
    vtkNew<vtkTransform> exportTransform;
    ApplyVolumeTransform(exportTransform, true);
    vtkNew<vtkTransform> registration;
    if (vtkMatrix4x4 *matrix = object->GetRegistrationMatrix())
        registration->SetMatrix(matrix);
    registration->Inverse();
    exportTransform->Concatenate(registration);
    ApplyVolumeTransform(exportTransform, false);
    label->SetExportTransform(exportTransform);
    return label;
}

bool xOrvanCAD::AddMeshFromFile(const QString &path)
{
    if (!IsCADActive())
        return false;
    vtkNew<vtkPolyData> mesh;
    if (!xFileUtils::LoadSTLFile(path, mesh, false) || !xPolyData::HasPolys(mesh)) {
        // Nothing is added; say which file could not be used.
        ShowWarning(QObject::tr("STL"),
                    QObject::tr("The file %1 could not be read as a mesh.").arg(QDir::toNativeSeparators(path)),
                    m_mainWindow.data());
        return false;
    }
    auto label = std::make_shared<xMeshLabel>(QStringLiteral("STL"), 0, m_document->NewObjectId(), mesh, false, 3);
    label->SetComputeNormals(true);
    m_document->AppendVisualObject(label);
    if (xDocumentState *state = xDocumentState::Get())
        state->xObjectsChangeEventSource::Notify(nullptr, &IxObjectsChangeEvent::OnObjectsChanged, 1, label->GetId());
    xSelection selection;
    selection.Append(label.get());
    m_document->SetSelection(selection, nullptr, false);
    UpdateAllViews(true);
    return true;
}
