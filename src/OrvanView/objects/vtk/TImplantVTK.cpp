#include "OrvanView/objects/vtk/TImplantVTK.h"

#include "OrvanCAD/meshio/xFileUtils.h"
#include "OrvanCAD/meshio/xQImageToImageSource.h"
#include "OrvanView/objects/vtk/xImplantSource.h"
#include "OrvanView/volume/TRawData.h"
#include "common/MessageDialogs.h"
#include "common/SimpleLogger.h"

#include <QFile>
#include <QFileInfo>

#include <vtkActor.h>
#include <vtkClipPolyData.h>
#include <vtkMatrix4x4.h>
#include <vtkPlane.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyDataNormals.h>
#include <vtkRenderer.h>
#include <vtkTextureMapToPlane.h>
#include <vtkTexture.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <cmath>

namespace {
namespace implant_vtk_detail {

double MinSpacing()
{
    const TRawData *volume = TRawData::Current();
    return volume ? volume->GetMinSpacing() : 1.0;
}

} // namespace implant_vtk_detail
} // namespace

TImplantVTK::TImplantVTK(vtkRenderer *renderer, const QString &modelFile, bool isImplant, bool keepPosition)
    : m_renderer(renderer), m_file(modelFile), m_isImplant(isImplant), m_keepPosition(keepPosition)
{
    LogLine(QStringLiteral("Start Implant Create"));
    if (m_file.isEmpty())
        BuildPlaceholder();
    else
        LoadModel();
    SetLighting(0.0, 1.0, 0.25, 60.0);
    if (m_renderer) {
        LogLine(QStringLiteral("AddActor(polyActor)"));
        m_renderer->AddActor(GetActor());
    }
    LogLine(QStringLiteral("End Implant Create"));
}

TImplantVTK::~TImplantVTK()
{
    if (m_renderer)
        m_renderer->RemoveActor(GetActor());
}

void TImplantVTK::ConnectMapper(vtkAlgorithm *last)
{
    SetInputConnection(last);
}

vtkPolyData *TImplantVTK::GetPolyData()
{
    if (!m_lastStage)
        return nullptr;
    // An empty model stays empty (the filters would only complain about it).
    if (!m_placeholder && m_mesh && m_mesh->GetNumberOfPoints() == 0)
        return m_mesh;
    m_lastStage->Update();
    return m_lastStage->GetOutput();
}

vtkPolyDataAlgorithm *TImplantVTK::GetSourceAlgorithm()
{
    return m_lastStage;
}

void TImplantVTK::GetAxes(double axis[3], double reference[3])
{
    const bool placeholder = m_placeholder != nullptr;
    m_localAxis[0] = 0;
    m_localAxis[1] = placeholder ? -1 : 0;
    m_localAxis[2] = placeholder ? 0 : 1;
    m_localReference[0] = placeholder ? 0 : 1;
    m_localReference[1] = 0;
    m_localReference[2] = placeholder ? -1 : 0;
    TPolyObjectVTK::GetAxes(axis, reference);
}

void TImplantVTK::Reload(const QString &modelFile)
{
    m_placeholder = nullptr;
    m_lastStage = nullptr;
    m_texture = nullptr;
    m_textureMap = nullptr;
    GetActor()->SetTexture(nullptr);
    m_file = modelFile;
    m_textureFile.clear();
    if (m_file.isEmpty()) {
        BuildPlaceholder();
    } else {
        if (!QFileInfo::exists(m_file))
            ShowExceptionMessage(QStringLiteral("STLFileName does not exist: ") + m_file);
        LoadModel();
    }
    InvalidateCuts();
    ClearThumbnails();
}

void TImplantVTK::BuildPlaceholder()
{
    m_placeholder = vtkSmartPointer<xImplantSource>::New();
    m_placeholder->SetResolution(6);
    m_placeholder->SetBottomRadius(10);
    m_placeholder->SetTopRadius(20);
    m_placeholder->SetHeight(40);
    m_placeholder->SetResolution(128);
    m_placeholder->Update();
    m_lastStage = m_placeholder;
    ConnectMapper(m_placeholder);
}

