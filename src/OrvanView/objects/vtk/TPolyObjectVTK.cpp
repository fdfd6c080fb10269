#include "OrvanView/objects/vtk/TPolyObjectVTK.h"

#include "OrvanView/volume/TRawData.h"

#include "OrvanView/ImageAnalysis/vtkCollisionDetectionFilter2.h"
#include "OrvanView/ImageAnalysis/xCPRPlaneFunction.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/vtk/TItemRepresentation.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/views/xViewWidget3D.h"
#include "OrvanCAD/carve/MeshTreeIntersection.h"
#include "OrvanView/objects/vtk/xPoseActor.h"
#include "OrvanView/ViewerNameTables.h"
#include "OrvanView/views/xViewWidget2D.h"
#include "common/SimpleLogger.h"

#include "OrvanCAD/core/xThumbnailRenderer.h"
#include "browser/kit/VectorMath.h"
#include "common/MessageDialogs.h"
#include "common/ScreenScaling.h"
#include "common/Settings.h"
#include "common/StyleColorTable.h"

#include <vtkActor.h>
#include <vtkClipPolyData.h>
#include <vtkCellLocator.h>
#include <vtkCellPicker.h>
#include <vtkOBBTree.h>
#include "OrvanCAD/vtk/vtkCutter2.h"
#include <vtkMatrix4x4.h>
#include <vtkPlane.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataAlgorithm.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <cmath>
#include <exception>
#include <random>

#include <tbb/parallel_invoke.h>

namespace {
namespace polyobject_detail {

constexpr double kPolyTolerance = 1e-6;

bool NearPoint3(const double a[3], const double b[3])
{
    return std::fabs(a[0] - b[0]) < kPolyTolerance && std::fabs(a[1] - b[1]) < kPolyTolerance &&
           std::fabs(a[2] - b[2]) < kPolyTolerance;
}

bool MeshHasPoints(vtkPolyData *mesh)
{
    return mesh && mesh->GetPoints() && mesh->GetPoints()->GetNumberOfPoints() > 0;
}

} // namespace polyobject_detail
} // namespace

using namespace polyobject_detail;

QColor RandomRepresentationColor()
{
    // rand() / 32767 leaves [0, 1] with a larger RAND_MAX: a generator over 0..32767.
    static std::minstd_rand generator;
    const double hue = std::uniform_int_distribution<int>(0, 32767)(generator) / 32767.0;
    return QColor::fromHsvF(hue, 1.0, 1.0, 1.0);
}

TPolyObjectVTK::TPolyObjectVTK()
    : m_mapper(vtkSmartPointer<vtkPolyDataMapper>::New()), m_actor(vtkSmartPointer<xPoseActor>::New()),
      m_pose(vtkSmartPointer<vtkTransform>::New()), m_inversePose(vtkSmartPointer<vtkTransform>::New()),
      m_cutter(vtkSmartPointer<vtkCutter2>::New()), m_clipLow(vtkSmartPointer<vtkClipPolyData>::New()),
      m_clipHigh(vtkSmartPointer<vtkClipPolyData>::New()), m_planeLow(vtkSmartPointer<vtkPlane>::New()),
      m_planeHigh(vtkSmartPointer<vtkPlane>::New()), m_toWorld(vtkSmartPointer<vtkTransformPolyDataFilter>::New())
{
    m_mapper->ScalarVisibilityOff();
    m_actor->GetProperty()->SetInterpolationToFlat();
    m_actor->SetMapper(m_mapper);
    m_clipLow->SetClipFunction(m_planeLow);
    m_clipHigh->SetClipFunction(m_planeHigh);
    m_cutter->SetCutFunction(m_planeLow);
    m_toWorld->SetTransform(m_pose);
    const QColor hue = RandomRepresentationColor();
    m_representationColor = {float(hue.redF()), float(hue.greenF()), float(hue.blueF()), 1.0f};
    for (CutEntry &entry : m_cuts)
        entry.mesh = vtkSmartPointer<vtkPolyData>::New();
}

TPolyObjectVTK::~TPolyObjectVTK()
{
    // A picker of a view that outlives this object must not keep walking its locator.
    if (m_pickLocator && m_picker)
        m_picker->RemoveLocator(m_pickLocator);
}

vtkActor *TPolyObjectVTK::GetActor() const
{
    return m_actor;
}

