#include "OrvanView/objects/TImplant.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/vtk/TGuideVTK.h"
#include "OrvanView/objects/vtk/TImplantVTK.h"
#include "OrvanView/objects/vtk/TLineVTK.h"
#include "OrvanView/objects/vtk/TModelToolVTK.h"
#include "OrvanView/objects/vtk/TSleeveVTK.h"
#include "OrvanView/objects/vtk/TImplantCollisionZoneVTK.h"
#include "OrvanView/objects/vtk/TPolyObjectVTK.h"
#include "common/MessageDialogs.h"
#include "common/Settings.h"
#include "common/SimpleLogger.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <vtkActor.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>

#include <cmath>
#include <cstdlib>

namespace {
namespace implant_detail {

QColor Unpack(int packed)
{
    return QColor((packed >> 16) & 0xFF, (packed >> 8) & 0xFF, packed & 0xFF, 255);
}

QColor ImplantSetting(const char *key, const QColor &fallback)
{
    return ReadColorSetting(QStringLiteral("Implant"), QLatin1String(key), fallback);
}

void ClearPart(TPartModelInfo &info)
{
    info = TPartModelInfo();
}

} // namespace implant_detail
} // namespace

using namespace implant_detail;

struct TImplant::PartSlot {
    std::unique_ptr<TImplantVTK> *part = nullptr;
    TPartModelInfo *info = nullptr;
    QColor *color = nullptr;
    QString *file = nullptr;
};

TImplant::TImplant()
{
    m_registration = vtkSmartPointer<vtkMatrix4x4>::New();
    m_registrationInverse = vtkSmartPointer<vtkMatrix4x4>::New();
    m_registration->Modified();
    m_registrationInverse->Modified();
    m_modelVectors.fill(-100000.0); // not given yet
    m_abutmentColor = ImplantSetting("Abutment_Color", QColor(255, 170, 0));
    const QColor cap = ImplantSetting("HealingCap_Color", QColor(255, 170, 0));
    m_scanAbutmentColor = m_secondaryScanAbutmentColor = m_secondaryAbutmentColor = cap;
    m_referenceColor = ImplantSetting("RefImplant_Color", QColor(255, 85, 255));
    TImplant::Init();
    SetCollisionFlags(kNoCollision);
    m_guidePartHeight = TPolyObjectVTK::ToSceneUnits(30.0);
}

TImplant::~TImplant()
{
    DeleteSecurityZone();
    RemoveSleeve();
    UpdateModelTool(0, 0);
    UpdateGuidePart(0, 0);
    m_abutment.reset();
    m_scanAbutment.reset();
    m_secondaryScanAbutment.reset();
    m_modelAnalog.reset();
    m_secondaryAbutment.reset();
    m_topCenterLine.reset();
    m_centerLine.reset();
    // The copy a surface object wrote of its own mesh goes with it (a model taken from a
    // project or the catalogue is left where it is).
    if (!m_ownSurfaceCopy.isEmpty() && m_ownSurfaceCopy == m_modelFilePath) {
        SetRepresentation(nullptr);
        QFile::remove(m_ownSurfaceCopy);
    }
}

void TImplant::Init()
{
    TPin::Init();
    m_objectType = kImplantObject;
    m_boneDensityShown = 0;
    m_follow = 1;
    m_followSaved = 1;
    SetColor(ImplantSetting("Color", QColor(0, 255, 0)));
    CreateNaviButtons();
}

void TImplant::SetName(const QString &name)
{
    TPin::SetName(name);
    m_implantInfo.NAME = name.toLatin1().toStdString();
}

std::string TImplant::GetStdName() const
{
    return GetObjectType() == kImplantObject ? m_implantInfo.NAME : std::string();
}

// ------------------------------------------------------------------ descriptions

bool TImplant::GetModelInfo(TImplantModelInfo &info) const
{
    info = m_implantInfo;
    return true;
}

void TImplant::SetModelInfo(const TImplantModelInfo &info)
{
    m_implantInfo = info;
}

bool TImplant::GetAbutmentInfo(TPartModelInfo &info) const
{
    info = m_abutmentInfo;
    return true;
}

void TImplant::SetAbutmentInfo(const TPartModelInfo &info)
{
    m_abutmentInfo = info;
}

bool TImplant::GetScanAbutmentInfo(TPartModelInfo &info) const
{
    info = TPartModelInfo();
    info.FILE_NAME = m_scanAbutmentInfo.FILE_NAME;
    info.NAME = m_scanAbutmentInfo.NAME;
    info.GUID = m_scanAbutmentInfo.GUID;
    info.COLOR = m_scanAbutmentInfo.COLOR;
    info.CONNECTION_HEIGHT = m_scanAbutmentInfo.CONNECTION_HEIGHT;
    return true;
}

