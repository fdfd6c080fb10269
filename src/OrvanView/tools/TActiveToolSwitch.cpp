// The tool switch of TActiveToolManager and the lookup of a tool's target object.
#include "OrvanView/tools/xActiveTool.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/collections/TItem2DCollection.h"
#include "OrvanView/objects/TCurve3D.h"
#include "OrvanView/objects/TFlyCamera.h"
#include "OrvanView/objects/TThinSlab.h"
#include "OrvanView/tools/xCurveTool.h"
#include "OrvanView/tools/xFlyCameraTool.h"
#include "OrvanView/tools/xImplantPinSelectionTool.h"
#include "OrvanView/tools/xMatchingTool.h"
#include "OrvanView/tools/xObjectTools.h"
#include "OrvanView/tools/xThinslabTool.h"

#include <QObject>
#include <QVariant>

TObject3D *ToolTarget(const QObject *parameters, const char *property)
{
    if (!parameters)
        return nullptr;
    const QVariant value = parameters->property(property);
    const qint64 address = value.isValid() ? value.toLongLong() : 0;
    if (address == 0)
        return nullptr;
    // Only an object the main window holds: a stale or foreign address is ignored.
    TMainForm *form = ViewerMainForm();
    TItem3DCollection *items = form ? form->items3D() : nullptr;
    if (!items)
        return nullptr;
    for (int i = 0; i < items->GetCount(); ++i)
        if (reinterpret_cast<qint64>(items->GetItem(i)) == address)
            return items->GetItem(i);
    // The sculpting polygon is a 2D item.
    if (TItem2DCollection *items2D = form->items2D())
        for (int i = 0; i < items2D->GetCount(); ++i)
            if (reinterpret_cast<qint64>(items2D->GetItem(i)) == address)
                return items2D->GetItem(i);
    return nullptr;
}

bool TActiveToolManager::SetActiveTool(int mode, std::unique_ptr<QObject> *holder)
{
    if (mode == m_toolMode)
        return false;
    const int before = m_toolMode;
    m_toolMode = mode;
    m_places[kModePlace].reset();
    QObject *parameters = holder ? holder->get() : nullptr;
    std::unique_ptr<xActiveTool> tool;
    switch (mode) {
    case 1: tool = std::make_unique<xImplantPinSelectionTool>(); break;
    case 2:
    case 3:
        if (auto *curve = dynamic_cast<TCurve3D *>(ToolTarget(parameters, "Curve")))
            tool = std::make_unique<xCurveTool>(curve);
        else
            m_toolMode = 0;
        break;
    case 5:
        if (xActiveTool *measurements = GetMeasurementsTool())
            measurements->DoCommand(1, parameters);
        break;
    case 6:
        if (auto *camera = dynamic_cast<TFlyCamera *>(ToolTarget(parameters, "FlyCamera")))
            tool = std::make_unique<xFlyCameraTool>(camera);
        break;
    case 7:
        if (auto *slab = dynamic_cast<TThinSlab *>(ToolTarget(parameters, "Thinslab")))
            tool = std::make_unique<xThinslabTool>(slab);
        break;
    case 8:
        if (TObject3D *object = ToolTarget(parameters, "Object3D"))
            tool = std::make_unique<xSculptingTool>(object);
        else
            m_toolMode = 0;
        break;
    case 9:
        // The carrier's address is taken only when it names a live object of the 3D
        // collection; a carrier without the property builds a tool without an object.
        if (xMatchingTool::HasObject3DProperty(parameters))
            tool = std::make_unique<xMatchingTool>(parameters);
        else
            m_toolMode = 0;
        break;
    default: break;
    }
    if (tool)
        m_places[kModePlace] = std::move(tool);
    return m_toolMode != before && m_toolMode == mode;
}
