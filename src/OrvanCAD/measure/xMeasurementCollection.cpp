#include "OrvanCAD/measure/xMeasurementCollection.h"

#include "OrvanCAD/core/TCADObjectType.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xObject.h"
#include "OrvanCAD/core/xToolTable.h"
#include "OrvanCAD/measure/xMeasurementWidget.h"

namespace {
namespace measurement_collection_detail {

// Enters the factory when the library is loaded.
const bool g_registered = [] {
    xMeasurementCollection::Register();
    return true;
}();

} // namespace measurement_collection_detail
} // namespace

xMeasurementCollection::xMeasurementCollection() = default;

xMeasurementCollection::~xMeasurementCollection()
{
    Clear();
}

void xMeasurementCollection::Register()
{
    xToolTable::RegisterFactory(ToolCollection,
                                [](const xToolArguments &) { return std::make_unique<xMeasurementCollection>(); });
}

void xMeasurementCollection::Clear()
{
    // Newest first, so that the props leave the views in the reverse order of their entry.
    while (!m_widgets.empty())
        m_widgets.pop_back();
}

void xMeasurementCollection::DropLast()
{
    if (!m_widgets.empty())
        m_widgets.pop_back();
}

void xMeasurementCollection::AddTool(int command, xObject *argument)
{
    m_lastCommand = command;
    if (command == 1) {
        for (const auto &widget : m_widgets)
            if (!widget->IsComplete())
                return;
        m_widgets.push_back(std::make_unique<xMeasurementWidget>(argument));
    } else if (command >= 2 && command <= 4) {
        Clear();
    } else if (command == 5) {
        if (!m_widgets.empty())
            m_widgets.back()->Finish();
    }
}

template <class Call> bool xMeasurementCollection::ToAll(Call call)
{
    bool consumed = false;
    for (const auto &widget : m_widgets)
        consumed = call(*widget) || consumed;
    return consumed;
}

void xMeasurementCollection::UpdateViews()
{
    if (xDocumentState *state = xDocumentState::Get())
        state->UpdateViews(false, nullptr);
}

bool xMeasurementCollection::OnMouseMove(int x, int y, int modifiers, xViewWidget *view)
{
    return ToAll([&](xMeasurementWidget &widget) { return widget.OnMouseMove(x, y, modifiers, view); });
}

bool xMeasurementCollection::OnLeftButtonDown(int x, int y, int modifiers, xViewWidget *view)
{
    m_leftPressed = true;
    for (const auto &widget : m_widgets)
        if (widget->OnLeftButtonDown(x, y, modifiers, view))
            return true;
    return false;
}

bool xMeasurementCollection::OnLeftButtonUp(int x, int y, int modifiers, xViewWidget *view)
{
    m_leftPressed = false;
    return ToAll([&](xMeasurementWidget &widget) { return widget.OnLeftButtonUp(x, y, modifiers, view); });
}

bool xMeasurementCollection::OnRightButtonDown(int x, int y, int modifiers, xViewWidget *view)
{
    m_rightPressed = true;
    return ToAll([&](xMeasurementWidget &widget) { return widget.OnRightButtonDown(x, y, modifiers, view); });
}

bool xMeasurementCollection::OnRightButtonUp(int x, int y, int modifiers, xViewWidget *view)
{
    m_rightPressed = false;
    return ToAll([&](xMeasurementWidget &widget) { return widget.OnRightButtonUp(x, y, modifiers, view); });
}

bool xMeasurementCollection::OnMiddleButtonDown(int x, int y, int modifiers, xViewWidget *view)
{
    m_middlePressed = true;
    return ToAll([&](xMeasurementWidget &widget) { return widget.OnMiddleButtonDown(x, y, modifiers, view); });
}

bool xMeasurementCollection::OnMiddleButtonUp(int x, int y, int modifiers, xViewWidget *view)
{
    m_middlePressed = false;
    return ToAll([&](xMeasurementWidget &widget) { return widget.OnMiddleButtonUp(x, y, modifiers, view); });
}

bool xMeasurementCollection::OnMouseWheel(int step, int modifiers, xViewWidget *view)
{
    return ToAll([&](xMeasurementWidget &widget) { return widget.OnMouseWheel(step, modifiers, view); });
}

bool xMeasurementCollection::OnKeyPress(const QString &keyText)
{
    const QString key = keyText.toLower();
    if (key == QLatin1String("return")) {
        if (!m_widgets.empty()) {
            xMeasurementWidget *last = m_widgets.back().get();
            if (last->GetType() == CADMeasurePolyline)
                last->Finish();
            else if (!last->IsComplete())
                DropLast(); // a finished measurement is kept
        }
        xObject empty;
        AddTool(1, &empty);
        UpdateViews();
        return true;
    }
    if (key == QLatin1String("escape")) {
        DropLast();
        xObject polyline({{QStringLiteral("Type"), QVariant(int(CADMeasurePolyline))}});
        AddTool(1, &polyline);
        UpdateViews();
        return true;
    }
    if (key == QLatin1String("delete")) {
        Clear();
        xObject empty;
        AddTool(1, &empty);
        UpdateViews();
        return true;
    }
    return ToAll([&](xMeasurementWidget &widget) { return widget.OnKeyPress(keyText); });
}

bool xMeasurementCollection::OnKeyRelease(const QString &keyText)
{
    return ToAll([&](xMeasurementWidget &widget) { return widget.OnKeyRelease(keyText); });
}

void xMeasurementCollection::UpdateRenderProperty(xViewWidget *view, int renderMode)
{
    for (const auto &widget : m_widgets)
        widget->UpdateRenderProperty(view, renderMode);
}