xPoseActor::Pose TPolyObjectVTK::GetPose() const
{
    return m_actor->GetPose();
}

void TPolyObjectVTK::SetPose(const xPoseActor::Pose &pose)
{
    m_actor->SetPose(pose);
    PoseChanged();
}

vtkPolyDataMapper *TPolyObjectVTK::GetMapper() const
{
    return m_mapper;
}

vtkTransform *TPolyObjectVTK::GetPoseTransform() const
{
    return m_pose;
}

vtkTransform *TPolyObjectVTK::GetInversePoseTransform() const
{
    return m_inversePose;
}

void TPolyObjectVTK::SetInputConnection(vtkAlgorithm *last)
{
    m_mapper->SetInputConnection(last ? last->GetOutputPort() : nullptr);
    MeshChanged();
}

double TPolyObjectVTK::ToSceneUnits(double millimetres)
{
    const TRawData *volume = TRawData::Current();
    return volume ? volume->MMToVoxels(millimetres) : millimetres;
}

double TPolyObjectVTK::ToMillimetres(double sceneUnits)
{
    const TRawData *volume = TRawData::Current();
    return volume ? volume->VoxelsToMM(sceneUnits) : sceneUnits;
}

vtkSmartPointer<vtkPolyData> TPolyObjectVTK::NewEmptyMesh()
{
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(vtkSmartPointer<vtkPoints>::New());
    return mesh;
}

void TPolyObjectVTK::MeshChanged()
{
    InvalidateCuts();
    ClearThumbnails();
    DropObbTree();
    DropMeshTree();
}

vtkPolyData *TPolyObjectVTK::GetPolyData()
{
    if (vtkAlgorithm *source = m_mapper->GetInputAlgorithm())
        source->Update();
    return m_mapper->GetInput();
}

vtkPolyDataAlgorithm *TPolyObjectVTK::GetSourceAlgorithm()
{
    vtkAlgorithm *source = m_mapper->GetInputAlgorithm();
    if (source)
        source->Update();
    return vtkPolyDataAlgorithm::SafeDownCast(source);
}

// ---------------------------------------------------------------- 2D views

void TPolyObjectVTK::OnViewWidgetEvent(xViewWidgetBase *view, int type)
{
    if (!dynamic_cast<xViewWidget2D *>(view))
        return;
    if (type != 3 && !m_representations.contains(view)) {
        auto representation = std::make_shared<TItemRepresentation>(view, GetPolyData(), m_pose, m_inversePose);
        const auto &c = m_representationColor;
        representation->SetColor(c[0], c[1], c[2]);
        representation->SetOpacity(m_opacity);
        representation->SetVisibility(m_visible);
        representation->SetShowInSlab(m_showInSlab);
        m_representations.insert(view, representation);
    }
    if (type == 3 && m_representations.contains(view)) {
        LogLine(QStringLiteral("TPolyObjectVTK::OnViewWidgetEvent Destroy ") +
                QLatin1String(GetViewName(view->GetViewType())));
        std::shared_ptr<TItemRepresentation> going = m_representations.take(view);
        going->SetShowInSlab(m_showInSlab);
        going->OnViewEvent(3);
        return;
    }
    if (const auto representation = m_representations.value(view)) {
        representation->SetShowInSlab(m_showInSlab);
        representation->OnViewEvent(type);
    }
}

TItemRepresentation *TPolyObjectVTK::GetRepresentation(xViewWidgetBase *view) const
{
    return m_representations.value(view).get();
}

bool TPolyObjectVTK::IsShownInView(xViewWidgetBase *view) const
{
    const auto representation = m_representations.value(view);
    return representation && representation->IsSectionVisible();
}

void TPolyObjectVTK::SetShowInSlab(bool flag)
{
    m_showInSlab = flag;
    for (const auto &representation : m_representations)
        representation->SetShowInSlab(flag);
}