bool TImplant::GetSecondaryScanAbutmentInfo(TPartModelInfo &info) const
{
    info = TPartModelInfo();
    info.FILE_NAME = m_secondaryScanAbutmentInfo.FILE_NAME;
    info.NAME = m_secondaryScanAbutmentInfo.NAME;
    info.GUID = m_secondaryScanAbutmentInfo.GUID;
    info.COLOR = m_secondaryScanAbutmentInfo.COLOR;
    return true;
}

bool TImplant::GetSecondaryAbutmentInfo(TPartModelInfo &info) const
{
    info = TPartModelInfo();
    info.FILE_NAME = m_secondaryAbutmentInfo.FILE_NAME;
    info.NAME = m_secondaryAbutmentInfo.NAME;
    info.GUID = m_secondaryAbutmentInfo.GUID;
    info.COLOR = m_secondaryAbutmentInfo.COLOR;
    info.ABUTMENT_SELLING_CODE = m_secondaryAbutmentInfo.ABUTMENT_SELLING_CODE;
    return true;
}

bool TImplant::GetModelAnalogInfo(TPartModelInfo &info) const
{
    if (&info == &m_modelAnalogInfo)
        return true;
    info.FILE_NAME = m_modelAnalogInfo.FILE_NAME;
    info.NAME = m_modelAnalogInfo.NAME;
    info.GUID = m_modelAnalogInfo.GUID;
    info.COLOR = m_modelAnalogInfo.COLOR;
    info.CONNECTION_HEIGHT = m_modelAnalogInfo.CONNECTION_HEIGHT;
    return true;
}

double TImplant::GetDrillLengthMM() const
{
    return TPolyObjectVTK::ToMillimetres(m_drillLength);
}

double TImplant::GetLastAbutmentRotationDegrees() const
{
    return m_lastAbutmentRotation * 180.0 / M_PI;
}

QString TImplant::GetModelFileName() const
{
    return m_modelFilePath;
}

// ------------------------------------------------------------------ model file, colour, label

void TImplant::SetModelFile(const QString &path)
{
    m_modelFilePath = path;
    TImplantVTK *model = GetModel();
    if (!model)
        return;
    const double oldLength = model->GetLength();
    double position[3];
    GetOrigin(position);
    model->Reload(path);
    double axis[3], reference[3];
    model->GetAxes(axis, reference);
    const double shift = (oldLength - model->GetLength()) / 2;
    for (int i = 0; i < 3; ++i)
        position[i] += shift * axis[i];
    SetPosition(position);
    ApplyTableColor();
    CreateSecurityZone();
    InvalidateCache();
}

bool TImplant::ParseModelDiameterLength(const std::string &sizeText, double &diameter, double &length)
{
    // Catalogue names carry words around the size ("Tapered 4.1 x 10", "3,75x11,5mm"): the
    // letters go in pairs, "x" and "-" separate, and numbers read in the "C" locale.
    QString text = QString::fromLatin1(sizeText.data(), int(sizeText.size()));
    const int unit = text.indexOf(QStringLiteral("mm"));
    if (unit >= 0)
        text.truncate(unit);
    text.replace(QLatin1Char('x'), QLatin1Char('-')).replace(QLatin1Char('X'), QLatin1Char('-'));
    static const QRegularExpression letterAndNext(QStringLiteral("[A-Za-z]."));
    text.remove(letterAndNext);
    const QStringList parts = text.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (parts.size() != 2) {
        diameter = 0;
        length = 0;
        return false;
    }
    diameter = QString(parts[0]).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble();
    length = QString(parts[1]).remove(QStringLiteral("mm")).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble();
    return true;
}

QColor TImplant::LookUpTableColor(const QString &tableFile, const TImplantModelInfo &info, const QColor &fallback)
{
    QFile file(tableFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fallback;
    double diameter = 0, length = 0;
    const bool sized = ParseModelDiameterLength(info.IMPLANT_ORIGINAL_NAME, diameter, length);
    const QString wanted[3] = {QString::fromLatin1(info.MANUFACTURER_NAME.c_str()),
                               QString::fromLatin1(info.MODEL_NAME.c_str()),
                               QString::fromLatin1(info.IMPLANT_ORIGINAL_NAME.c_str())};
    double bestScore = 0;
    QString bestColor;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char(';'));
        if (fields.size() < 6)
            continue;
        double score = 0;
        for (int i = 0; i < 4; ++i) {
            const QString &field = fields[i];
            bool match = false;
            if (field.isEmpty()) {
                score += 0.25;
                continue;
            }
            if (i < 3) {
                match = field == wanted[i];
            } else {
                bool ok = false;
                const double value = field.section(QLatin1Char('-'), 0, 0).toDouble(&ok);
                match = ok && sized && std::fabs(value - diameter) < 1e-5;
            }
            if (match)
                score += 1;
            else
                score = -4;
        }
        if (score > bestScore) {
            bestScore = score;
            bestColor = fields[4];
        }
    }
    if (bestScore <= 0)
        return fallback;
    const QStringList rgb = bestColor.split(QLatin1Char(','));
    if (rgb.size() < 3)
        return fallback;
    bool ok[3] = {false, false, false};
    const QColor color(rgb[0].trimmed().toInt(&ok[0]), rgb[1].trimmed().toInt(&ok[1]), rgb[2].trimmed().toInt(&ok[2]),
                       255);
    return ok[0] && ok[1] && ok[2] && color.isValid() ? color : fallback;
}

