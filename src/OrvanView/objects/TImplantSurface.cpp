#include "OrvanView/objects/TImplant.h"

#include "OrvanCAD/meshio/xFileUtils.h"
#include "OrvanView/objects/vtk/TImplantVTK.h"
#include "OrvanView/volume/TRawData.h"
#include "common/SimpleLogger.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

bool TImplant::TakeSurfaceMesh(vtkPolyData *mesh, vtkMatrix4x4 *pose)
{
    if (!mesh || mesh->GetNumberOfPolys() == 0)
        return false;
    // The model file of a surface object is a millimetre STL like every model file: the
    // scene-unit mesh is scaled by the volume's smallest spacing and written as the
    // object's copy (named after the object), which a project save then embeds.
    const TRawData *volume = TRawData::Current();
    const double spacing = volume ? volume->GetMinSpacing() : 1.0;
    QString base = ReplaceFileNameChars(GetName()).trimmed();
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        base = QStringLiteral("Surface");
    m_implantInfo.FILE_NAME = (base + QStringLiteral(".stl")).toLocal8Bit().toStdString();
    const QString path = GetModelCopyPath(m_implantInfo.FILE_NAME);
    if (path.isEmpty())
        return false;
    vtkNew<vtkTransform> scale;
    scale->Scale(spacing, spacing, spacing);
    vtkNew<vtkTransformPolyDataFilter> toMillimetres;
    toMillimetres->SetInputData(mesh);
    toMillimetres->SetTransform(scale);
    toMillimetres->Update();
    QByteArray bytes;
    if (!xFileUtils::SaveBinarySTLToStreamData(bytes, toMillimetres->GetOutput()))
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        LogLine(QStringLiteral("TImplant::TakeSurfaceMesh can not write ") + path);
        return false;
    }
    m_implantKind = 1;
    m_modelFilePath = path;
    m_ownSurfaceCopy = path;
    m_implantInfo.NAME = GetName().toLatin1().toStdString();
    // The model is centred on its box: the object sits at the box centre.
    double bounds[6], centre[3];
    mesh->GetBounds(bounds);
    for (int i = 0; i < 3; ++i)
        centre[i] = (bounds[2 * i] + bounds[2 * i + 1]) / 2;
    if (!pose) {
        InitVtkHandle(centre, nullptr, nullptr);
        return GetModel() != nullptr;
    }
    // A posed mesh: the centre goes through the pose, the model takes its turn.
    vtkNew<vtkTransform> placed;
    placed->SetMatrix(pose);
    double moved[3];
    placed->TransformPoint(centre, moved);
    InitVtkHandle(moved, nullptr, nullptr);
    if (TImplantVTK *model = GetModel()) {
        double orientation[3];
        placed->GetOrientation(orientation);
        model->GetActor()->SetOrientation(orientation);
        model->SetPosition(moved);
    }
    return GetModel() != nullptr;
}
