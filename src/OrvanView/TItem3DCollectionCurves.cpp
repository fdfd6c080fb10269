#include "OrvanView/TItem3DCollection.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/TCPRCurve.h"
#include "OrvanView/objects/TNerve.h"
#include "OrvanView/objects/TThinSlab.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/tools/xActiveTool.h"
#include "OrvanView/views/xViewWidgetCPR.h"
#include "common/MessageDialogs.h"
#include "common/SimpleLogger.h"

#include <QVariant>

#include <memory>

namespace {
namespace collection_curves_detail {

constexpr int kCurveToolMode = 2;
constexpr int kNerveToolMode = 3;
constexpr int kSlabToolMode = 7;

TLayoutManager *Layout()
{
    TMainForm *form = ViewerMainForm();
    return form ? form->layoutManager() : nullptr;
}

TActiveToolManager *Tools()
{
    TMainForm *form = ViewerMainForm();
    return form ? form->toolManager() : nullptr;
}

xViewWidgetBase *ViewOf(TLayoutManager *layout, int viewType)
{
    TPresenterWindow *presenter = layout ? layout->GetPresenterWindow(viewType, true) : nullptr;
    return presenter ? presenter->GetCurrentView() : nullptr;
}

// Hands the object to the tool manager in the mode as the property the tool looks for;
// a tool already in that mode is stopped first.
void StartTool(int mode, const char *property, const TObject3D *object)
{
    TActiveToolManager *tools = Tools();
    if (!tools)
        return;
    if (tools->GetToolMode() == mode)
        tools->SetActiveTool(0, nullptr);
    auto parameters = std::make_unique<QObject>();
    parameters->setProperty(property, QVariant::fromValue(qint64(reinterpret_cast<quintptr>(object))));
    tools->SetActiveTool(mode, &parameters);
}

void RepaintVisiblePresenters()
{
    if (TLayoutManager *layout = Layout())
        layout->UpdateVisiblePresenters();
}

} // namespace collection_curves_detail
} // namespace

using namespace collection_curves_detail;

void TItem3DCollection::SetUniqueName(TObject3D *curve, const QString &base)
{
    QString candidate = base;
    for (int number = 0;;) {
        bool taken = false;
        for (int i = 0; i < GetCount() && !taken; ++i)
            taken = GetItem(i) != curve && GetItem(i)->GetName() == candidate;
        if (!taken)
            break;
        candidate = base + QString::number(++number);
    }
    curve->SetName(candidate);
}

TCPRCurve *TItem3DCollection::MakeCPRCurve(const QString &name, int subtype)
{
    auto *curve = static_cast<TCPRCurve *>(Append(std::make_unique<TCPRCurve>()));
    if (!curve)
        return nullptr;
    SetUniqueName(curve, name);
    curve->SetObjectSubType(subtype);
    return curve;
}

TCPRCurve *TItem3DCollection::CreateCPRCurve(const QString &name)
{
    TCPRCurve *curve = MakeCPRCurve(name, TCPRCurve::kDentalCurve);
    if (!curve)
        return nullptr;
    if (name == QLatin1String("Mandible_CPR"))
        curve->SetMaxillaMandible(-1);
    else if (name == QLatin1String("Maxilla_CPR"))
        curve->SetMaxillaMandible(1);
    else if (name == QLatin1String("Custom") || name == QLatin1String("PathTracker"))
        curve->SetObjectSubType(TCPRCurve::kCustomCurve);
    // The curve is drawn on the axial slice.
    StartCPRCurve(curve, {0});
    return curve;
}

TCPRCurve *TItem3DCollection::CreateAirwayCurve(const QString &name)
{
    TCPRCurve *curve = MakeCPRCurve(name, TCPRCurve::kAirwayCurve);
    if (!curve)
        return nullptr;
    // An airway curve is drawn on a cross-section, coronal or sagittal slice.
    StartCPRCurve(curve, {5, 1, 2});
    return curve;
}

void TItem3DCollection::StartCPRCurve(TCPRCurve *curve, std::initializer_list<int> ownerViews)
{
    TLayoutManager *layout = Layout();
    if (!layout)
        return;
    curve->SetLayoutType(layout->GetLayoutType());
    for (int viewType : ownerViews)
        if (xViewWidgetBase *view = ViewOf(layout, viewType)) {
            curve->TakeOwnerPlane(view);
            break;
        }
    ++m_cprCurveCounter;
    curve->StartCreation();
    curve->AssignOwners();
    if (TPresenterWindow *panoramic = layout->GetPresenterWindow(4, true)) {
        curve->SetPanoramicView(qobject_cast<xViewWidgetCPR *>(panoramic->GetCurrentView()));
        panoramic->update();
        SetCurrentCPRCurve(curve);
    }
}

void TItem3DCollection::SetCurrentCPRCurve(TCPRCurve *curve)
{
    for (int i = 0; i < GetCount(); ++i) {
        auto *other = dynamic_cast<TCPRCurve *>(GetItem(i));
        if (!other)
            continue;
        if (other == curve) {
            other->SetVisible(1);
        } else {
            other->SetVisible(0);
            other->SetEnabled(0);
        }
    }
    if (!curve)
        return;
    TLayoutManager *layout = Layout();
    auto *panoramic = qobject_cast<xViewWidgetCPR *>(ViewOf(layout, 4));
    if (panoramic)
        curve->SetPanoramicView(panoramic);
    curve->CalculateCPR(0);
    curve->UpdateCopies();
    if (panoramic && curve->GetCurveSource() && curve->ShapePointCount() > 1)
        panoramic->SetCurveSource(curve->GetCurveSource(), false);
    if (curve->GetObjectSubType() == TCPRCurve::kDentalCurve)
        if (xViewWidgetBase *axial = ViewOf(layout, 0))
            curve->ApplyOwnerPlane(axial);
}