void TImplant::ApplyTableColor()
{
    const QColor color =
        LookUpTableColor(ViewerDataFolder() + QStringLiteral("implantcolor.txt"), m_implantInfo, GetOwnColor());
    m_color = color;
    SetColor(color);
}

QString TImplant::GetLabel() const
{
    if (GetObjectType() != kImplantObject || m_implantKind != 0)
        return QString();
    const QString head = GetName() + QStringLiteral(" : ") + QChar(0x00F8);
    if (!m_modelFilePath.isEmpty())
        return head + QString::fromLatin1(m_implantInfo.IMPLANT_ORIGINAL_NAME.c_str());
    return head + QStringLiteral("%1 mm").arg(m_implantInfo.DIAMETER, 3, 'f', 0) + QStringLiteral(" x ") +
           QStringLiteral("%1 mm").arg(m_implantInfo.LENGTH, 3, 'f', 1);
}

// ------------------------------------------------------------------ parts

TImplant::PartSlot TImplant::Slot(int code)
{
    switch (code) {
    case kPartSecondaryAbutment:
        return {&m_secondaryAbutment, &m_secondaryAbutmentInfo, &m_secondaryAbutmentColor, &m_secondaryAbutmentFile};
    case kPartSecondaryScanAbutment:
        return {&m_secondaryScanAbutment, &m_secondaryScanAbutmentInfo, &m_secondaryScanAbutmentColor,
                &m_secondaryScanAbutmentFile};
    case kPartModelAnalog:
        return {&m_modelAnalog, &m_modelAnalogInfo, &m_modelAnalogColor, &m_modelAnalogFile};
    case kPartScanAbutment:
        return {&m_scanAbutment, &m_scanAbutmentInfo, &m_scanAbutmentColor, &m_scanAbutmentFile};
    default:
        return {};
    }
}

void TImplant::RequestRender()
{
    if (vtkRenderer *renderer = Renderer())
        renderer->Modified();
}

void TImplant::ShowPartFromRecord(std::unique_ptr<TImplantVTK> &part, const TPartModelInfo &info,
                                  const QColor &color, const QString &meshFile)
{
    if (info.GUID.empty() && meshFile.isEmpty())
        return;
    const QString mesh = PartMeshPath(info, meshFile);
    if (!part) {
        part = std::make_unique<TImplantVTK>(Renderer(), mesh, false, false);
        // Mounted on the implant's entry, along its axis.
        if (TImplantVTK *model = GetModel()) {
            double axis[3], reference[3], entry[3], beyond[3];
            model->GetAxes(axis, reference);
            model->GetAxisPoints(entry, beyond);
            PlacePart(part.get(), axis, reference, entry);
        }
    } else {
        part->Reload(mesh);
    }
    if (color.isValid())
        part->SetColor(color);
    part->SetVisible(1);
}

void TImplant::SetPart(const TPartModelInfo *info, TPartModelInfo &record, std::unique_ptr<TImplantVTK> &part,
                       QColor &color, QString &meshFile, bool withHeight, bool withSellingCode)
{
    if (!info || info->FILE_NAME.empty()) {
        record.FILE_NAME.clear();
        record.NAME.clear();
        record.GUID.clear();
        if (withHeight)
            record.CONNECTION_HEIGHT = 0;
        part.reset();
        return;
    }
    record.FILE_NAME = info->FILE_NAME;
    record.NAME = info->NAME;
    record.GUID = info->GUID;
    record.COLOR = info->COLOR;
    if (withHeight)
        record.CONNECTION_HEIGHT = info->CONNECTION_HEIGHT;
    if (withSellingCode)
        record.ABUTMENT_SELLING_CODE = info->ABUTMENT_SELLING_CODE;
    meshFile = QString::fromLocal8Bit(info->FILE_NAME.c_str());
    color = Unpack(info->COLOR);
    ShowPartFromRecord(part, record, color, meshFile);
}

void TImplant::SetScanAbutment(const TPartModelInfo *info)
{
    SetPart(info, m_scanAbutmentInfo, m_scanAbutment, m_scanAbutmentColor, m_scanAbutmentFile, true, false);
}

