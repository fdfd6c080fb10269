#include "OrvanView/objects/TPin.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/vtk/TGuideVTK.h"
#include "OrvanView/objects/vtk/TImplantVTK.h"
#include "OrvanView/objects/vtk/TModelToolVTK.h"
#include "OrvanView/objects/vtk/TSleeveVTK.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "common/CXml.h"
#include "common/MessageDialogs.h"
#include "common/Settings.h"
#include "common/SimpleLogger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <vtkActor.h>
#include <vtkAppendPolyData.h>
#include <vtkCellArray.h>
#include <vtkCleanPolyData.h>
#include <vtkCollisionDetectionFilter.h>
#include <vtkIdList.h>
#include <vtkIdTypeArray.h>
#include <vtkLinearExtrusionFilter.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyDataConnectivityFilter.h>
#include <vtkRegularPolygonSource.h>
#include <vtkTriangleFilter.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>

namespace {
namespace pin_detail {

constexpr double kPi = 3.141592654;

void Critical(const char *where)
{
    ShowWarning(QCoreApplication::translate("TPin", "Critical!"),
                QCoreApplication::translate("TPin", "Critical error! Please contact technical support. Error: %1")
                    .arg(QLatin1String(where)));
}

QString Tr(const char *text)
{
    return QCoreApplication::translate("TPin", text);
}

void Normalised(const double in[3], double out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = in[i];
    vtkMath::Normalize(out);
}

// Turns a direction by the rotation of angle (radians) about axis and normalises it.
void TurnDirection(const double axis[3], double angle, const double in[3], double out[3])
{
    vtkNew<vtkTransform> turn;
    turn->RotateWXYZ(vtkMath::DegreesFromRadians(angle), axis);
    turn->TransformVector(in, out);
    vtkMath::Normalize(out);
}

void ReadString(CXml &document, const QString &key, std::string &field)
{
    std::string value;
    if (document.GetString(key.toLatin1().constData(), value) == 0)
        field = value;
}

void ReadFloat(CXml &document, const QString &key, float &field)
{
    double value;
    if (document.GetDouble(key, value) == 0)
        field = float(value);
}

void ReadDouble(CXml &document, const QString &key, double &field)
{
    double value;
    if (document.GetDouble(key, value) == 0)
        field = value;
}

bool ReadPoint(CXml &document, const QString &key, double point[3])
{
    return document.GetDoubleArray(key.toLatin1().constData(), point, 3) == 0;
}

} // namespace pin_detail
} // namespace

using namespace pin_detail;

TPin::TPin()
{
    m_sleeveInfo.implantSleeve = true;
    m_sleeveInfo.previousSleeveHeight = -1;
    TPin::Init();
    m_guidePartHeight = TPolyObjectVTK::ToSceneUnits(40.0);
}

TPin::~TPin()
{
    RemoveSleeve();
    UpdateModelTool(0, 0);
    UpdateGuidePart(0, 0);
    DeleteSecurityZone();
    m_secondSleeve.reset();
}

void TPin::Init()
{
    TItem3D::Init();
    m_previousCollision = 0;
    m_collisionColor = ReadColorSetting(QStringLiteral("Implant"), QStringLiteral("Collision_Color"), QColor(253, 0, 0));
    m_interactionState = 0;
    m_objectType = kPinObject;
    m_font = QFont();
    SetName(QStringLiteral("Pin3D"));
    CreateNaviButtons();
    m_guideName.clear();
    m_modelToolName.clear();
    m_sleeveOuterRadius = 20;
    m_sleeveInnerRadius = 15;
    m_sleeveLength = 20;
    m_sleeveOffset = 40;
    m_guideRadius = 30;
    m_guideHexagonRadius = m_guideLipLength = m_guideCutSize = 0;
    m_guideRotationAll = m_guideRotationCut = 0;
    m_toolScene = {20, 25, 15, 10, 30, 15, 3, 100, 0};
    m_toolCutRotation = 0;
    m_toolMillimetres.fill(0);
}

TImplantVTK *TPin::GetModel() const
{
    return dynamic_cast<TImplantVTK *>(GetRepresentation());
}

void TPin::SetRenderer(vtkRenderer *renderer)
{
    m_renderer = renderer;
}

vtkRenderer *TPin::Renderer()
{
    if (!m_renderer) {
        TMainForm *form = ViewerMainForm();
        TLayoutManager *layout = form ? form->layoutManager() : nullptr;
        xViewWidgetBase *view = layout ? layout->GetViewWidget(3) : nullptr;
        if (view)
            m_renderer = view->GetMainRenderer();
    }
    return m_renderer;
}

QString TPin::PlainFileName(const QString &name)
{
    QString plain = name;
    const int cut = std::max(plain.lastIndexOf(QLatin1Char('/')), plain.lastIndexOf(QLatin1Char('\\')));
    plain = plain.mid(cut + 1);
    if (plain.isEmpty() || plain == QLatin1String(".") || plain == QLatin1String(".."))
        return QString();
    return plain;
}

QColor TPin::PartColor(const char *group, const QColor &fallback)
{
    return ReadColorSetting(QLatin1String(group), QStringLiteral("Color"), fallback);
}

// ------------------------------------------------------------------ view notices, state

void TPin::OnViewWidgetEvent(xViewWidgetBase *view, int type)
{
    if (!GetModel())
        return;
    GetModel()->OnViewWidgetEvent(view, type);
    for (TPolyObjectVTK *part : {static_cast<TPolyObjectVTK *>(m_sleeve.get()),
                                 static_cast<TPolyObjectVTK *>(m_guidePart.get()),
                                 static_cast<TPolyObjectVTK *>(m_modelTool.get())})
        if (part)
            part->OnViewWidgetEvent(view, type);
}

void TPin::SetSelected(int flag)
{
    TItem3D::SetSelected(flag);
    ApplyModelColor(m_color);
    if (!flag)
        HideNaviButtons(nullptr);
    else if (!GetNaviButtons())
        CreateNaviButtons();
}

void TPin::SetVisible(int flag)
{
    TObject3D::SetVisible(flag);
    if (GetModel())
        GetModel()->SetVisible(flag);
    if (m_securityZone)
        m_securityZone->SetVisible(flag);
    if (m_sleeve)
        m_sleeve->SetVisible(0);
}

void TPin::SetColor(const QColor &color)
{
    m_ownColor = color;
    ShowColor(color);
}

void TPin::ShowColor(const QColor &color)
{
    TObject3D::SetColor(color);
    ApplyModelColor(color);
}