void TItem3DCollection::SwitchCPRCurve(int subtype)
{
    auto *active = dynamic_cast<TCPRCurve *>(GetCPRCurve());
    if (active && active->GetObjectSubType() == subtype)
        return;
    for (int i = 0; i < GetCount(); ++i) {
        auto *curve = dynamic_cast<TCPRCurve *>(GetItem(i));
        if (curve && !curve->IsDeleted() && curve->GetObjectSubType() == subtype) {
            SetCurrentCPRCurve(curve);
            return;
        }
    }
}

void TItem3DCollection::HideCPRCurves()
{
    for (int i = 0; i < GetCount(); ++i)
        if (auto *curve = dynamic_cast<TCPRCurve *>(GetItem(i)))
            curve->SetVisible(0);
}

int TItem3DCollection::IsCPRCurveMaxilla() const
{
    auto *active = dynamic_cast<TCPRCurve *>(GetCPRCurve());
    return active && active->GetMaxillaMandible() == 1 ? 1 : 0;
}

TNerve *TItem3DCollection::GetCurrentNerve() const
{
    auto *current = dynamic_cast<TNerve *>(GetCurrent());
    return current && !current->IsDeleted() ? current : nullptr;
}

void TItem3DCollection::SetMode(int mode)
{
    TObject3DCollection::SetMode(mode);
    if (mode == 5) {
        StartTool(kCurveToolMode, "Curve", GetCPRCurve());
        // The presenters show the finish button while the curve is drawn.
        if (TLayoutManager *layout = Layout())
            for (TPresenterWindow *presenter : layout->GetPresenters())
                presenter->UpdateCurveFinishToolbar();
    } else if (mode == 6) {
        TNerve *nerve = GetCurrentNerve();
        if (!nerve)
            ShowExceptionMessage(QStringLiteral("TItem3DCollection::SetMode: GetCurrentNerve() == NULL"));
        StartTool(kNerveToolMode, "Curve", nerve);
    } else if (TActiveToolManager *tools = Tools()) {
        tools->SetActiveTool(0, nullptr);
    }
}

// ------------------------------------------------------------------ thin slabs

TThinSlab *TItem3DCollection::SwitchOnSlab(int subtype, TPresenterWindow *presenter, const double *point)
{
    auto *slab = dynamic_cast<TThinSlab *>(AddObject(kThinSlabObject, subtype));
    if (!slab)
        return nullptr;
    if (TLayoutManager *layout = Layout())
        slab->SetLayoutType(layout->GetLayoutType());
    slab->AssignOwners();
    slab->PlaceThinSlab(presenter, point);
    slab->SetEnabled(1);
    return slab;
}

void TItem3DCollection::SwitchOffSlabs(std::initializer_list<int> subtypes)
{
    TActiveToolManager *tools = Tools();
    if (tools && tools->GetToolMode() == kSlabToolMode)
        tools->SetActiveTool(0, nullptr);
    for (int subtype : subtypes)
        if (TObject3D *slab = FindByTypeAndSubType(kThinSlabObject, subtype))
            slab->SetEnabled(0);
}

void TItem3DCollection::SwitchCPRThinSlab(int on)
{
    if (!on) {
        SwitchOffSlabs({34});
        return;
    }
    TLayoutManager *layout = Layout();
    TThinSlab *slab = SwitchOnSlab(34, layout ? layout->GetPresenterWindow(4, true) : nullptr, nullptr);
    if (slab)
        StartTool(kSlabToolMode, "Thinslab", slab);
    RepaintVisiblePresenters();
}

void TItem3DCollection::Switch3DThinSlab(int on)
{
    if (!on) {
        SwitchOffSlabs({0});
        return;
    }
    TLayoutManager *layout = Layout();
    double origin[3] = {0, 0, 0};
    const double *point = nullptr;
    if (xViewWidgetBase *axial = ViewOf(layout, 0)) {
        axial->GetOrigin(origin);
        point = origin;
    }
    TThinSlab *slab = SwitchOnSlab(0, layout ? layout->GetPresenterWindow(3, true) : nullptr, point);
    if (slab)
        StartTool(kSlabToolMode, "Thinslab", slab);
    else
        LogLine(QStringLiteral("Error TAdvancedToolsWizard::switchEndoscopy Fly camera not created"));
    RepaintVisiblePresenters();
}

void TItem3DCollection::Switch2DThinSlabs(int on, int secondViewType)
{
    if (!on) {
        SwitchOffSlabs({0, 28});
        ClearCurrent();
        return;
    }
    TLayoutManager *layout = Layout();
    TThinSlab *first = SwitchOnSlab(0, layout ? layout->GetPresenterWindow(0, true) : nullptr, nullptr);
    SwitchOnSlab(28, layout ? layout->GetPresenterWindow(secondViewType, true) : nullptr, nullptr);
    if (first)
        StartTool(kSlabToolMode, "Thinslab", first);
    RepaintVisiblePresenters();
}
