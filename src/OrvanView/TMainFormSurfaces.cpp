// Surface objects: meshes of the planning scene that come from STL files (jaw scans,
// anatomy models, wax-ups, marker scans), the copies kept in the output folder and the
// meshes of a project folder opened instead of a project.
#include "OrvanView/TMainForm.h"

#include "OrvanCAD/meshio/xFileUtils.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/TObject3D.h"
#include "OrvanView/volume/TRawData.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
#include "common/MessageDialogs.h"
#include "common/Settings.h"
#include "common/SimpleLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

namespace {
namespace surfaces_detail {

constexpr int kAnatomyKind = 29;
constexpr int kWaxupKind = 30;

QColor KindColor(int type)
{
    if (type == kAnatomyKind)
        return ReadColorSetting(QStringLiteral("Implant"), QStringLiteral("Model_Color"), QColor(255, 170, 127));
    return ReadColorSetting(QStringLiteral("Implant"), QStringLiteral("Prosthesis_Color"), QColor(255, 255, 255));
}

// An object name as a plain file name: no folder part, no character a file name may not hold.
QString CopyBaseName(const QString &name)
{
    QString base = ReplaceFileNameChars(name).trimmed();
    for (QChar &c : base)
        if (c.unicode() < 32)
            c = QLatin1Char('_');
    return base;
}

} // namespace surfaces_detail
} // namespace

using namespace surfaces_detail;

bool TMainForm::IsMarkersScanName(const QString &name)
{
    return name.contains(QLatin1String("Upper jaw_Markers")) || name.contains(QLatin1String("Lower jaw_Markers"));
}

bool TMainForm::IsPartnerOutputStyle()
{
    return ReadIntSetting(QStringLiteral("MainSettings"), QStringLiteral("PartnerOutputStyle"), 0) == 1;
}

int TMainForm::SurfaceKind(const TObject3D *object)
{
    if (!object)
        return 0;
    const int type = object->GetObjectType();
    if (type == kAnatomyKind || type == kWaxupKind)
        return type;
    return object->GetObjectSubType() == kMeshObject && (type == kImplantObject || type == kMeshObject) ? kMeshObject
                                                                                                      : 0;
}

TImplant *TMainForm::CreateSurfaceObject(const QString &name, int type, int subType, const QString &file, int enabled)
{
    const QString path = file.isEmpty() && m_layoutManager ? m_layoutManager->ChooseSTLFile() : file;
    if (path.isEmpty() || !m_items3D)
        return nullptr; // cancelled
    vtkNew<vtkPolyData> millimetres;
    if (!xFileUtils::LoadSTLFile(path, millimetres, false)) {
        ShowWarning(tr("Error"), tr("Can not read 3D object: ") + path);
        return nullptr;
    }
    // The file is in millimetres, the scene in units of the smallest voxel spacing.
    const double spacing = m_rawData ? m_rawData->GetMinSpacing() : 1.0;
    vtkNew<vtkTransform> toScene;
    toScene->Scale(1.0 / spacing, 1.0 / spacing, 1.0 / spacing);
    vtkNew<vtkTransformPolyDataFilter> scaled;
    scaled->SetInputData(millimetres);
    scaled->SetTransform(toScene);
    scaled->Update();

    auto *object = dynamic_cast<TImplant *>(m_items3D->AddObject(kImplantObject, kMeshObject));
    if (!object)
        return nullptr;
    object->SetName(type == kAnatomyKind ? QStringLiteral("Anatomy")
                    : type == kWaxupKind ? QStringLiteral("Waxup-Prosthesis")
                                         : name);
    if (!object->TakeSurfaceMesh(scaled->GetOutput())) {
        m_items3D->DeleteItem(object, true);
        return nullptr;
    }
    object->AssignOwners();
    if (type == kAnatomyKind || type == kWaxupKind)
        object->SetObjectType(type);
    object->SetObjectSubType(subType);
    object->SetEnabled(enabled);
    object->SetColorAll(IsMarkersScanName(object->GetName()) ? QColor(0, 255, 0) : KindColor(type));
    if (xVolumeVTK *volume = GetVolume())
        volume->SetRenderPending(1);
    return object;
}