void TPin::ApplyModelColor(const QColor &color)
{
    TImplantVTK *model = GetModel();
    if (!model)
        return;
    if (m_selected)
        model->SetLighting(0.2, 0.3, 1.0, 1.0);
    else
        model->SetLighting(0.0, 1.0, 0.25, 60.0);
    model->SetColor(color.red() / 255.0, color.green() / 255.0, color.blue() / 255.0);
}

void TPin::FinishCreation()
{
    TItem3D::FinishCreation();
    SetInfoVisible(0);
    SetColor(m_color);
    TMainForm *form = ViewerMainForm();
    if (form && form->items3D())
        form->items3D()->ClearCurrent();
}

void TPin::Delete()
{
    TItem3D::Delete();
    UpdateGuidePart(0, 0);
    UpdateModelTool(0, 0);
    if (m_sleeve)
        m_sleeve->SetVisible(0);
    if (m_securityZone)
        m_securityZone->SetVisible(0);
}

int TPin::GetPartOfActor(vtkActor *actor) const
{
    if (!GetModel() || !actor)
        return 0;
    if (actor == GetModel()->GetActor())
        return 1;
    if (m_sleeve && actor == m_sleeve->GetActor())
        return 5;
    if (m_securityZone && actor == m_securityZone->GetActor())
        return 6;
    return 0;
}

void TPin::DeleteSecurityZone()
{
    if (!m_securityZone)
        return;
    if (vtkRenderer *renderer = Renderer())
        renderer->RemoveActor(m_securityZone->GetActor());
    m_securityZone.reset();
}

// ------------------------------------------------------------------ model description

