// xParamsWidget: a step of a multi-step design tool that only shows a parameter panel: it
// carries a display name and one tool parameter object, reports them as its parameter
// list, puts nothing into the views and lets every event pass (button handlers only keep
// the pressed flags). It owns the parameter object: deleting the widget deletes it, so a
// list obtained earlier must not outlive the widget.
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/core/xWidget.h"

#include <QObject>

#include <memory>

class xParamsWidget : public xWidget
{
public:
    xParamsWidget(const QString &name, std::unique_ptr<QObject> params);
    ~xParamsWidget() override;

    QString GetName() const override { return m_name; }
    // One entry {name, params, not grouped, first layout} when there is a parameter object.
    std::vector<xParamsListEntry> GetParams() const override;
    QObject *GetParamsObject() const { return m_params.get(); }

    void UpdateRenderProperty(xViewWidget *, int) override {}

private:
    QString m_name;
    std::unique_ptr<QObject> m_params;
};