void TPolyObjectVTK::SetSlabClipping(bool on, const double normal[3], const double farOrigin[3],
                                     const double nearOrigin[3])
{
    if (!m_mapper)
        return;
    if (m_slabNear) {
        m_mapper->RemoveClippingPlane(m_slabNear);
        m_mapper->RemoveClippingPlane(m_slabFar);
    }
    if (!on) {
        m_slabNear = m_slabFar = nullptr;
        return;
    }
    if (!m_slabNear) {
        m_slabNear = vtkSmartPointer<vtkPlane>::New();
        m_slabFar = vtkSmartPointer<vtkPlane>::New();
    }
    // A clipping plane keeps the side its normal points to.
    m_slabNear->SetOrigin(nearOrigin[0], nearOrigin[1], nearOrigin[2]);
    m_slabNear->SetNormal(normal[0], normal[1], normal[2]);
    m_slabFar->SetOrigin(farOrigin[0], farOrigin[1], farOrigin[2]);
    m_slabFar->SetNormal(-normal[0], -normal[1], -normal[2]);
    m_mapper->AddClippingPlane(m_slabNear);
    m_mapper->AddClippingPlane(m_slabFar);
}

bool TPolyObjectVTK::IsSlabClipped() const
{
    return m_slabNear != nullptr;
}

// ---------------------------------------------------------------- appearance

void TPolyObjectVTK::ToggleVisibility()
{
    SetVisible(m_actor->GetVisibility() ? 0 : 1);
}

void TPolyObjectVTK::SetVisible(int flag)
{
    m_visible = flag;
    m_actor->SetVisibility(flag ? 1 : 0);
    for (const auto &representation : m_representations)
        representation->SetVisibility(flag);
}

int TPolyObjectVTK::IsVisible() const
{
    return m_actor->GetVisibility();
}

void TPolyObjectVTK::SetPickable(bool flag)
{
    m_pickable = flag;
    m_actor->SetPickable(flag ? 1 : 0);
}

void TPolyObjectVTK::SetOpacity(double opacity)
{
    m_opacity = opacity;
    m_actor->GetProperty()->SetOpacity(opacity);
    for (const auto &representation : m_representations)
        representation->SetOpacity(opacity);
}

void TPolyObjectVTK::SetColor(double red, double green, double blue)
{
    double current[3];
    m_actor->GetProperty()->GetColor(current);
    if (current[0] != red || current[1] != green || current[2] != blue)
        ClearThumbnails();
    m_representationColor = {float(red), float(green), float(blue), 1.0f};
    m_actor->GetProperty()->SetColor(red, green, blue);
    for (const auto &representation : m_representations)
        representation->SetColor(red, green, blue);
}

void TPolyObjectVTK::SetColor(const QColor &color)
{
    SetColor(color.red() / 255.0, color.green() / 255.0, color.blue() / 255.0);
}

void TPolyObjectVTK::GetColor(double rgb[3]) const
{
    m_actor->GetProperty()->GetColor(rgb);
}

QColor TPolyObjectVTK::GetColor() const
{
    double rgb[3];
    GetColor(rgb);
    return QColor(int(rgb[0] * 255), int(rgb[1] * 255), int(rgb[2] * 255), 255);
}

void TPolyObjectVTK::SetLighting(double ambient, double diffuse, double specular, double specularPower)
{
    vtkProperty *property = m_actor->GetProperty();
    property->SetAmbient(ambient);
    property->SetDiffuse(diffuse);
    property->SetSpecularPower(specularPower);
    property->SetSpecular(specular);
}

void TPolyObjectVTK::GetLighting(double &ambient, double &diffuse, double &specular, double &specularPower) const
{
    vtkProperty *property = m_actor->GetProperty();
    ambient = property->GetAmbient();
    diffuse = property->GetDiffuse();
    specular = property->GetSpecular();
    specularPower = property->GetSpecularPower();
}

void TPolyObjectVTK::SetOpacityPercent(int percent)
{
    m_actor->GetProperty()->SetOpacity(percent / 100.0);
}

int TPolyObjectVTK::GetOpacityPercent() const
{
    return int(m_actor->GetProperty()->GetOpacity() * 100.0);
}

// ---------------------------------------------------------------- pose

void TPolyObjectVTK::PoseChanged()
{
    m_pose->SetMatrix(m_actor->GetMatrix());
    m_inversePose->SetMatrix(m_actor->GetMatrix());
    m_inversePose->Inverse();
    InvalidateCuts();
}

void TPolyObjectVTK::GetPosition(double position[3]) const
{
    m_actor->GetPosition(position);
}

void TPolyObjectVTK::SetPosition(const double position[3])
{
    m_actor->SetPosition(position[0], position[1], position[2]);
    PoseChanged();
}