void TPin::SetModelDescription(const PinInfo &info)
{
    m_modelInfo.FILENAME = info.FILENAME;
    m_modelInfo.MODEL_NAME = info.MODEL_NAME;
    m_modelInfo.MANUFACTURER_NAME = info.MANUFACTURER_NAME;
    m_modelInfo.NAME = info.NAME;
    m_modelInfo.COLOR = info.COLOR;
    m_modelInfo.GUID = info.GUID;
    if (m_modelInfo.GUID.empty())
        m_modelInfo.GUID = QFileInfo(QString::fromStdString(info.FILENAME)).fileName().toStdString();
    SetName(QString::fromLatin1(info.NAME.c_str()));
    const int c = info.COLOR;
    TObject3D::SetColor(QColor((c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff, 255));
}

bool TPin::GetModelDescription(PinInfo &info) const
{
    info = m_modelInfo;
    if (info.GUID.empty())
        info.GUID = QFileInfo(QString::fromStdString(info.FILENAME)).fileName().toStdString();
    return true;
}

bool TPin::FindModelFile(const std::string &, const std::string &, std::string &)
{
    return false;
}

void TPin::LoadFromXML(CXml &document, const QString &prefix)
{
    ReadString(document, prefix + QStringLiteral("NAME"), m_modelInfo.NAME);
    ReadString(document, prefix + QStringLiteral("FILENAME"), m_modelInfo.FILENAME);
    ReadString(document, prefix + QStringLiteral("MANUFACTURER_NAME"), m_modelInfo.MANUFACTURER_NAME);
    ReadString(document, prefix + QStringLiteral("MODEL_NAME"), m_modelInfo.MODEL_NAME);
    int color;
    if (document.GetInt(prefix + QStringLiteral("COLOR"), color) == 0)
        m_modelInfo.COLOR = color;
    ReadString(document, prefix + QStringLiteral("GUID"), m_modelInfo.GUID);

    // The copy goes into the temporary folder under a plain file name (no folders, no
    // ".."): a name the project gives is never a path of its own.
    const QString folder = ViewerDataFolder() + QStringLiteral("tmp/decs/");
    const QString plain = PlainFileName(QString::fromStdString(m_modelInfo.FILENAME));
    const QString stlKey = prefix + QStringLiteral("STLFile");
    const bool embedded = document.TagExists(stlKey);
    QString target;
    if (!plain.isEmpty()) {
        target = GetModelTempPath(plain);
        while (QFile::exists(target))
            target += QLatin1Char('N');
    }
    m_modelFilePath = target;
    QDir().mkpath(folder);
    if (embedded && !target.isEmpty()) {
        document.GetFileData(stlKey, target);
        LogLine(QStringLiteral("TPin::LoadFromXML TagExists(STLFile)"));
        m_modelInfo.FILENAME = target.toStdString();
    } else {
        std::string file = m_modelInfo.FILENAME;
        if (FindModelFile(m_modelInfo.MANUFACTURER_NAME, m_modelInfo.MODEL_NAME, file)) {
            m_modelInfo.FILENAME = file;
            m_modelFilePath = QString::fromStdString(file);
            LogLine(QStringLiteral("TPin::LoadFromXML decrypt"));
        } else {
            ShowWarning(Tr("Critical error"),
                        Tr("Pin data not found: ") + QString::fromStdString(m_modelInfo.MANUFACTURER_NAME) +
                            QLatin1Char(' ') + QString::fromStdString(m_modelInfo.MODEL_NAME) + QLatin1Char(' ') +
                            QString::fromStdString(m_modelInfo.NAME) + QStringLiteral("  ") +
                            Tr("Please contact support."));
            m_modelFilePath.clear();
            m_modelInfo.FILENAME.clear();
        }
    }
    const int c = m_modelInfo.COLOR;
    SetColor(QColor((c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff, 255));
}

void TPin::SaveModelToXML(CXml &document, const QString &prefix)
{
    document.SetString(prefix + QStringLiteral("NAME"), m_modelInfo.NAME.c_str());
    document.SetString(prefix + QStringLiteral("FILENAME"), m_modelInfo.FILENAME.c_str());
    document.SetString(prefix + QStringLiteral("MANUFACTURER_NAME"), m_modelInfo.MANUFACTURER_NAME.c_str());
    document.SetString(prefix + QStringLiteral("MODEL_NAME"), m_modelInfo.MODEL_NAME.c_str());
    document.SetInt(prefix + QStringLiteral("COLOR"), m_modelInfo.COLOR);
    if (!m_modelInfo.FILENAME.empty() && QFile::exists(QString::fromStdString(m_modelInfo.FILENAME)))
        document.SetFileData(prefix + QStringLiteral("STLFile"), QString::fromStdString(m_modelInfo.FILENAME));
    PinInfo info;
    GetModelDescription(info);
    document.SetString(prefix + QStringLiteral("GUID"), info.GUID.c_str());
}

void TPin::CreateModel(const double origin[3], const double axis[3], const double reference[3], double offset,
                       int flag)
{
    vtkRenderer *renderer = Renderer();
    m_modelFilePath = QString::fromUtf8(m_modelInfo.FILENAME.c_str());
    SetRepresentation(nullptr);
    auto model = std::make_unique<TImplantVTK>(renderer, m_modelFilePath, GetObjectType() != kPinObject, flag != 0);
    model->SetStopFlag(1);
    TImplantVTK *raw = model.get();
    SetRepresentation(std::move(model));
    const double length = raw->GetLength();
    raw->SetAxes(axis, reference);
    const double position[3] = {origin[0] + axis[0] * (length - offset) / 2, origin[1] + axis[1] * (length - offset) / 2,
                                origin[2] + axis[2] * (length - offset) / 2};
    SetPosition(position);
    CreateSecurityZone();
    SetColor(m_color);
}

// ------------------------------------------------------------------ sleeve and parts

void TPin::SetSleeveParameters(const TSleeveInfo &sleeve)
{
    m_sleeveInfo = sleeve;
    double external = sleeve.outerDiameter, internal = sleeve.innerDiameter, length = sleeve.sleeveLength,
           distance = sleeve.sleeveHeight;
    if (external < 0.0001) {
        TMainForm *form = ViewerMainForm();
        TItem3DCollection *collection = form ? form->items3D() : nullptr;
        if (!collection || !collection->sleeveWarningShown) {
            ShowExceptionMessage(Tr("Sleeve Parameters are not set!"));
            if (collection)
                collection->sleeveWarningShown = true;
        }
        external = 6, internal = 5, length = 3, distance = 5;
    }
    m_reductionSystemSize = sleeve.reductionSystemSize;
    m_sleeveOuterRadius = TPolyObjectVTK::ToSceneUnits(external * 0.5);
    m_sleeveInnerRadius = TPolyObjectVTK::ToSceneUnits(internal * 0.5);
    m_sleeveLength = TPolyObjectVTK::ToSceneUnits(length);
    m_sleeveOffset = TPolyObjectVTK::ToSceneUnits(distance);
    m_guideHexagonRadius = m_guideLipLength = m_guideCutSize = 0;
    m_guideRadius = m_sleeveOuterRadius;
    if (m_sleeve)
        UpdateSleeves(1);
    if (m_guidePart)
        UpdateGuidePart(1, 0);
    if (m_modelTool)
        UpdateModelTool(1, 0);
}

void TPin::PlacePart(TPolyObjectVTK *part, const double axis[3], const double reference[3], const double position[3])
{
    if (!part)
        return;
    part->SetAxes(axis, reference);
    part->SetPosition(position);
}

void TPin::RemoveSleeve()
{
    if (!m_sleeve)
        return;
    if (vtkRenderer *renderer = Renderer())
        renderer->RemoveActor(m_sleeve->GetActor());
    m_sleeve.reset();
}

void TPin::UpdateSleeves(int shown)
{
    TImplantVTK *model = GetModel();
    if (!model)
        return;
    RemoveSleeve();
    if (!shown)
        return;
    m_sleeve = std::make_unique<TSleeveVTK>(m_sleeveInnerRadius, m_sleeveOuterRadius, m_sleeveLength);
    if (vtkRenderer *renderer = Renderer())
        renderer->AddActor(m_sleeve->GetActor());
    m_sleeve->SetShowInSlab(false);
    m_sleeve->SetVisible(shown);
    m_sleeve->SetColor(PartColor("Sleeves", QColor(0, 170, 0)));
    double axis[3], reference[3], origin[3];
    model->GetAxes(axis, reference);
    model->GetPosition(origin);
    m_sleeve->SetAxes(axis, reference);
    m_sleeve->SetPosition(origin);
    SetPosition(origin); // every part back on the axis
}

void TPin::SetSleeveVisible(int shown)
{
    if (!m_sleeve) {
        if (shown)
            UpdateSleeves(1);
        return;
    }
    m_sleeve->SetVisible(shown);
}

bool TPin::IsSleeveVisible() const
{
    return m_sleeve && m_sleeve->IsVisible();
}

void TPin::SetSleeveColor(const QColor &color)
{
    if (m_sleeve)
        m_sleeve->SetColor(color);
    if (m_secondSleeve)
        m_secondSleeve->SetColor(color);
}

void TPin::UpdateGuidePart(int shown, int partType)
{
    TImplantVTK *model = GetModel();
    if (!model)
        return;
    if (m_guidePart) {
        if (vtkRenderer *renderer = Renderer())
            renderer->RemoveActor(m_guidePart->GetActor());
        m_guidePart.reset();
    }
    if (!shown)
        return;
    const bool pin = GetObjectType() == kPinObject;
    const double diameter = pin ? ReadDoubleSetting(QStringLiteral("Guides"), QStringLiteral("PIN_SLEEVE_SUPPORT_DIAMETER"), 5.0)
                                : ReadDoubleSetting(QStringLiteral("Guides"), QStringLiteral("IMPLANT_SLEEVE_SUPPORT_DIAMETER"), 10.0);
    m_guidePart = std::make_unique<TGuideVTK>(m_guideRadius, TPolyObjectVTK::ToSceneUnits(diameter * 0.5),
                                              m_guidePartHeight, m_sleeveOffset, m_sleeveLength, m_guideHexagonRadius,
                                              m_guideLipLength, m_guideCutSize, m_guideRotationAll, m_guideRotationCut,
                                              pin, partType, false);
    if (vtkRenderer *renderer = Renderer())
        renderer->AddActor(m_guidePart->GetActor());
    m_guidePart->SetVisible(shown);
    m_guidePart->SetColor(PartColor("Guides", QColor(0, 170, 255)));
    double origin[3];
    model->GetPosition(origin);
    SetPosition(origin);
}

void TPin::UpdateModelTool(int shown, int partKind)
{
    TImplantVTK *model = GetModel();
    if (!model)
        return;
    if (m_modelTool) {
        if (vtkRenderer *renderer = Renderer())
            renderer->RemoveActor(m_modelTool->GetActor());
        m_modelTool.reset();
    }
    if (!shown)
        return;
    TModelToolDimensions dim;
    dim.supportRadius = m_toolScene[0];
    dim.supportLength = m_toolScene[1];
    dim.radius1 = m_toolScene[2];
    dim.radius2 = m_toolScene[3];
    dim.length1 = m_toolScene[4];
    dim.length2 = m_toolScene[5];
    dim.baseRadius = m_toolScene[6];
    dim.baseLength = m_toolScene[7];
    dim.cutSize = m_toolScene[8];
    dim.cutRotation = m_toolCutRotation;
    m_modelTool = std::make_unique<TModelToolVTK>(GetObjectType() == kPinObject, dim, partKind);
    if (vtkRenderer *renderer = Renderer())
        renderer->AddActor(m_modelTool->GetActor());
    m_modelTool->SetVisible(shown);
    m_modelTool->SetColor(PartColor("ModelTools", QColor(0, 0, 255)));
    double origin[3];
    model->GetPosition(origin);
    SetPosition(origin);
}

void TPin::SetModelToolVisible(int shown)
{
    if (!m_modelTool) {
        if (shown)
            UpdateModelTool(1, 0);
        return;
    }
    m_modelTool->SetVisible(shown);
}

bool TPin::IsModelToolVisible() const
{
    return m_modelTool && m_modelTool->IsVisible();
}

void TPin::SetModelToolParams(double supportRadius, double supportLength, double d1, double d2, double l1, double l2,
                              double bottomExtrusionRadius, double baseLength, double cutSize, double cutRotation)
{
    m_toolMillimetres = {supportRadius, supportLength, d1, d2, l1, l2, bottomExtrusionRadius, baseLength, cutSize};
    m_toolScene = {TPolyObjectVTK::ToSceneUnits(supportRadius * 0.5), TPolyObjectVTK::ToSceneUnits(supportLength),
                   TPolyObjectVTK::ToSceneUnits(d1 * 0.5),            TPolyObjectVTK::ToSceneUnits(d2 * 0.5),
                   TPolyObjectVTK::ToSceneUnits(l1),                  TPolyObjectVTK::ToSceneUnits(l2),
                   TPolyObjectVTK::ToSceneUnits(bottomExtrusionRadius * 0.5),
                   TPolyObjectVTK::ToSceneUnits(baseLength),          TPolyObjectVTK::ToSceneUnits(cutSize)};
    m_toolCutRotation = cutRotation;
    UpdateModelTool(1, 0);
}

void TPin::SetModelTool(const TModelInfo *record)
{
    if (!record) {
        UpdateModelTool(0, 0);
        return;
    }
    m_modelToolInfo = *record;
    SetModelToolParams(record->supportRadius, record->supportLength, record->d1, record->d2, record->l1, record->l2,
                       record->bottomExtrusionRadius, record->baseLength, record->cutSize, record->cutRotation);
    m_modelToolName = QString::fromLatin1(record->name.c_str());
}

bool TPin::GetModelToolRecord(TModelInfo &record) const
{
    record = m_modelToolInfo;
    return true;
}

QString TPin::GetSleeveName() const
{
    return QString::fromLatin1(m_sleeveInfo.name);
}

void TPin::SetSleeveName(const QString &name)
{
    m_sleeveInfo.name = name.toLatin1();
}

QString TPin::GetSleeveDescription(TSleeveInfo &sleeve) const
{
    sleeve = m_sleeveInfo;
    auto number = [](float value) { return QStringLiteral("%1").arg(double(value), 4, 'f', 2); };
    return Tr("D(ext): ") + number(sleeve.outerDiameter) + QStringLiteral(" mm; ") + Tr("D(int): ") +
           number(sleeve.innerDiameter) + QStringLiteral(" mm; ") + Tr("L(sl): ") + number(sleeve.sleeveLength) +
           QStringLiteral(" mm; ");
}

// ------------------------------------------------------------------ placement

void TPin::SetPosition(const double point[3])
{
    TItem3D::SetPosition(point);
    SetModified(1);
    TImplantVTK *model = GetModel();
    if (!model)
        return;
    double a[3], r[3], n[3], e[3], unused[3];
    model->GetAxes(a, r);
    Normalised(a, n);
    model->GetAxisPoints(e, unused);
    auto along = [&](double distance, double out[3]) {
        for (int i = 0; i < 3; ++i)
            out[i] = e[i] + n[i] * distance;
    };
    double p[3];
    if (m_sleeve) {
        along(m_sleeveOffset, p);
        PlacePart(m_sleeve.get(), a, r, p);
    }
    if (m_securityZone) {
        // Half a zone and half a model length below the point, in scene units.
        const double shift = m_securityZoneSize / 2 + model->GetLength() / 2;
        for (int i = 0; i < 3; ++i)
            p[i] = point[i] - n[i] * shift;
        PlacePart(m_securityZone.get(), a, r, p);
    }
    if (m_guidePart) {
        along(m_guidePartHeight / 2, p);
        PlacePart(m_guidePart.get(), a, r, p);
    }
    if (m_modelTool) {
        along(m_modelTool->GetSupportLength() / 2 + m_toolScene[7], p);
        PlacePart(m_modelTool.get(), a, r, p);
    }
    if (TMainForm *form = ViewerMainForm())
        form->emitGlobalAction(26);
    InvalidateCache();
}

void TPin::MoveTo(const double point[3])
{
    TImplantVTK *model = GetModel();
    if (!model)
        return;
    double position[3];
    model->GetPosition(position);
    for (int i = 0; i < 3; ++i)
        m_displacement[size_t(i)] += point[i] - position[i];
    SetPosition(point);
}

void TPin::InvalidateCache()
{
    TItem3D::InvalidateCache();
}

void TPin::GetMoveAxes(xViewWidgetBase *view, double axis1[3], double axis2[3])
{
    if (!GetModel() || !view)
        return;
    double h[3], v[3];
    view->GetXAxis(h);
    view->GetYAxis(v);
    const int type = view->GetViewType();
    for (int i = 0; i < 3; ++i) {
        if (type == 4) {
            axis1[i] = -v[i];
            axis2[i] = -h[i];
        } else if (type == 5 || type == 6) {
            axis1[i] = v[i];
            axis2[i] = h[i];
        } else {
            axis1[i] = -v[i];
            axis2[i] = h[i];
        }
    }
}

bool TPin::HasSectionInView(xViewWidgetBase *view) const
{
    if (!view)
        return false;
    const int type = view->GetViewType();
    if ((GetObjectType() == kPinObject || GetObjectType() == kImplantObject) && type == 4 && const_cast<xViewWidgetBase *>(view)->GetSlabThickness() > 0)
        return true;
    if (type == 3)
        return true;
    for (TPolyObjectVTK *part : {static_cast<TPolyObjectVTK *>(GetModel()), static_cast<TPolyObjectVTK *>(m_sleeve.get()),
                                 static_cast<TPolyObjectVTK *>(m_guidePart.get()),
                                 static_cast<TPolyObjectVTK *>(m_modelTool.get())})
        if (part && part->IsShownInView(view))
            return true;
    return false;
}

bool TPin::OwnsPolyData(vtkDataSet *data)
{
    if (!data)
        return false;
    for (TPolyObjectVTK *part : {static_cast<TPolyObjectVTK *>(m_sleeve.get()),
                                 static_cast<TPolyObjectVTK *>(m_guidePart.get()),
                                 static_cast<TPolyObjectVTK *>(m_modelTool.get())})
        if (part && data == part->GetPolyData())
            return true;
    return false;
}

bool TPin::GetRotationPivot(double point[3], int pivot)
{
    if (pivot == kPivotTop) {
        double end[3];
        GetCenterLine(point, end, 0);
        return true;
    }
    if (pivot == kPivotEntry && GetModel()) {
        double second[3];
        GetModel()->GetAxisPoints(point, second);
        return true;
    }
    ShowWarning(Tr("Error"), Tr("TPin Rotate origin not defined"));
    return false;
}

void TPin::RotateImplant(const double from[3], const double to[3], const double axis[3], int pivot)
{
    TImplantVTK *model = GetModel();
    if (!model) {
        Critical("tHandle is NULL in RotateImplant.");
        return;
    }
    double p[3], origin[3];
    if (!GetRotationPivot(p, pivot))
        return;
    model->GetPosition(origin);
    double d = std::sqrt(vtkMath::Distance2BetweenPoints(origin, p));
    if (pivot == kPivotEntry)
        d = -d;
    // The signed angle from (from - p) to (to - p) about the axis.
    double u[3], w[3], n[3];
    for (int i = 0; i < 3; ++i) {
        u[i] = from[i] - p[i];
        w[i] = to[i] - p[i];
    }
    Normalised(axis, n);
    double cross[3];
    vtkMath::Cross(u, w, cross);
    const double angle = std::atan2(vtkMath::Dot(cross, n), vtkMath::Dot(u, w));
    double a[3], r[3], turned[3];
    model->GetAxes(a, r);
    TurnDirection(n, angle, a, turned);
    // The body turns with its axis (by the same signed angle), so the pivot stays put.
    RotateAboutAxis(angle * 180 / kPi, axis);
    const double target[3] = {p[0] - turned[0] * d, p[1] - turned[1] * d, p[2] - turned[2] * d};
    SetPosition(target);
}

void TPin::AlignToPoint(const double target[3], int pivot)
{
    TImplantVTK *model = GetModel();
    if (!model)
        return;
    double p[3], o[3], q[3], s[3], r[3];
    if (pivot != kPivotTop && pivot != kPivotEntry)
        return;
    GetRotationPivot(p, pivot);
    model->GetPosition(o);
    for (int i = 0; i < 3; ++i)
        q[i] = target[i] - p[i];
    vtkMath::Normalize(q);
    model->GetAxes(s, r);
    double b = std::sqrt(vtkMath::Distance2BetweenPoints(o, p));
    if (pivot == kPivotEntry) {
        b = -b;
        for (double &c : q)
            c = -c;
        double first[3], second[3], start[3], end[3];
        model->GetAxisPoints(first, second);
        GetCenterLine(start, end, 1);
        for (int i = 0; i < 3; ++i)
            s[i] = end[i] - first[i];
        if (vtkMath::Norm(s) < 0.00001)
            ShowWarning(Tr("Warning"), Tr("Invalid abutment normal"));
        else
            vtkMath::Normalize(s);
    }
    double k[3];
    vtkMath::Cross(q, s, k);
    const double angle = vtkMath::AngleBetweenVectors(s, q);
    double a[3], reference[3], turnedAxis[3], turnedReference[3];
    model->GetAxes(a, reference);
    if (vtkMath::Norm(k) > 1e-12) {
        // The rotation that takes s to q (k = q x s, so about -k by the angle).
        const double minusK[3] = {-k[0], -k[1], -k[2]};
        TurnDirection(minusK, angle, a, turnedAxis);
        TurnDirection(minusK, angle, reference, turnedReference);
        model->SetAxes(turnedAxis, turnedReference);
    } else {
        std::copy(a, a + 3, turnedAxis);
    }
    const double position[3] = {p[0] - turnedAxis[0] * b, p[1] - turnedAxis[1] * b, p[2] - turnedAxis[2] * b};
    SetPosition(position);
}

void TPin::GetUpDirection(double direction[3])
{
    TImplantVTK *model = GetModel();
    if (!model) {
        Critical("tHandle is NULL in GetUpDirection.");
        return;
    }
    double reference[3];
    model->GetAxes(direction, reference);
    if (direction[0] < 0)
        for (int i = 0; i < 3; ++i)
            direction[i] = -direction[i];
}

// ------------------------------------------------------------------ collisions

bool TPin::ResetCollisionState(bool keepAnatomy)
{
    m_previousCollision = 0;
    const QColor sleeveColor = PartColor("Sleeves", QColor(0, 170, 0));
    const bool result = m_collisionMark != 0 || m_sleeveCollisionMark != 0;
    if (result)
        m_previousCollision = 1;
    SetSleeveColor(sleeveColor);
    ShowColor(m_ownColor);
    if (keepAnatomy && (m_collisionFlags & kAnatomyCollision)) {
        m_collisionMark = 0;
        m_sleeveCollisionMark = 1;
        m_collisionFlags = kAnatomyCollision;
        SetSleeveColor(m_collisionColor);
        ShowColor(m_collisionColor);
    } else {
        m_collisionMark = 0;
        m_sleeveCollisionMark = 0;
        m_collisionFlags = kNoCollision;
    }
    return result;
}

int TPin::CheckCollision(TItem3D *other)
{
    if (!other || other == this)
        return 0;
    auto *otherPin = dynamic_cast<TPin *>(other);
    if (other->GetObjectSubType() == kMeshObject) {
        if (!m_sleeve || !m_sleeve->IsVisible())
            return 0;
        TPolyObjectVTK *body = other->GetRepresentation();
        const QString name = other->GetName();
        const bool jaw = name == QLatin1String("Upper jaw") || name == QLatin1String("Lower jaw");
        if (jaw && GetSleeveContactDepth(other) <= m_sleeveOffset)
            return 0;
        // The anatomy model is the collection's item of that name (any item of that name
        // while no collection holds the scene).
        TMainForm *form = ViewerMainForm();
        TItem3DCollection *collection = form ? form->items3D() : nullptr;
        const bool anatomy = collection ? collection->FindByName(QStringLiteral("Anatomy"), 0) == other
                                        : name == QLatin1String("Anatomy");
        if (!jaw && (!anatomy || !body || !m_sleeve->IntersectsMesh(body)))
            return 0;
        SetSleeveColor(m_collisionColor);
        ShowColor(m_collisionColor);
        m_sleeveCollisionMark = 1;
        m_collisionFlags |= kAnatomyCollision;
        return 1;
    }
    TPolyObjectVTK *mine = GetModel();
    TPolyObjectVTK *theirs = other->GetRepresentation();
    if (!mine || !theirs || !IsVisible() || !other->IsVisible())
        return 0;
    int result = mine->IntersectsMesh(theirs) ? 1 : 0;
    int kind = kImplantCollision;
    const int otherType = other->GetObjectType();
    if (!result && otherPin && (otherType == kImplantObject || otherType == kPinObject)) {
        TPolyObjectVTK *myZone = m_securityZone.get();
        TPolyObjectVTK *theirZone = otherPin->m_securityZone.get();
        if (myZone && theirZone && myZone->IntersectsMesh(theirZone))
            result = 1;
        else if (myZone && myZone->IntersectsMesh(theirs))
            result = 1;
        else if (theirZone && theirZone->IntersectsMesh(mine))
            result = 1;
        kind = kZoneCollision;
    }
    if (result) {
        ShowColor(m_collisionColor);
        m_collisionMark = 1;
        m_collisionFlags |= kind;
        if (otherPin)
            otherPin->ShowColor(m_collisionColor);
        other->SetCollisionMark(1);
        other->SetCollisionFlags(other->GetCollisionFlags() | kind);
    }
    if (otherPin && m_sleeve && otherPin->m_sleeve && m_sleeve->IsVisible() && otherPin->m_sleeve->IsVisible() &&
        m_sleeve->IntersectsMesh(otherPin->m_sleeve.get())) {
        SetSleeveColor(m_collisionColor);
        otherPin->SetSleeveColor(m_collisionColor);
        m_sleeveCollisionMark = otherPin->m_sleeveCollisionMark = 1;
        m_collisionFlags |= kSleeveCollision;
        other->SetCollisionFlags(other->GetCollisionFlags() | kSleeveCollision);
        return 1;
    }
    return result;
}

int TPin::CheckNerveCollision(TItem3D *nerve)
{
    TImplantVTK *model = GetModel();
    TPolyObjectVTK *tube = nerve ? nerve->GetRepresentation() : nullptr;
    if (!model || !tube || !IsVisible() || !model->IntersectsMesh(tube))
        return 0;
    nerve->SetColor(m_collisionColor);
    ShowColor(m_collisionColor);
    m_collisionMark = 1;
    nerve->SetCollisionMark(1);
    m_collisionFlags |= kNerveCollision;
    return 1;
}

double TPin::GetSleeveContactDepth(TItem3D *target)
{
    TImplantVTK *model = GetModel();
    TPolyObjectVTK *body = target ? target->GetRepresentation() : nullptr;
    vtkPolyData *mesh = body ? body->GetPolyData() : nullptr;
    if (!m_sleeve || !model || !mesh || mesh->GetNumberOfCells() == 0)
        return -1;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    // The probe: four rings between the sleeve's outer and inner radius, carried along +z.
    const double R = m_sleeveOuterRadius, s = (R - m_sleeveInnerRadius) / 3;
    vtkNew<vtkAppendPolyData> rings;
    const int sides[4] = {13, 11, 7, 5};
    for (int k = 0; k < 4; ++k) {
        vtkNew<vtkRegularPolygonSource> ring;
        ring->SetNumberOfSides(sides[k]);
        ring->SetRadius(std::max(0.0, R - k * s));
        ring->Update();
        rings->AddInputData(ring->GetOutput());
    }
    vtkNew<vtkLinearExtrusionFilter> probe;
    probe->SetInputConnection(rings->GetOutputPort());
    probe->SetExtrusionTypeToVectorExtrusion();
    probe->SetVector(0, 0, 13 * m_sleeveLength);
    vtkNew<vtkTriangleFilter> probeTriangles;
    probeTriangles->SetInputConnection(probe->GetOutputPort());
    probeTriangles->Update();
    // Probe frame: the sleeve's, moved back by the offset to the model's entry.
    vtkNew<vtkTransform> probePose;
    probePose->SetMatrix(m_sleeve->GetActor()->GetMatrix());
    probePose->Translate(0, 0, -m_sleeveOffset);
    vtkNew<vtkCollisionDetectionFilter> contacts;
    contacts->SetInputData(0, probeTriangles->GetOutput());
    contacts->SetInputData(1, mesh);
    contacts->SetMatrix(0, probePose->GetMatrix());
    contacts->SetMatrix(1, body->GetActor()->GetMatrix());
    contacts->SetCollisionModeToHalfContacts();
    contacts->Update();
    vtkIdTypeArray *cells = contacts->GetContactCells(1);
    double depth = -1;
    if (cells && cells->GetNumberOfTuples() > 0) {
        // The touching cells of the target, and of them the region nearest the entry.
        vtkNew<vtkPolyData> touched;
        touched->SetPoints(mesh->GetPoints());
        vtkNew<vtkCellArray> polys;
        vtkNew<vtkIdList> ids;
        for (vtkIdType i = 0; i < cells->GetNumberOfTuples(); ++i) {
            mesh->GetCellPoints(cells->GetValue(i), ids);
            polys->InsertNextCell(ids);
        }
        touched->SetPolys(polys);
        double reference[3], unused[3];
        if (GetObjectType() == kImplantObject)
            GetTopPoint(reference);
        else
            model->GetAxisPoints(reference, unused);
        vtkNew<vtkMatrix4x4> toTarget;
        vtkMatrix4x4::Invert(body->GetActor()->GetMatrix(), toTarget);
        const double h[4] = {reference[0], reference[1], reference[2], 1};
        double c[4];
        toTarget->MultiplyPoint(h, c);
        // The probe's axis in the target's frame.
        const double axisEnd[4] = {0, 0, 1, 0};
        double world[4], d[4];
        probePose->GetMatrix()->MultiplyPoint(axisEnd, world);
        toTarget->MultiplyPoint(world, d);
        vtkMath::Normalize(d);
        // Only the touched cells' points: the nearest point must belong to a region.
        vtkNew<vtkCleanPolyData> used;
        used->SetInputData(touched);
        used->PointMergingOff();
        vtkNew<vtkPolyDataConnectivityFilter> region;
        region->SetInputConnection(used->GetOutputPort());
        region->SetExtractionModeToClosestPointRegion();
        region->SetClosestPoint(c[0], c[1], c[2]);
        region->Update();
        vtkPolyData *nearest = region->GetOutput();
        for (vtkIdType i = 0; i < nearest->GetNumberOfPoints(); ++i) {
            const double *p = nearest->GetPoint(i);
            const double along = std::fabs((p[0] - c[0]) * d[0] + (p[1] - c[1]) * d[1] + (p[2] - c[2]) * d[2]);
            depth = std::max(depth, along);
        }
    }
    QGuiApplication::restoreOverrideCursor();
    return depth;
}

// ------------------------------------------------------------------ undo

int TPin::SaveUndoState(int created)
{
    TImplantVTK *model = GetModel();
    if (!model) {
        AdvanceUndoSlot();
        return -1;
    }
    const int slot = TItem3D::SaveUndoState(created);
    PinSnapshot &snapshot = m_pinSnapshots[size_t(slot)];
    snapshot.axialRotation = model->GetAxialRotation();
    snapshot.opacityPercent = model->GetOpacityPercent();
    snapshot.sleeveShown = IsSleeveVisible();
    return slot;
}

int TPin::RestoreUndoState(int slot)
{
    if (!TItem3D::RestoreUndoState(slot))
        return 0;
    const PinSnapshot &snapshot = m_pinSnapshots[size_t(slot)];
    if (TImplantVTK *model = GetModel()) {
        double origin[3];
        model->GetPosition(origin);
        model->SetAxialRotation(snapshot.axialRotation, true);
        model->SetOpacityPercent(snapshot.opacityPercent);
        UpdateSleeves(snapshot.sleeveShown && !m_deleted);
        SetPosition(origin); // the parts follow the restored pose
    }
    if (TMainForm *form = ViewerMainForm())
        if (form->items3D())
            form->items3D()->CheckCollisions(this, 1, 0);
    return 1;
}

// ------------------------------------------------------------------ persistence

void TPin::LoadSleeveInfo(CXml &document, const QString &prefix)
{
    std::string name;
    if (document.GetString((prefix + QStringLiteral("SLEEVE_ORIGINAL_NAME")).toLatin1().constData(), name) != 0)
        return;
    TSleeveInfo &s = m_sleeveInfo;
    s.name = QByteArray::fromStdString(name);
    auto text = [&](const char *key, QByteArray &field) {
        std::string value;
        if (document.GetString((prefix + QLatin1String(key)).toLatin1().constData(), value) == 0)
            field = QByteArray::fromStdString(value);
    };
    text("SLEEVE_MANUFACTURER", s.manufacturer);
    text("SLEEVE_MODEL", s.model);
    text("SLEEVE_SELLING_CODE", s.sellingCode);
    text("SLEEVE_DRILL_SIZES", s.drillSizes);
    ReadFloat(document, prefix + QStringLiteral("SLEEVE_DEXTERNAL"), s.outerDiameter);
    ReadFloat(document, prefix + QStringLiteral("SLEEVE_DINTERNAL"), s.innerDiameter);
    ReadFloat(document, prefix + QStringLiteral("SLEEVE_DHEXAGON"), s.hexagonDiameter);
    ReadFloat(document, prefix + QStringLiteral("SLEEVE_LSLEEVE"), s.sleeveLength);
    ReadFloat(document, prefix + QStringLiteral("SLEEVE_LLIP"), s.lipHeight);
    ReadFloat(document, prefix + QStringLiteral("SLEEVE_LCUT"), s.cutSize);
    ReadFloat(document, prefix + QStringLiteral("SLEEVE_DISTANCE_FROM_IMPLANT"), s.sleeveHeight);
    ReadFloat(document, prefix + QStringLiteral("SLEEVE_REDUCTION_SYSTEM_SIZE"), s.reductionSystemSize);
    int value;
    s.cylinderShape = document.GetInt(prefix + QStringLiteral("SLEEVE_CYLINDER_SHAPE"), value) == 0 && value != 0;
    if (document.GetInt(prefix + QStringLiteral("SLEEVE_IMLANT"), value) == 0)
        s.implantSleeve = value != 0;
}

void TPin::SaveSleeveInfo(CXml &document, const QString &prefix)
{
    const TSleeveInfo &s = m_sleeveInfo;
    document.SetString(prefix + QStringLiteral("SLEEVE_ORIGINAL_NAME"), s.name.constData());
    document.SetString(prefix + QStringLiteral("SLEEVE_MANUFACTURER"), s.manufacturer.constData());
    document.SetString(prefix + QStringLiteral("SLEEVE_MODEL"), s.model.constData());
    document.SetString(prefix + QStringLiteral("SLEEVE_SELLING_CODE"), s.sellingCode.constData());
    document.SetString(prefix + QStringLiteral("SLEEVE_DRILL_SIZES"), s.drillSizes.constData());
    auto number = [&](const char *key, float value) {
        document.SetString(prefix + QLatin1String(key), QByteArray::number(double(value), 'g', 6).constData());
    };
    number("SLEEVE_DEXTERNAL", s.outerDiameter);
    number("SLEEVE_DINTERNAL", s.innerDiameter);
    number("SLEEVE_DHEXAGON", s.hexagonDiameter);
    number("SLEEVE_LSLEEVE", s.sleeveLength);
    number("SLEEVE_LLIP", s.lipHeight);
    number("SLEEVE_LCUT", s.cutSize);
    number("SLEEVE_DISTANCE_FROM_IMPLANT", s.sleeveHeight);
    number("SLEEVE_REDUCTION_SYSTEM_SIZE", s.reductionSystemSize);
    document.SetInt(prefix + QStringLiteral("SLEEVE_CYLINDER_SHAPE"), s.cylinderShape ? 1 : 0);
}

bool TPin::LoadImplantGuide(CXml &document, const QString &prefix)
{
    QString name;
    document.GetString(prefix + QStringLiteral("IMPLANT_GUIDE::name"), name);
    m_guideName = name;
    ReadDouble(document, prefix + QStringLiteral("IMPLANT_GUIDE::guide_radius"), m_guideRadius);
    ReadDouble(document, prefix + QStringLiteral("IMPLANT_GUIDE::guide_radius_hexagon"), m_guideHexagonRadius);
    ReadDouble(document, prefix + QStringLiteral("IMPLANT_GUIDE::guide_lip_length"), m_guideLipLength);
    ReadDouble(document, prefix + QStringLiteral("IMPLANT_GUIDE::guide_cut_size"), m_guideCutSize);
    ReadDouble(document, prefix + QStringLiteral("IMPLANT_GUIDE::guide_rotation_all"), m_guideRotationAll);
    ReadDouble(document, prefix + QStringLiteral("IMPLANT_GUIDE::guide_rotation_cut"), m_guideRotationCut);
    return !m_guideName.isEmpty();
}

void TPin::SaveImplantGuide(CXml &document, const QString &prefix)
{
    document.SetString(prefix + QStringLiteral("IMPLANT_GUIDE::name"), m_guideName);
    document.SetDouble(prefix + QStringLiteral("IMPLANT_GUIDE::guide_radius"), m_guideRadius);
    document.SetDouble(prefix + QStringLiteral("IMPLANT_GUIDE::guide_radius_hexagon"), m_guideHexagonRadius);
    document.SetDouble(prefix + QStringLiteral("IMPLANT_GUIDE::guide_lip_length"), m_guideLipLength);
    document.SetDouble(prefix + QStringLiteral("IMPLANT_GUIDE::guide_cut_size"), m_guideCutSize);
    document.SetDouble(prefix + QStringLiteral("IMPLANT_GUIDE::guide_rotation_all"), m_guideRotationAll);
    document.SetDouble(prefix + QStringLiteral("IMPLANT_GUIDE::guide_rotation_cut"), m_guideRotationCut);
}

namespace {
namespace pin_detail {
// IMPLANT_MODEL:: keys in the order of the millimetre fields (support radius, support
// length, d1, d2, l1, l2, bottom extrusion radius, base length, cut size).
const char *const kToolKeys[9] = {"supportRModel", "support_lenght", "d1Model", "d2Model", "l1Model",
                                  "l2Model",       "bottomExtrusionRModel", "base_lenght", "cutSizeModel"};
} // namespace pin_detail
} // namespace

bool TPin::LoadImplantModel(CXml &document, const QString &prefix)
{
    const QString base = prefix + QStringLiteral("IMPLANT_MODEL::");
    if (!document.TagExists(base + QStringLiteral("name")))
        return false;
    QString name;
    document.GetString(base + QStringLiteral("name"), name);
    m_modelToolName = name;
    for (int i = 0; i < 9; ++i)
        ReadDouble(document, base + QLatin1String(kToolKeys[i]), m_toolMillimetres[size_t(i)]);
    ReadDouble(document, base + QStringLiteral("rotation_cutModel"), m_toolCutRotation);
    return true;
}

void TPin::SaveImplantModel(CXml &document, const QString &prefix)
{
    const QString base = prefix + QStringLiteral("IMPLANT_MODEL::");
    document.SetString(base + QStringLiteral("name"), m_modelToolName);
    for (int i = 0; i < 9; ++i)
        document.SetDouble(base + QLatin1String(kToolKeys[i]), m_toolMillimetres[size_t(i)]);
    document.SetDouble(base + QStringLiteral("rotation_cutModel"), m_toolCutRotation);
}

void TPin::SaveToXml(CXml &document, const QString &prefix)
{
    TObject3D::SaveToXml(document, prefix);
    SaveSleeveInfo(document, prefix + QStringLiteral("SLEEVE_INFO::"));
    SaveModelToXML(document, prefix + QStringLiteral("INFO::"));
    SaveImplantGuide(document, prefix);
    SaveImplantModel(document, prefix);
    TImplantVTK *model = GetModel();
    if (!model)
        return;
    double origin[3], axis[3], reference[3], third[3];
    GetOrigin(origin);
    GetDirections(axis, reference, third);
    document.SetDoubleArray((prefix + QStringLiteral("ORIGIN")).toLatin1().constData(), origin, 3);
    document.SetDoubleArray((prefix + QStringLiteral("NORMAL")).toLatin1().constData(), axis, 3);
    document.SetDoubleArray((prefix + QStringLiteral("TANGENT")).toLatin1().constData(), third, 3);
    document.SetDoubleArray((prefix + QStringLiteral("VIEWUP")).toLatin1().constData(), reference, 3);
    WriteColor(document, prefix, m_ownColor);
}

void TPin::LoadFromXml(CXml &document, const QString &prefix)
{
    LogLine(QStringLiteral("LoadFromXML START") + prefix);
    TObject3D::LoadFromXml(document, prefix);
    LoadSleeveInfo(document, prefix + QStringLiteral("SLEEVE_INFO::"));
    LoadFromXML(document, prefix + QStringLiteral("INFO::"));
    PinInfo info = m_modelInfo;
    SetModelDescription(info);
    LoadImplantGuide(document, prefix);
    const bool hasTool = LoadImplantModel(document, prefix);
    SetColor(m_color);
    double origin[3];
    if (!ReadPoint(document, prefix + QStringLiteral("ORIGIN"), origin)) {
        ShowExceptionMessage(Tr("Invalid object data in project file:") + prefix);
        return;
    }
    // Missing directions keep the defaults: along z, referenced on x.
    double axis[3] = {0, 0, 1}, tangent[3] = {0, 1, 0}, viewUp[3] = {1, 0, 0};
    ReadPoint(document, prefix + QStringLiteral("NORMAL"), axis);
    ReadPoint(document, prefix + QStringLiteral("TANGENT"), tangent);
    ReadPoint(document, prefix + QStringLiteral("VIEWUP"), viewUp);
    const int visible = m_visible;
    CreateModel(origin, axis, viewUp, 0, 0);
    Rotate(0, 1);
    SetPosition(origin);
    if (hasTool) {
        const auto &mm = m_toolMillimetres;
        SetModelToolParams(mm[0], mm[1], mm[2], mm[3], mm[4], mm[5], mm[6], mm[7], mm[8], m_toolCutRotation);
    }
    if (!visible)
        SetVisible(0);
    FinishCreation();
    SetSleeveParameters(m_sleeveInfo);
    SetSleeveVisible(1);
    SetModified(0);
}

void TPin::LoadFromXmlLite(CXml &document, const QString &prefix)
{
    LoadFromXML(document, prefix + QStringLiteral("INFO::"));
    LoadSleeveInfo(document, prefix + QStringLiteral("SLEEVE_INFO::"));
    PinInfo info = m_modelInfo;
    SetModelDescription(info);
    SetSleeveParameters(m_sleeveInfo);
    double axis[3] = {0, 0, 1}, tangent[3] = {0, 1, 0}, viewUp[3] = {1, 0, 0}, origin[3] = {0, 0, 0};
    ReadPoint(document, prefix + QStringLiteral("NORMAL"), axis);
    ReadPoint(document, prefix + QStringLiteral("TANGENT"), tangent);
    ReadPoint(document, prefix + QStringLiteral("VIEWUP"), viewUp);
    ReadPoint(document, prefix + QStringLiteral("ORIGIN"), origin);
    CreateModel(origin, axis, viewUp, 0, 0);
    if (TImplantVTK *model = GetModel())
        model->SetAxes(axis, viewUp);
    SetPosition(origin);
}