void TImplant::SetSecondaryScanAbutment(const TPartModelInfo *info)
{
    SetPart(info, m_secondaryScanAbutmentInfo, m_secondaryScanAbutment, m_secondaryScanAbutmentColor,
            m_secondaryScanAbutmentFile, false, false);
}

void TImplant::SetSecondaryAbutment(const TPartModelInfo *info)
{
    SetPart(info, m_secondaryAbutmentInfo, m_secondaryAbutment, m_secondaryAbutmentColor, m_secondaryAbutmentFile,
            false, true);
}

bool TImplant::SetModelAnalog(const TPartModelInfo *info)
{
    SetPart(info, m_modelAnalogInfo, m_modelAnalog, m_modelAnalogColor, m_modelAnalogFile, false, false);
    return true;
}

bool TImplant::SetAbutment(const TPartModelInfo *info)
{
    if (info && !info->FILE_NAME.empty()) {
        if (m_abutment && info->GUID == m_abutmentInfo.GUID)
            return true;
        if (info != &m_abutmentInfo)
            m_abutmentInfo = *info;
        m_abutmentColor = Unpack(info->COLOR);
        m_abutment.reset();
        m_abutment = CreatePart(m_abutmentInfo, QString::fromLocal8Bit(m_abutmentInfo.FILE_NAME.c_str()),
                                m_abutmentColor);
        RequestRender();
        return true;
    }
    // The maker and the colour stay: the wizard offers the same maker's abutments next.
    const std::string maker = m_abutmentInfo.MANUFACTURER_NAME;
    const int color = m_abutmentInfo.COLOR;
    ClearPart(m_abutmentInfo);
    m_abutmentInfo.MANUFACTURER_NAME = maker;
    m_abutmentInfo.COLOR = color;
    m_abutment.reset();
    RequestRender();
    return false;
}

void TImplant::SetAbutmentVisible(bool visible)
{
    if (m_abutment)
        m_abutment->SetVisible(visible ? 1 : 0);
    RequestRender();
}

bool TImplant::IsAbutmentVisible() const
{
    return m_abutment && m_abutment->IsVisible();
}

void TImplant::SetAbutmentColor(const QColor &color)
{
    m_abutmentColor = color;
    if (m_abutment)
        m_abutment->SetColor(color.red() / 255.0, color.green() / 255.0, color.blue() / 255.0);
}

namespace {
namespace implant_detail {
void ColorPart(QColor &member, TImplantVTK *part, const QColor &color)
{
    member = color;
    if (part)
        part->SetColor(color.red() / 255.0, color.green() / 255.0, color.blue() / 255.0);
}
} // namespace implant_detail
} // namespace

void TImplant::SetScanAbutmentColor(const QColor &color)
{
    ColorPart(m_scanAbutmentColor, m_scanAbutment.get(), color);
}

void TImplant::SetSecondaryScanAbutmentColor(const QColor &color)
{
    ColorPart(m_secondaryScanAbutmentColor, m_secondaryScanAbutment.get(), color);
}

void TImplant::SetSecondaryAbutmentColor(const QColor &color)
{
    ColorPart(m_secondaryAbutmentColor, m_secondaryAbutment.get(), color);
}

void TImplant::SetModelAnalogColor(const QColor &color)
{
    ColorPart(m_modelAnalogColor, m_modelAnalog.get(), color);
}

void TImplant::RemoveScanAbutment()
{
    m_scanAbutment.reset();
}

void TImplant::RemoveSecondaryScanAbutment()
{
    m_secondaryScanAbutment.reset();
}

void TImplant::RemoveSecondaryAbutment()
{
    m_secondaryAbutment.reset();
}

void TImplant::RemoveModelAnalog()
{
    m_modelAnalog.reset();
}

void TImplant::RemoveAbutment()
{
    m_abutment.reset();
    ClearPart(m_abutmentInfo);
}

bool TImplant::IsPartVisible(int code) const
{
    const TPolyObjectVTK *part = nullptr;
    switch (code) {
    case kPartImplant: return IsVisible() != 0;
    case kPartAbutment: part = m_abutment.get(); break;
    case kPartSleeve: part = m_secondSleeve.get(); break;
    case kPartSecondaryAbutment: part = m_secondaryAbutment.get(); break;
    case kPartSecondaryScanAbutment: part = m_secondaryScanAbutment.get(); break;
    case kPartModelAnalog: part = m_modelAnalog.get(); break;
    case kPartScanAbutment: part = m_scanAbutment.get(); break;
    case kPartModelTool: part = m_modelTool.get(); break;
    default: return false;
    }
    return part && part->IsVisible();
}