void TPolyObjectVTK::RotateWXYZ(double angle, double x, double y, double z, const double *centre)
{
    if (centre)
        m_actor->SetOrigin(centre[0], centre[1], centre[2]);
    m_actor->RotateWXYZ(angle, x, y, z);
    PoseChanged();
}

void TPolyObjectVTK::GetAxes(double axis[3], double reference[3])
{
    vtkMatrix4x4 *matrix = m_actor->GetMatrix();
    const double a[4] = {m_localAxis[0], m_localAxis[1], m_localAxis[2], 0.0};
    const double r[4] = {m_localReference[0], m_localReference[1], m_localReference[2], 0.0};
    double ta[4], tr[4];
    matrix->MultiplyPoint(a, ta);
    matrix->MultiplyPoint(r, tr);
    for (int i = 0; i < 3; ++i) {
        axis[i] = ta[i];
        reference[i] = tr[i];
    }
}

void TPolyObjectVTK::SetAxes(const double axisTarget[3], const double referenceTarget[3])
{
    double keptOrigin[3];
    m_actor->GetOrigin(keptOrigin);
    double position[3];
    m_actor->GetPosition(position);
    m_actor->SetOrigin(position);
    double axis[3], reference[3], wantedAxis[3] = {axisTarget[0], axisTarget[1], axisTarget[2]},
                                  wantedReference[3] = {referenceTarget[0], referenceTarget[1], referenceTarget[2]};
    GetAxes(axis, reference);
    Normalize(axis);
    Normalize(reference);
    Normalize(wantedAxis);
    Normalize(wantedReference);
    const double d = Dot(axis, wantedAxis);
    if (std::fabs(d - 1) > kPolyTolerance) {
        if (std::fabs(d + 1) <= kPolyTolerance) {
            RotateWXYZ(180.0, reference[0], reference[1], reference[2]);
        } else {
            double about[3];
            Cross(axis, wantedAxis, about);
            Normalize(about);
            RotateWXYZ(std::acos(std::clamp(d, -1.0, 1.0)) * 180.0 / M_PI, about[0], about[1], about[2]);
        }
    }
    GetAxes(axis, reference);
    Normalize(axis);
    Normalize(reference);
    const double e = Dot(reference, wantedReference);
    if (std::fabs(e - 1) > kPolyTolerance) {
        double angle = std::fabs(e + 1) <= kPolyTolerance ? 180.0 : std::acos(std::clamp(e, -1.0, 1.0)) * 180.0 / M_PI;
        double turn[3];
        Cross(reference, wantedReference, turn);
        if (Dot(turn, axis) < 0)
            angle = -angle;
        RotateWXYZ(angle, axis[0], axis[1], axis[2]);
    }
    // The origin goes back; the pose is the same matrix whatever the origin, so the
    // position moves by nothing.
    m_actor->SetOrigin(keptOrigin);
    m_pose->SetMatrix(m_actor->GetMatrix());
    m_inversePose->SetMatrix(m_actor->GetMatrix());
    m_inversePose->Inverse();
}

// ---------------------------------------------------------------- sections

void TPolyObjectVTK::InvalidateCuts()
{
    for (CutEntry &entry : m_cuts) {
        entry.halfThickness = -1;
        entry.curveKey = -1;
    }
    // The sections in the views follow the new pose or mesh.
    vtkPolyData *mesh = m_representations.isEmpty() ? nullptr : GetPolyData();
    for (const auto &representation : m_representations) {
        representation->SetMesh(mesh);
        representation->Recompute();
    }
}

int TPolyObjectVTK::CachedCutCount() const
{
    int count = 0;
    for (const CutEntry &entry : m_cuts)
        if (entry.halfThickness >= -0.5 || entry.curveKey >= 0)
            ++count;
    return count;
}

int TPolyObjectVTK::FindCut(const double origin[3], const double normal[3], double half, double key) const
{
    for (int i = 0; i < kCacheSize; ++i) {
        const CutEntry &entry = m_cuts[std::size_t(i)];
        if (std::fabs(half - entry.halfThickness) >= kPolyTolerance || !NearPoint3(normal, entry.normal))
            continue;
        const bool keysMatch = (key < 0 && entry.curveKey < 0) || std::fabs(key - entry.curveKey) < kPolyTolerance;
        if (!keysMatch)
            continue;
        const double offset[3] = {origin[0] - entry.origin[0], origin[1] - entry.origin[1],
                                  origin[2] - entry.origin[2]};
        if (NearPoint3(origin, entry.origin) || std::fabs(Dot(offset, entry.normal)) < kPolyTolerance)
            return i;
    }
    return -1;
}

