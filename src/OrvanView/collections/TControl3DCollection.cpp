#include "OrvanView/collections/TControl3DCollection.h"

#include "OrvanView/objects/TDentalCoordinate.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "browser/kit/VectorMath.h"
#include "common/SimpleLogger.h"

#include <cmath>
#include <memory>

TControl3DCollection::TControl3DCollection() = default;

TControl3DCollection::~TControl3DCollection() = default;

void TControl3DCollection::SetMode(int mode)
{
    m_mode = mode;
}

TObject3D *TControl3DCollection::AddObject(int type, int subtype)
{
    LogLine(QStringLiteral("TControl3DCollection::AddObject %1, %2").arg(type).arg(subtype));
    std::unique_ptr<TObject3D> control;
    QString base;
    switch (type) {
    case kCoordinateSystemObject: {
        auto system = std::make_unique<TCoordinateSystem>();
        system->SetEnabled(0);
        system->SetObjectSubType(subtype);
        control = std::move(system);
        base = QStringLiteral("CursorCross");
        break;
    }
    case kContrastControlObject:
        control = std::make_unique<TContrastControl>();
        base = QStringLiteral("ContrastControl");
        break;
    case kDentalCoordinateObject:
        control = std::make_unique<TDentalCoordinate>();
        base = QStringLiteral("DentalControl");
        break;
    case kMIPIndicatorObject:
        control = std::make_unique<TMIPIndicator>();
        base = QStringLiteral("MPRMIPIndicator");
        break;
    case kCPRMIPIndicatorObject:
        control = std::make_unique<TCPRMIPIndicator>();
        base = QStringLiteral("CPRMIPIndicator");
        break;
    case kCrossIndicatorObject:
        control = std::make_unique<TCrossIndicator>();
        base = QStringLiteral("CrossSectionIndicator");
        break;
    case kCPRCrossIndicatorObject:
        control = std::make_unique<TCPRCrossIndicator>();
        base = QStringLiteral("CPRCrossSectionIndicator");
        break;
    case kWizardControlObject:
        control = std::make_unique<TWizardControl>();
        control->SetEnabled(0);
        base = QStringLiteral("WizardControl");
        break;
    case kExportCrossIndicatorObject:
        control = std::make_unique<TExportCrossIndicator>();
        base = QStringLiteral("ExportCrossSectionIndicator");
        break;
    default: return nullptr;
    }
    TObject3D *added = Append(std::move(control));
    if (added)
        added->SetName(base + QString::number(GetCount()));
    return added;
}

void TControl3DCollection::CreateControls()
{
    const int order[][2] = {{5, 0}, {5, 28}, {21, 0}, {10, 0}, {6, 0}, {14, 0}, {15, 0}, {16, 0}, {36, 0}, {17, 0}};
    for (const auto &entry : order)
        AddObject(entry[0], entry[1]);
}

void TControl3DCollection::AssignAllOwners()
{
    for (int i = 0; i < GetCount(); ++i)
        if (TObject3D *control = GetItem(i))
            control->AssignOwners();
}

TCoordinateSystem *TControl3DCollection::GetActiveCoordinateSystem(const xViewWidgetBase *view) const
{
    auto *mpr = dynamic_cast<TCoordinateSystem *>(FindByType(kCoordinateSystemObject));
    if (view && mpr && mpr->GetLayoutType() == 9) {
        if (mpr->GetOwners().contains(TPresenterWindow::OfView(view)))
            return mpr;
        return dynamic_cast<TCoordinateSystem *>(FindByTypeAndSubType(kCoordinateSystemObject, TControl3D::kGroupSubtype));
    }
    if (mpr && mpr->IsEnabled())
        return mpr;
    auto *wizard = dynamic_cast<TCoordinateSystem *>(FindByType(kWizardControlObject));
    if (wizard && wizard->IsEnabled())
        return wizard;
    TDentalCoordinate *dental = GetDentalCoordinate();
    if (dental && dental->IsEnabled())
        return dental;
    return nullptr;
}

void TControl3DCollection::ActivateMPRCoordinate()
{
    if (TObject3D *dental = FindByType(kDentalCoordinateObject))
        dental->SetEnabled(0);
    if (TObject3D *mpr = FindByType(kCoordinateSystemObject))
        mpr->SetEnabled(1);
}

void TControl3DCollection::ActivateDentalCoordinate()
{
    if (TObject3D *mpr = FindByType(kCoordinateSystemObject))
        mpr->SetEnabled(0);
    if (TObject3D *dental = FindByType(kDentalCoordinateObject))
        dental->SetEnabled(1);
}

void TControl3DCollection::SetCPRCrossIndicatorEnabled(int flag)
{
    if (TObject3D *indicator = FindByType(kCPRCrossIndicatorObject))
        indicator->SetEnabled(flag);
}

void TControl3DCollection::SetCrossSectionIndicatorEnabled(int flag)
{
    if (TObject3D *indicator = FindByType(kCrossIndicatorObject))
        indicator->SetEnabled(flag);
}

void TControl3DCollection::ShowContrastControl(int flag)
{
    if (TObject3D *contrast = FindByType(kContrastControlObject)) {
        contrast->SetEnabled(flag);
        contrast->SetStayOnTop(flag);
    }
}

void TControl3DCollection::ResetActiveCoordinateSystem()
{
    if (TCoordinateSystem *system = GetActiveCoordinateSystem()) {
        system->ResetView(1);
        system->RefreshOwners(0);
    }
}

void TControl3DCollection::RotateActiveCoordinateSystem(double angle, xViewWidgetBase *view)
{
    if (TCoordinateSystem *system = GetCoordinateSystem()) {
        system->RotatePlanes(angle, view);
        system->RefreshOwners(0);
    }
}

void TControl3DCollection::SetWindowLevel(double window, double level)
{
    if (TContrastControl *contrast = GetContrastControl()) {
        contrast->SetWindowLevel(window, level);
        contrast->RefreshOwners(0);
    }
}

TCoordinateSystem *TControl3DCollection::GetCoordinateSystem() const
{
    return dynamic_cast<TCoordinateSystem *>(FindByType(kCoordinateSystemObject));
}

TContrastControl *TControl3DCollection::GetContrastControl() const
{
    return dynamic_cast<TContrastControl *>(FindByType(kContrastControlObject));
}

TDentalCoordinate *TControl3DCollection::GetDentalCoordinate() const
{
    return dynamic_cast<TDentalCoordinate *>(FindByType(kDentalCoordinateObject));
}

TExportCrossIndicator *TControl3DCollection::GetExportCrossIndicator() const
{
    return dynamic_cast<TExportCrossIndicator *>(FindByType(kExportCrossIndicatorObject));
}

double TControl3DCollection::GetDentalCoordinateValue() const
{
    TDentalCoordinate *dental = GetDentalCoordinate();
    return dental ? std::trunc(RadToDeg(dental->GetImplantLayoutAngle())) : 0.0;
}