void TImplant::SetPartVisible(int visible, int code)
{
    switch (code) {
    case kPartImplant: SetVisible(visible); break;
    case kPartAbutment:
        if (m_abutment)
            m_abutment->SetVisible(visible);
        break;
    case kPartSleeve: SetSleeveVisible(visible); break;
    case kPartSecondaryAbutment:
    case kPartSecondaryScanAbutment:
    case kPartModelAnalog:
    case kPartScanAbutment: {
        PartSlot slot = Slot(code);
        if (!visible) {
            if (*slot.part)
                (*slot.part)->SetVisible(0);
        } else if (*slot.part) {
            (*slot.part)->SetVisible(1);
        } else if (!slot.info->GUID.empty()) {
            ShowPartFromRecord(*slot.part, *slot.info, *slot.color, *slot.file);
        }
        break;
    }
    case kPartModelTool: SetModelToolVisible(visible); break;
    default: break;
    }
    RequestRender();
}

void TImplant::CopyVisibility(TImplant &other)
{
    SetVisible(other.IsVisible());
    if (m_abutment)
        m_abutment->SetVisible(other.IsPartVisible(kPartAbutment));
    for (int code : {kPartSecondaryAbutment, kPartSecondaryScanAbutment, kPartModelAnalog, kPartScanAbutment})
        SetPartVisible(other.IsPartVisible(code), code);
    SetSleeveVisible(other.IsPartVisible(kPartSleeve));
    SetModelToolVisible(other.IsPartVisible(kPartModelTool));
    RequestRender();
}

// ------------------------------------------------------------------ base operations

bool TImplant::OwnsPolyData(vtkDataSet *data)
{
    if (!data)
        return false;
    for (TPolyObjectVTK *part :
         {static_cast<TPolyObjectVTK *>(GetModel()), static_cast<TPolyObjectVTK *>(m_abutment.get()),
          static_cast<TPolyObjectVTK *>(m_guidePart.get()), static_cast<TPolyObjectVTK *>(m_secondaryScanAbutment.get()),
          static_cast<TPolyObjectVTK *>(m_modelAnalog.get()), static_cast<TPolyObjectVTK *>(m_secondaryAbutment.get()),
          static_cast<TPolyObjectVTK *>(m_scanAbutment.get())})
        if (part && data == part->GetPolyData())
            return true;
    return TPin::OwnsPolyData(data);
}

bool TImplant::HasSectionInView(xViewWidgetBase *view) const
{
    for (const TPolyObjectVTK *part :
         {static_cast<const TPolyObjectVTK *>(GetModel()), static_cast<const TPolyObjectVTK *>(m_abutment.get()),
          static_cast<const TPolyObjectVTK *>(m_secondaryScanAbutment.get()),
          static_cast<const TPolyObjectVTK *>(m_modelAnalog.get()),
          static_cast<const TPolyObjectVTK *>(m_secondaryAbutment.get()),
          static_cast<const TPolyObjectVTK *>(m_scanAbutment.get())})
        if (view && part && part->IsShownInView(view))
            return true;
    return TPin::HasSectionInView(view);
}

void TImplant::InvalidateCache()
{
    TPin::InvalidateCache();
    for (TPolyObjectVTK *part :
         {static_cast<TPolyObjectVTK *>(m_abutment.get()), static_cast<TPolyObjectVTK *>(m_sleeve.get()),
          static_cast<TPolyObjectVTK *>(m_guidePart.get()), static_cast<TPolyObjectVTK *>(m_modelTool.get()),
          static_cast<TPolyObjectVTK *>(m_securityZone.get()), static_cast<TPolyObjectVTK *>(m_scanAbutment.get()),
          static_cast<TPolyObjectVTK *>(m_secondaryScanAbutment.get()),
          static_cast<TPolyObjectVTK *>(m_secondaryAbutment.get()), static_cast<TPolyObjectVTK *>(m_modelAnalog.get())})
        if (part)
            part->InvalidateCuts();
}

double TImplant::GetMaxExtent()
{
    if (GetObjectType() == kWaxupToothObject)
        return 150;
    return TPin::GetMaxExtent();
}

// ------------------------------------------------------------------ representations

double TImplant::ConnectorHeight() const
{
    return TPolyObjectVTK::ToSceneUnits(m_implantInfo.IMPLANT_CONECTOR_HEIGHT);
}

QString TImplant::PartMeshPath(const TPartModelInfo &info, const QString &file)
{
    const QString copy = GetPartDecipheredPath(info);
    return !copy.isEmpty() && QFile::exists(copy) ? copy : file;
}

std::unique_ptr<TImplantVTK> TImplant::CreatePart(const TPartModelInfo &info, const QString &meshFile,
                                                  const QColor &color)
{
    if (info.GUID.empty() || !GetModel())
        return nullptr;
    std::unique_ptr<TImplantVTK> part;
    ShowPartFromRecord(part, info, color, meshFile);
    return part;
}

