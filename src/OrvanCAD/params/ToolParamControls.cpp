#include "OrvanCAD/params/ToolParamControls.h"

#include "OrvanCAD/params/ParameterMethodList.h"
#include "OrvanCAD/params/TToolButton.h"
#include "OrvanCAD/params/TToolCombobox.h"
#include "OrvanCAD/params/TToolImage.h"
#include "OrvanCAD/params/TToolLabel.h"
#include "OrvanCAD/params/TToolSwitcher.h"

#include <algorithm>

std::vector<xToolParamControl> CreateToolParamControls(QObject *params, QWidget *parent)
{
    std::vector<xToolParamControl> controls;
    for (const xToolParameterEntry &entry : FindToolParameters(params)) {
        const QString &p = entry.name;
        switch (entry.marker) {
        case xToolParameterMarker::Button: {
            auto *c = new TToolButton(params, p, BindButtonParameter(params, p), parent);
            controls.push_back({p, c->GetOrder(), c});
            break;
        }
        case xToolParameterMarker::Selection: {
            auto *c = new TToolCombobox(params, p, BindSelectionParameter(params, p), parent);
            controls.push_back({p, c->GetOrder(), c});
            break;
        }
        case xToolParameterMarker::Text: {
            auto *c = new TToolLabel(params, p, BindTextParameter(params, p), parent);
            controls.push_back({p, c->GetOrder(), c});
            break;
        }
        case xToolParameterMarker::Path: {
            auto *c = new TToolImage(params, p, BindPathParameter(params, p), parent);
            controls.push_back({p, c->GetOrder(), c});
            break;
        }
        case xToolParameterMarker::Value: {
            const ParameterMethodList list = BindValueParameter(params, p);
            if (entry.valueType == "bool" && list.size() == kCheckboxMethodCount) {
                auto *c = new TToolSwitcher(params, p, list, parent);
                controls.push_back({p, c->GetOrder(), c});
            }
            break;
        }
        }
    }
    std::stable_sort(controls.begin(), controls.end(),
                     [](const xToolParamControl &a, const xToolParamControl &b) { return a.order < b.order; });
    return controls;
}