void TImplantVTK::LoadModel()
{
    LogLine(QStringLiteral("CreateSTLObjects Start"));
    LogLine(QStringLiteral("CreateSTLObjects FileName: ") + m_file);
    m_mesh = vtkSmartPointer<vtkPolyData>::New();
    if (m_file.endsWith(QLatin1String(".obj"), Qt::CaseInsensitive)) {
        LogLine(QStringLiteral("CreateSTLObjects OBJ"));
        ShowExceptionMessage(QStringLiteral("No obj reader available"));
    } else {
        LogLine(QStringLiteral("CreateSTLObjects STL"));
        QFile file(m_file);
        if (file.open(QIODevice::ReadOnly))
            xFileUtils::LoadSTLFromStreamData(file.readAll(), m_mesh);
        else
            ShowExceptionMessage(QStringLiteral("Error loading STL file:") + m_file);
    }
    double bounds[6];
    m_mesh->GetBounds(bounds);
    const vtkIdType polygons = m_mesh->GetNumberOfPolys();
    LogLine(QStringLiteral("CreateSTLObjects polyCount:%1").arg(polygons));
    if (polygons < 1) {
        ShowExceptionMessage(QStringLiteral("Polygon count is zero! ") + m_file);
        for (double &value : m_modelCentre)
            value = 0;
    } else {
        for (int i = 0; i < 3; ++i)
            m_modelCentre[i] = (bounds[2 * i] + bounds[2 * i + 1]) / 2;
    }
    m_centring = vtkSmartPointer<vtkTransform>::New();
    m_scaling = vtkSmartPointer<vtkTransform>::New();
    m_centreFilter = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
    m_scaleFilter = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
    m_centreFilter->SetInputData(m_mesh);
    m_centreFilter->SetTransform(m_centring);
    m_scaleFilter->SetInputConnection(m_centreFilter->GetOutputPort());
    m_scaleFilter->SetTransform(m_scaling);
    ApplyModelTransform();
    LoadTexture();
    LogLine(QStringLiteral("CreateSTLObjects End"));
}

void TImplantVTK::ApplyModelTransform()
{
    const double s = implant_vtk_detail::MinSpacing();
    m_scaling->Identity();
    m_scaling->Scale(m_scale[0] / s, m_scale[1] / s, m_scale[2] / s);
    m_centring->Identity();
    if (!m_keepPosition) {
        m_centring->Translate(-m_modelCentre[0], -m_modelCentre[1], -m_modelCentre[2]);
    } else {
        double bounds[6];
        m_mesh->GetBounds(bounds);
        m_depthOffset = m_mesh->GetNumberOfPoints() > 0 ? -bounds[4] / s : 0.0;
    }
    m_modelFilter = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
    vtkNew<vtkTransform> model; // the model matrix stays the identity
    m_modelFilter->SetTransform(model);
    m_modelFilter->SetInputConnection(m_scaleFilter->GetOutputPort());
    m_normals = vtkSmartPointer<vtkPolyDataNormals>::New();
    m_normals->SetInputConnection(m_modelFilter->GetOutputPort());
    m_normals->SplittingOff();
    m_normals->ComputePointNormalsOn();
    m_normals->ComputeCellNormalsOn();
    m_lastStage = m_modelFilter;
    if (m_textureMap) {
        vtkTextureMapToPlane::SafeDownCast(m_textureMap)->SetInputConnection(m_normals->GetOutputPort());
        ConnectMapper(m_textureMap);
    } else {
        ConnectMapper(m_normals);
    }
    if (m_mesh->GetNumberOfPoints() > 0)
        GetMapper()->Update();
}

void TImplantVTK::LoadTexture()
{
    QString picture = m_file + QStringLiteral(".jpg");
    if (!QFileInfo::exists(picture))
        picture = m_file.left(m_file.size() - 4) + QStringLiteral(".bmp");
    if (!QFileInfo::exists(picture) || !m_picture.load(picture))
        return;
    // The picture goes to VTK in memory (no bounce through a temporary file).
    m_textureFile = picture;
    m_pictureSource = vtkSmartPointer<xQImageToImageSource>::New();
    m_pictureSource->SetQImage(&m_picture);
    m_texture = vtkSmartPointer<vtkTexture>::New();
    m_texture->SetInputConnection(m_pictureSource->GetOutputPort());
    m_texture->InterpolateOn();
    // The model file has no texture coordinates: the picture is laid over the model's
    // best-fitting plane.
    auto map = vtkSmartPointer<vtkTextureMapToPlane>::New();
    map->AutomaticPlaneGenerationOn();
    map->SetInputConnection(m_normals->GetOutputPort());
    m_textureMap = map;
    ConnectMapper(m_textureMap);
    GetActor()->SetTexture(m_texture);
    SetColor(1.0, 1.0, 1.0);
}

bool TImplantVTK::IsTextured() const
{
    return GetActor()->GetTexture() != nullptr;
}

double TImplantVTK::GetLength()
{
    if (m_placeholder)
        return m_placeholder->GetHeight();
    double extents[3];
    GetExtents(extents);
    return extents[2];
}

double TImplantVTK::GetRadius(int end)
{
    if (m_placeholder)
        return end == 0 ? m_placeholder->GetTopRadius() : m_placeholder->GetBottomRadius();
    double extents[3];
    GetExtents(extents);
    return extents[0] / 2;
}