vtkPolyData *TPolyObjectVTK::StoreCut(vtkPolyData *section, const double origin[3], const double normal[3],
                                      double half, double key)
{
    // One entry at most holds a curve section; plane sections rotate around it.
    int slot = m_nextCut;
    if (key > 0) {
        for (int i = 0; i < kCacheSize; ++i)
            if (m_cuts[std::size_t(i)].curveKey > 0)
                slot = i;
    } else if (m_cuts[std::size_t(slot)].curveKey > 0) {
        m_nextCut = (m_nextCut + 1) % kCacheSize;
        slot = m_nextCut;
    }
    CutEntry &entry = m_cuts[std::size_t(slot)];
    entry.present = section != nullptr;
    if (section)
        entry.mesh->ShallowCopy(section);
    else
        entry.mesh->Initialize();
    for (int i = 0; i < 3; ++i) {
        entry.origin[i] = origin[i];
        entry.normal[i] = normal[i];
    }
    entry.halfThickness = half;
    entry.curveKey = key;
    if (slot == m_nextCut)
        m_nextCut = (m_nextCut + 1) % kCacheSize;
    return section ? entry.mesh.Get() : nullptr;
}

vtkPolyData *TPolyObjectVTK::StoreInWorld(vtkPolyData *section, const double origin[3], const double normal[3],
                                          double half, double key)
{
    if (section) {
        m_toWorld->SetInputData(section);
        m_toWorld->Update();
        section = m_toWorld->GetOutput();
    }
    return StoreCut(section, origin, normal, half, key);
}

vtkPolyData *TPolyObjectVTK::GetCut(const double origin[3], const double normal[3], double thickness)
{
    const double half = thickness / 2.0;
    const int hit = FindCut(origin, normal, half, -1);
    if (hit >= 0)
        return m_cuts[std::size_t(hit)].present ? m_cuts[std::size_t(hit)].mesh.Get() : nullptr;
    vtkPolyData *mesh = GetPolyData();
    if (!MeshHasPoints(mesh))
        return StoreCut(nullptr, origin, normal, half, -1);
    try {
        // The plane in the object's own frame.
        double o[3], n[3];
        m_inversePose->TransformPoint(origin, o);
        m_inversePose->TransformVector(normal, n);
        vtkSmartPointer<vtkPolyData> section;
        if (half > 0) {
            m_planeLow->SetOrigin(o[0] - half * n[0], o[1] - half * n[1], o[2] - half * n[2]);
            m_planeLow->SetNormal(n);
            m_planeHigh->SetOrigin(o[0] + half * n[0], o[1] + half * n[1], o[2] + half * n[2]);
            m_planeHigh->SetNormal(-n[0], -n[1], -n[2]);
            m_clipLow->SetInputData(mesh);
            m_clipLow->Update();
            if (m_clipLow->GetOutput()->GetNumberOfPolys() > 0) {
                m_clipHigh->SetInputData(m_clipLow->GetOutput());
                m_clipHigh->Update();
                if (m_clipHigh->GetOutput()->GetNumberOfPolys() > 0)
                    section = m_clipHigh->GetOutput();
            }
        } else {
            m_planeLow->SetOrigin(o);
            m_planeLow->SetNormal(n);
            m_cutter->SetCutFunction(m_planeLow);
            m_cutter->SetInputData(mesh);
            m_cutter->Update();
            if (m_cutter->GetOutput()->GetNumberOfLines() > 0)
                section = m_cutter->GetOutput();
        }
        return StoreInWorld(section, origin, normal, half, -1);
    } catch (const std::exception &) {
        return nullptr;
    }
}