void TImplant::InitVtkHandle(const double point[3], const double axis[3], const double viewUp[3])
{
    LogLine(QStringLiteral("TImplant::InitVtkHandle START"));
    m_polygonReduction = ReadIntSetting(QStringLiteral("Implant"),
                                        m_implantKind == 1 ? QStringLiteral("STL_MODEL_POLYGON_REDUCTION")
                                                           : QStringLiteral("IMPLANT_POLYGON_REDUCTION"),
                                        0);
    SetRepresentation(nullptr);
    auto model = std::make_unique<TImplantVTK>(Renderer(), m_modelFilePath, m_implantKind == 0, false);
    TImplantVTK *raw = model.get();
    SetRepresentation(std::move(model));
    double position[3] = {0, 0, 0};
    if (point)
        std::copy(point, point + 3, position);
    if (m_implantKind == 0) {
        const double f = raw->GetLength() / 2 - ConnectorHeight();
        if (axis && viewUp)
            raw->SetAxes(axis, viewUp);
        double a[3], r[3];
        raw->GetAxes(a, r);
        for (int i = 0; i < 3; ++i)
            position[i] += f * a[i];
        CreateSecurityZone();
        m_abutment = CreatePart(m_abutmentInfo, QString::fromLocal8Bit(m_abutmentInfo.FILE_NAME.c_str()),
                                m_abutmentColor);
        m_secondaryAbutment = CreatePart(m_secondaryAbutmentInfo, m_secondaryAbutmentFile, m_secondaryAbutmentColor);
        m_secondaryScanAbutment =
            CreatePart(m_secondaryScanAbutmentInfo, m_secondaryScanAbutmentFile, m_secondaryScanAbutmentColor);
        m_scanAbutment = CreatePart(m_scanAbutmentInfo, m_scanAbutmentFile, m_scanAbutmentColor);
        m_modelAnalog = CreatePart(m_modelAnalogInfo, m_modelAnalogFile, m_modelAnalogColor);
    } else if (axis && viewUp) {
        raw->SetAxes(axis, viewUp);
    }
    SetPosition(position);
    SetColor(m_color.isValid() ? m_color : GetOwnColor());
    LogLine(QStringLiteral("TImplant::InitVtkHandle END"));
}

bool TImplant::UpdateVtkHandle(const TImplantModelInfo *info)
{
    if (!info)
        return false;
    if (GetModel() && info->GUID == m_implantInfo.GUID)
        return true;
    const std::string name = m_implantInfo.NAME;
    const double oldConnector = ConnectorHeight();
    m_implantInfo = *info;
    const QString plain = PlainFileName(QString::fromLocal8Bit(info->FILE_NAME.c_str()));
    m_modelFilePath = plain.isEmpty() ? QString() : ViewerDataFolder() + QStringLiteral("tmp/decs/") + plain;
    TPin::SetName(QString::fromLatin1(info->NAME.c_str()));
    if (info->NAME.empty())
        m_implantInfo.NAME = name;
    m_color = Unpack(info->COLOR);
    SetColor(m_color);
    TImplantVTK *model = GetModel();
    if (!model)
        return true;
    LogLine(QStringLiteral("TImplant::UpdateVtkHandle START"));
    double axis[3], reference[3], entry[3], beyond[3];
    model->GetAxes(axis, reference);
    model->GetAxisPoints(entry, beyond);
    // The connector's point stays where it was.
    double place[3];
    for (int i = 0; i < 3; ++i)
        place[i] = entry[i] + oldConnector * axis[i];
    m_modelFilePath.isEmpty() ? model->Reload(QString()) : model->Reload(m_modelFilePath);
    m_color = LookUpTableColor(ViewerDataFolder() + QStringLiteral("implantcolor.txt"), m_implantInfo, m_color);
    model->SetAxes(axis, reference);
    // The new model keeps the entry of the old one.
    const double f = model->GetLength() / 2 - ConnectorHeight();
    const double position[3] = {place[0] + f * axis[0], place[1] + f * axis[1], place[2] + f * axis[2]};
    CreateSecurityZone();
    SetPosition(position);
    SetColor(m_color);
    InvalidateCache();
    LogLine(QStringLiteral("TImplant::UpdateVtkHandle END"));
    return true;
}

void TImplant::CreateSecurityZone()
{
    DeleteSecurityZone();
    const QString group = QStringLiteral("Implant");
    const int visible = ReadIntSetting(group, QStringLiteral("Security_Zone_Visible"), 1);
    TImplantVTK *model = GetModel();
    if (!visible || GetObjectType() != kImplantObject || !model)
        return;
    const double z = TPolyObjectVTK::ToSceneUnits(ReadDoubleSetting(group, QStringLiteral("Security_Zone_Size"), 1.5));
    m_securityZoneSize = z;
    auto zone =
        std::make_unique<TImplantCollisionZoneVTK>(model->GetLength() - ConnectorHeight(), z, model->GetRadius(1) + z);
    zone->SetColor(ReadColorSetting(group, QStringLiteral("Security_Zone_Color"), QColor(170, 255, 127)));
    double axis[3], reference[3];
    model->GetAxes(axis, reference);
    zone->SetAxes(axis, reference);
    zone->SetLighting(0, 0, 1, 1);
    zone->SetOpacity(ReadIntSetting(group, QStringLiteral("Security_Zone_Transparency"), 20) / 100.0);
    zone->SetVisible(visible);
    if (vtkRenderer *renderer = Renderer())
        renderer->AddActor(zone->GetActor());
    m_securityZone = std::move(zone);
    double position[3];
    model->GetPosition(position);
    SetPosition(position);
}