QString TMainForm::OutputFolder() const
{
    const QString custom = ReadStringSetting(QStringLiteral("Custom"), QStringLiteral("CP_OUTPUT_FOLDER"), QString());
    return custom.isEmpty() ? projectFolder : custom + QLatin1Char('/');
}

bool TMainForm::importSTLObject(TImplant *object)
{
    if (!object)
        return false;
    const QString folder = OutputFolder();
    QString base = CopyBaseName(object->GetName());
    QString target = folder + QStringLiteral("[") + base + QStringLiteral("].stl");
    QString prefix;
    while (QFileInfo::exists(target)) {
        prefix += QLatin1Char('_');
        target = folder + prefix + QStringLiteral("[") + base + QStringLiteral("].stl");
    }
    QDir().mkpath(folder);
    const QString source = object->GetModelFileName();
    if (source.isEmpty() || !QFile::copy(source, target)) {
        QFile::remove(target); // no partial copy stays behind
        ShowExceptionMessage(QStringLiteral("importSTLObject: Error copying to: ") + target);
        return false;
    }
    if (IsPartnerOutputStyle()) {
        QString picturePath = target;
        picturePath.replace(QLatin1String(".stl"), QLatin1String(".png"));
        const QImage picture = object->GetThumbnail(500, 500, 1);
        if (picture.isNull() || !picture.save(picturePath, "PNG"))
            ShowExceptionMessage(QStringLiteral("error saving preview stl:") + picturePath);
    }
    return true;
}

void TMainForm::ImportProjectFolderSTLs()
{
    const QDir folder(projectFolder);
    const QStringList files = folder.entryList({QStringLiteral("*.stl")}, QDir::Files);
    for (const QString &fileName : files) {
        const QString path = folder.absoluteFilePath(fileName);
        const int kind = fileName.contains(QLatin1String("Anatomy"))            ? kAnatomyKind
                         : fileName.contains(QLatin1String("Waxup-Prosthesis")) ? kWaxupKind
                                                                                 : kMeshObject;
        const int open = fileName.indexOf(QLatin1Char('['));
        const int close = fileName.indexOf(QLatin1Char(']'));
        const QString name = open >= 0 && close > open ? fileName.mid(open + 1, close - open - 1)
                                                       : QStringLiteral("stl_source");
        if (TImplant *object = CreateSurfaceObject(name, kind, kMeshObject, path, 0))
            object->SetVisible(0);
    }
    // Meshes brought in with the folder are no change of the user's.
    m_items3D->SetModified(0);
    if (m_rawData)
        m_rawData->stateWord = 0;
}

TImplant *TMainForm::SetImplantSTLModelVisibility(int visible, int type, const QString &, int transparency)
{
    TImplant *existing = nullptr;
    for (int i = 0; i < m_items3D->GetCount() && !existing; ++i) {
        TObject3D *object = m_items3D->GetItem(i);
        if (object && !object->IsDeleted() && object->GetObjectType() == type)
            existing = dynamic_cast<TImplant *>(object);
    }
    TImplant *created = nullptr;
    if (visible == -1) {
        if (existing)
            m_items3D->DeleteItem(existing, false);
    } else if (visible == 0) {
        if (existing)
            existing->SetVisible(0);
    } else if (existing) {
        existing->SetVisible(1);
        existing->SetOpacity(transparency);
    } else if ((created = CreateSurfaceObject(QString(), type, kMeshObject, QString(), 0))) {
        created->SetOpacity(transparency);
    }
    if (xVolumeVTK *volume = GetVolume())
        volume->SetRenderPending(1);
    m_layoutManager->UpdateVisiblePresenters();
    return created;
}

int TMainForm::CanExportOriginalSTL() const
{
    if (ReadIntSetting(QStringLiteral("Implant"), QStringLiteral("CUSTOM_SETTING_1"), 0) != 0)
        return 1;
    return (ModuleFlags() & 2) ? 2 : 0;
}