void TImplantVTK::SetLength(double length)
{
    if (m_placeholder)
        m_placeholder->SetHeight(length);
    InvalidateCuts();
}

void TImplantVTK::SetRadii(double first, double second)
{
    if (m_placeholder) {
        m_placeholder->SetBottomRadius(second);
        m_placeholder->SetTopRadius(first);
    }
    InvalidateCuts();
}

void TImplantVTK::GetScale(double scale[3]) const
{
    for (int i = 0; i < 3; ++i)
        scale[i] = m_scale[i];
}

void TImplantVTK::SetScale(const double scale[3])
{
    for (int i = 0; i < 3; ++i)
        m_scale[i] = scale[i];
    if (m_mesh && !m_placeholder)
        ApplyModelTransform();
    InvalidateCuts();
}

void TImplantVTK::GetExtents(double extents[3])
{
    vtkPolyData *mesh = GetPolyData();
    double b[6] = {0, 0, 0, 0, 0, 0};
    if (mesh && mesh->GetNumberOfPoints() > 0)
        mesh->GetBounds(b);
    for (int i = 0; i < 3; ++i)
        extents[i] = std::fabs(b[2 * i + 1] - b[2 * i]);
}

void TImplantVTK::GetModelCentre(double centre[3]) const
{
    for (int i = 0; i < 3; ++i)
        centre[i] = m_modelCentre[i];
}

void TImplantVTK::GetAxisPoints(double first[3], double second[3])
{
    double p1[3], p2[3];
    if (m_placeholder) {
        const double length = m_placeholder->GetHeight();
        const double *c = m_placeholder->GetCenter();
        p1[0] = p2[0] = c[0];
        p1[1] = c[1] + length / 2;
        p2[1] = c[1] + 3 * length / 2;
        p1[2] = p2[2] = c[2];
    } else {
        double b[6] = {0, 0, 0, 0, 0, 0};
        if (vtkPolyData *mesh = GetPolyData())
            mesh->GetBounds(b);
        p1[0] = p2[0] = (b[0] + b[1]) / 2;
        p1[1] = p2[1] = (b[2] + b[3]) / 2;
        p1[2] = b[4];
        p2[2] = m_stop ? b[4] : b[4] - (b[5] - b[4]);
    }
    vtkMatrix4x4 *matrix = GetActor()->GetMatrix();
    const double h1[4] = {p1[0], p1[1], p1[2], 1}, h2[4] = {p2[0], p2[1], p2[2], 1};
    double w1[4], w2[4];
    matrix->MultiplyPoint(h1, w1);
    matrix->MultiplyPoint(h2, w2);
    for (int i = 0; i < 3; ++i) {
        first[i] = w1[i];
        second[i] = w2[i];
    }
}

void TImplantVTK::SetAxialRotation(double degrees, bool storeOnly)
{
    const double turn = degrees - m_axialRotation;
    m_axialRotation = degrees;
    if (storeOnly || turn == 0)
        return;
    double axis[3], reference[3];
    GetAxes(axis, reference);
    RotateWXYZ(turn, axis[0], axis[1], axis[2]);
}

void TImplantVTK::ClipBetweenPlanes(bool enabled, const double normal[3], const double upper[3],
                                    const double lower[3])
{
    if (!m_clipA) {
        m_clipA = vtkSmartPointer<vtkClipPolyData>::New();
        m_clipB = vtkSmartPointer<vtkClipPolyData>::New();
        m_planeA = vtkSmartPointer<vtkPlane>::New();
        m_planeB = vtkSmartPointer<vtkPlane>::New();
        m_clipA->SetClipFunction(m_planeA);
        m_clipB->SetClipFunction(m_planeB);
    }
    vtkAlgorithm *whole = m_placeholder ? static_cast<vtkAlgorithm *>(m_placeholder)
                                        : (m_textureMap ? m_textureMap.Get() : static_cast<vtkAlgorithm *>(m_normals));
    if (!enabled) {
        GetMapper()->SetInputConnection(whole->GetOutputPort());
        return;
    }
    double n[3] = {normal[0], normal[1], normal[2]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length <= 0)
        return;
    for (double &value : n)
        value /= length;
    vtkTransform *inverse = GetInversePoseTransform();
    double u[3], l[3], ln[3];
    inverse->TransformPoint(upper, u);
    inverse->TransformPoint(lower, l);
    inverse->TransformVector(n, ln);
    m_planeA->SetOrigin(u);
    m_planeA->SetNormal(-ln[0], -ln[1], -ln[2]);
    m_planeB->SetOrigin(l);
    m_planeB->SetNormal(ln);
    m_clipA->SetInputConnection(whole->GetOutputPort());
    m_clipB->SetInputConnection(m_clipA->GetOutputPort());
    GetMapper()->SetInputConnection(m_clipB->GetOutputPort());
}