void TImplant::SetVisible(int flag)
{
    TPin::SetVisible(flag);
    if (m_abutment)
        m_abutment->SetVisible(flag);
    UpdateCenterLines();
    if (flag)
        return;
    for (TPolyObjectVTK *part :
         {static_cast<TPolyObjectVTK *>(m_secondaryAbutment.get()),
          static_cast<TPolyObjectVTK *>(m_secondaryScanAbutment.get()),
          static_cast<TPolyObjectVTK *>(m_scanAbutment.get()), static_cast<TPolyObjectVTK *>(m_sleeve.get()),
          static_cast<TPolyObjectVTK *>(m_guidePart.get()), static_cast<TPolyObjectVTK *>(m_secondSleeve.get()),
          static_cast<TPolyObjectVTK *>(m_modelTool.get()), static_cast<TPolyObjectVTK *>(m_securityZone.get())})
        if (part)
            part->SetVisible(0);
}

void TImplant::OnViewWidgetEvent(xViewWidgetBase *view, int type)
{
    if (!GetModel())
        return;
    TPin::OnViewWidgetEvent(view, type);
    for (TPolyObjectVTK *part :
         {static_cast<TPolyObjectVTK *>(m_abutment.get()), static_cast<TPolyObjectVTK *>(m_secondaryScanAbutment.get()),
          static_cast<TPolyObjectVTK *>(m_modelAnalog.get()), static_cast<TPolyObjectVTK *>(m_scanAbutment.get()),
          static_cast<TPolyObjectVTK *>(m_secondaryAbutment.get()), static_cast<TPolyObjectVTK *>(m_secondSleeve.get()),
          static_cast<TPolyObjectVTK *>(m_securityZone.get())})
        if (part)
            part->OnViewWidgetEvent(view, type);
    UpdateCenterLinesInView(view, type);
}

int TImplant::GetPartOfActor(vtkActor *actor) const
{
    if (!GetModel() || !actor)
        return 0;
    if (actor == GetModel()->GetActor())
        return 1;
    if (m_abutment && actor == m_abutment->GetActor())
        return 3;
    if (m_scanAbutment && actor == m_scanAbutment->GetActor())
        return 4;
    if ((m_sleeve && actor == m_sleeve->GetActor()) || (m_guidePart && actor == m_guidePart->GetActor()))
        return 5;
    if (m_securityZone && actor == m_securityZone->GetActor())
        return 6;
    if (m_secondaryAbutment && actor == m_secondaryAbutment->GetActor())
        return 7;
    return 0;
}

void TImplant::GetUpDirection(double direction[3])
{
    GetUpDirection(direction, nullptr);
}

void TImplant::GetUpDirection(double direction[3], double *second)
{
    TImplantVTK *model = GetModel();
    if (!model) {
        ShowWarning(QCoreApplication::translate("TImplant", "Critical!"),
                            QCoreApplication::translate(
                                "TImplant",
                                "Critical error! Please contact technical support. Error: tHandle is NULL in "
                                "GetUpDirection."));
        return;
    }
    double reference[3];
    model->GetAxes(direction, reference);
    if (direction[2] > 0) {
        for (int i = 0; i < 3; ++i)
            direction[i] = -direction[i];
    } else if (second) {
        for (int i = 0; i < 3; ++i)
            second[i] = -second[i];
    }
}

void TImplant::SetPosition(const double point[3])
{
    TPin::SetPosition(point);
    TImplantVTK *model = GetModel();
    if (!model)
        return;
    double a[3], r[3], e[3], unused[3];
    model->GetAxes(a, r);
    model->GetAxisPoints(e, unused);
    const double norm = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    if (norm < 1e-12)
        return;
    const double n[3] = {a[0] / norm, a[1] / norm, a[2] / norm};
    const double c = ConnectorHeight();
    auto along = [&](double distance, double out[3]) {
        for (int i = 0; i < 3; ++i)
            out[i] = e[i] + n[i] * distance;
    };
    double p[3];
    along(m_sleeveOffset - c, p);
    PlacePart(m_sleeve.get(), a, r, p);
    PlacePart(m_secondSleeve.get(), a, r, p);
    along(-c, p);
    for (TPolyObjectVTK *part :
         {static_cast<TPolyObjectVTK *>(m_modelAnalog.get()), static_cast<TPolyObjectVTK *>(m_scanAbutment.get()),
          static_cast<TPolyObjectVTK *>(m_secondaryAbutment.get()),
          static_cast<TPolyObjectVTK *>(m_secondaryScanAbutment.get()), static_cast<TPolyObjectVTK *>(m_abutment.get())})
        PlacePart(part, a, r, p);
    UpdateCenterLines();
}