vtkPolyData *TPolyObjectVTK::GetCurveCut(const double *curve, int count, double thickness)
{
    if (!curve || count < 3)
        return nullptr;
    const double half = thickness / 2.0;
    double key = 0;
    for (int i = 0; i < count; ++i)
        key += std::fabs(curve[3 * i]) + 2 * std::fabs(curve[3 * i + 1]) + 10 * std::fabs(curve[3 * i + 2]);
    // The pose is part of the key: the same curve crosses a moved object elsewhere.
    double position[3], orientation[3];
    m_actor->GetPosition(position);
    m_actor->GetOrientation(orientation);
    const int hit = FindCut(position, orientation, half, key);
    if (hit >= 0)
        return m_cuts[std::size_t(hit)].present ? m_cuts[std::size_t(hit)].mesh.Get() : nullptr;
    vtkPolyData *mesh = GetPolyData();
    if (!MeshHasPoints(mesh))
        return StoreCut(nullptr, position, orientation, half, key);
    try {
        vtkSmartPointer<vtkPolyData> section;
        if (half > 0) {
            // A slab on the panoramic view shows the entire object.
            section = mesh;
        } else {
            vtkNew<xCPRPlaneFunction> surface;
            surface->SetCurve(count, curve, m_inversePose);
            vtkNew<vtkCutter2> cutter;
            cutter->SetCutFunction(surface);
            cutter->SetInputData(mesh);
            cutter->Update();
            if (cutter->GetOutput()->GetNumberOfLines() > 0)
                section = cutter->GetOutput();
        }
        return StoreInWorld(section, position, orientation, half, key);
    } catch (const std::exception &) {
        return nullptr;
    }
}

// ---------------------------------------------------------------- thumbnails

void TPolyObjectVTK::ClearThumbnails()
{
    for (ThumbnailEntry &entry : m_thumbnails)
        entry = ThumbnailEntry{};
}

int TPolyObjectVTK::CachedThumbnailCount() const
{
    int count = 0;
    for (const ThumbnailEntry &entry : m_thumbnails)
        if (entry.width != -1 || entry.height != -1)
            ++count;
    return count;
}

void TPolyObjectVTK::GetThumbnail(QImage &image, int width, int height, int mode)
{
    double rgb[3];
    GetColor(rgb);
    for (const ThumbnailEntry &entry : m_thumbnails) {
        if (entry.width == width && entry.height == height && std::fabs(entry.rgb[0] - rgb[0]) < 1e-5 &&
            std::fabs(entry.rgb[1] - rgb[1]) < 1e-5 && std::fabs(entry.rgb[2] - rgb[2]) < 1e-5) {
            image = entry.image;
            return;
        }
    }
    std::size_t slot = 0;
    for (std::size_t i = 0; i < m_thumbnails.size(); ++i)
        if (m_thumbnails[i].width == -1 && m_thumbnails[i].height == -1) {
            slot = i;
            break;
        }
    double background[3] = {0, 0, 0};
    if (mode == 0) {
        background[0] = background[1] = background[2] = 1.0;
    } else if (mode != 1) {
        const QColor selected =
            StringToColor(ReadStringSetting(QStringLiteral("ColorScheme"), QStringLiteral("SelectedItem"),
                                            QStringLiteral("41, 110, 179")));
        background[0] = selected.redF();
        background[1] = selected.greenF();
        background[2] = selected.blueF();
    }
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputData(GetPolyData());
    mapper->ScalarVisibilityOff();
    vtkNew<vtkActor> actor;
    actor->SetMapper(mapper);
    actor->GetProperty()->SetColor(rgb);
    ThumbnailEntry &entry = m_thumbnails[slot];
    {
        xThumbnailRenderer renderer(width, height, background, ScaleToScreenWidth, ScaleToScreenHeight);
        renderer.AddProp(actor);
        entry.image = QImage();
        renderer.Render(entry.image, 0, 1.0);
        renderer.RemoveProp(actor);
    }
    entry.width = width;
    entry.height = height;
    for (int i = 0; i < 3; ++i)
        entry.rgb[i] = rgb[i];
    image = entry.image;
}

// ---------------------------------------------------------------- contact test

bool TPolyObjectVTK::CheckMeshes(TPolyObjectVTK *other)
{
    const char *problem = nullptr;
    if (!other)
        problem = "Invalid: target";
    else if (!m_actor)
        problem = "Invalid: GetActor()";
    else if (!MeshHasPoints(GetPolyData()))
        problem = "Invalid: GetPolyData()->GetPoints()->GetNumberOfPoints()";
    else if (!other->GetPolyData())
        problem = "Invalid: target->GetPolyData()";
    else if (!MeshHasPoints(other->GetPolyData()))
        problem = "Invalid: target->GetPolyData()->GetPoints()->GetNumberOfPoints()";
    if (problem)
        ShowExceptionMessage(QString::fromLatin1(problem));
    return problem == nullptr;
}

int TPolyObjectVTK::CollidesWith(TPolyObjectVTK *other)
{
    // The same first-contact surface test on the kept mesh trees: a collision filter made
    // per pair rebuilt its pipeline at every check (five times the whole check's cost).
    return IntersectsMesh(other) ? 1 : 0;
}

vtkOBBTree *TPolyObjectVTK::GetObbTree() const
{
    return m_obbTree;
}

vtkCellLocator *TPolyObjectVTK::GetPickLocator() const
{
    return m_pickLocator;
}

void TPolyObjectVTK::DropObbTree()
{
    m_obbTree = nullptr;
}

void TPolyObjectVTK::DropMeshTree()
{
    m_meshTree.reset();
    m_meshTreeSource = nullptr;
    m_meshTreeTime = 0;
}

bool TPolyObjectVTK::HasMeshTree() const
{
    return m_meshTree && m_meshTree->built;
}

xMeshTree *TPolyObjectVTK::EnsureMeshTree(vtkPolyData *mesh)
{
    // The mesh comes from GetPolyData on the GUI thread: here only this object's tree is
    // written and no pipeline object is touched.
    if (m_meshTree && m_meshTree->built && m_meshTreeSource == mesh && m_meshTreeTime == mesh->GetMTime())
        return m_meshTree.get();
    if (!m_meshTree)
        m_meshTree = std::make_unique<xMeshTree>();
    BuildMeshTree(mesh, *m_meshTree);
    m_meshTreeSource = mesh;
    m_meshTreeTime = mesh ? mesh->GetMTime() : 0;
    return m_meshTree.get();
}

bool TPolyObjectVTK::IntersectsMesh(TPolyObjectVTK *other)
{
    if (!CheckMeshes(other))
        return false;
    vtkPolyData *mine = GetPolyData();
    vtkPolyData *theirs = other->GetPolyData();
    xMeshTree *first = nullptr;
    xMeshTree *second = nullptr;
    auto fresh = [](const TPolyObjectVTK *object, vtkPolyData *mesh) {
        return object->m_meshTree && object->m_meshTree->built && object->m_meshTreeSource == mesh &&
               object->m_meshTreeTime == mesh->GetMTime();
    };
    if (other == this) {
        first = second = EnsureMeshTree(mine);
    } else if (fresh(this, mine) || fresh(other, theirs)) {
        // At most one tree to build: no tasks to spawn (kept trees make repeated checks cheap).
        first = EnsureMeshTree(mine);
        second = other->EnsureMeshTree(theirs);
    } else { // each task builds only its own object's tree
        tbb::parallel_invoke([&] { first = EnsureMeshTree(mine); }, [&] { second = other->EnsureMeshTree(theirs); });
    }
    try {
        return MeshTreesIntersect(mine, *first, m_actor->GetMatrix(), theirs, *second, other->m_actor->GetMatrix(), 6);
    } catch (const std::exception &error) {
        // A mesh with points but no triangles has no tree to test.
        ShowExceptionMessage(QString::fromLatin1("Invalid: ") + QString::fromLatin1(error.what()));
        return false;
    }
}

void TPolyObjectVTK::BuildPickLocator()
{
    vtkPolyData *mesh = GetPolyData();
    if (m_pickLocator) {
        m_pickLocator->SetDataSet(mesh);
        m_pickLocator->BuildLocator();
        return;
    }
    TMainForm *form = ViewerMainForm();
    TLayoutManager *layout = form ? form->layoutManager() : nullptr;
    TPresenterWindow *presenter = layout ? layout->GetPresenterWindow(3, 0) : nullptr;
    auto *view = presenter ? dynamic_cast<xViewWidget3D *>(presenter->Get3DView()) : nullptr;
    if (!view)
        return;
    m_pickLocator = vtkSmartPointer<vtkCellLocator>::New();
    m_pickLocator->CacheCellBoundsOn();
    m_pickLocator->SetDataSet(mesh);
    m_pickLocator->AutomaticOff();
    m_pickLocator->SetMaxLevel(4);
    m_pickLocator->BuildLocator();
    view->GetCellPicker()->AddLocator(m_pickLocator);
    m_picker = view->GetCellPicker();
}