void TImplant::UpdateSleeves(int shown)
{
    TImplantVTK *model = GetModel();
    if (!model)
        return;
    if (m_secondSleeve) {
        if (vtkRenderer *renderer = Renderer())
            renderer->RemoveActor(m_secondSleeve->GetActor());
        m_secondSleeve.reset();
    }
    TPin::UpdateSleeves(shown);
    if (!shown)
        return;
    auto guide = std::make_unique<TGuideVTK>(m_sleeveOuterRadius, m_sleeveInnerRadius, m_guidePartHeight, m_sleeveOffset,
                                             m_sleeveLength, m_guideHexagonRadius, m_guideLipLength, m_guideCutSize,
                                             m_guideRotationAll, m_guideRotationCut, false, 2, true);
    if (vtkRenderer *renderer = Renderer())
        renderer->AddActor(guide->GetActor());
    guide->SetShowInSlab(false);
    guide->SetVisible(shown);
    guide->SetColor(PartColor("Sleeves", QColor(0, 170, 0)));
    m_secondSleeve = std::move(guide);
    double origin[3];
    model->GetPosition(origin);
    SetPosition(origin);
    RequestRender();
}

void TImplant::SetSleeveVisible(int shown)
{
    if (!m_sleeve || !m_secondSleeve) {
        if (shown)
            UpdateSleeves(1);
    } else {
        m_sleeve->SetVisible(shown);
        m_secondSleeve->SetVisible(shown);
    }
    RequestRender();
}

// ------------------------------------------------------------------ undo, reference flag

int TImplant::SaveUndoState(int created)
{
    const int slot = TPin::SaveUndoState(created);
    if (slot < 0)
        return slot;
    ImplantSnapshot &snapshot = m_implantSnapshots[std::size_t(slot)];
    snapshot.abutmentAngle = m_abutmentInfo.ANGLE;
    snapshot.scanAbutmentShown = m_scanAbutment && m_scanAbutment->IsVisible();
    snapshot.secondaryAbutmentShown = m_secondaryAbutment && m_secondaryAbutment->IsVisible();
    snapshot.abutmentShown = m_abutment && m_abutment->IsVisible();
    snapshot.sleeveShown = m_secondSleeve && m_secondSleeve->IsVisible();
    snapshot.modelFile = m_modelFilePath;
    return slot;
}

int TImplant::RestoreUndoState(int slot)
{
    if (slot < 0 || slot >= kRingSize)
        return 0;
    const ImplantSnapshot snapshot = m_implantSnapshots[std::size_t(slot)];
    if (GetModel() && snapshot.modelFile != m_modelFilePath)
        SetModelFile(snapshot.modelFile);
    if (!TPin::RestoreUndoState(slot))
        return 0;
    // A NaN on either side counts as a change.
    if (!(snapshot.abutmentAngle == m_abutmentInfo.ANGLE))
        m_abutmentInfo.ANGLE = snapshot.abutmentAngle;
    if (m_abutment)
        m_abutment->SetVisible(snapshot.abutmentShown && !m_deleted);
    if (m_scanAbutment)
        m_scanAbutment->SetVisible(snapshot.scanAbutmentShown && !m_deleted);
    if (m_secondaryAbutment)
        m_secondaryAbutment->SetVisible(snapshot.secondaryAbutmentShown && !m_deleted);
    UpdateSleeves(snapshot.sleeveShown && !m_deleted);
    if (TImplantVTK *model = GetModel()) {
        const int percent = model->GetOpacityPercent();
        for (TPolyObjectVTK *part :
             {static_cast<TPolyObjectVTK *>(m_modelTool.get()), static_cast<TPolyObjectVTK *>(m_secondaryScanAbutment.get()),
              static_cast<TPolyObjectVTK *>(m_modelAnalog.get()), static_cast<TPolyObjectVTK *>(m_scanAbutment.get()),
              static_cast<TPolyObjectVTK *>(m_secondaryAbutment.get())})
            if (part)
                part->SetOpacityPercent(percent);
    }
    RequestRender();
    return 1;
}

void TImplant::SetReferenceImplant(int flag)
{
    m_referenceImplant = flag;
    if (flag) {
        const QColor own = GetOwnColor();
        ShowColor(m_referenceColor);
        m_ownColor = own;
    } else {
        SetColor(GetOwnColor());
    }
}
