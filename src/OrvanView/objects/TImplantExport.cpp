// TImplant's centre line and the body handed to the STL export.
#include "OrvanView/objects/TImplant.h"

#include "OrvanView/objects/vtk/TImplantVTK.h"
#include "common/MessageDialogs.h"
#include "common/Settings.h"

#include <QCoreApplication>

#include <vtkActor.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>

#include <cmath>

namespace {
namespace implant_export_detail {

void CarryByActor(vtkActor *actor, const double in[3], double out[3])
{
    const double p[4] = {in[0], in[1], in[2], 1.0};
    double q[4];
    actor->GetMatrix()->MultiplyPoint(p, q);
    for (int i = 0; i < 3; ++i)
        out[i] = q[i];
}

} // namespace implant_export_detail
} // namespace

using namespace implant_export_detail;

void TImplant::GetCenterLine(double start[3], double end[3], int fromTop)
{
    TImplantVTK *model = GetModel();
    if (!model)
        return;
    const bool abutmentShown = m_abutment && m_abutment->IsVisible();
    const double theta = abutmentShown ? m_abutmentInfo.ANGLE * M_PI / 180.0 : 0.0;
    const double h =
        TPolyObjectVTK::ToSceneUnits(ReadIntSetting(QStringLiteral("Implant"), QStringLiteral("Centerline_Height"), 30));
    const double connector = ConnectorHeight();
    double s[3], t[3];
    if (!m_modelFilePath.isEmpty()) {
        // A catalogue model lies along its z axis.
        double b[6] = {0, 0, 0, 0, 0, 0};
        if (vtkPolyData *mesh = model->GetPolyData())
            mesh->GetBounds(b);
        const double cx = (b[0] + b[1]) / 2, cy = (b[2] + b[3]) / 2;
        double base;
        if (fromTop)
            base = b[5];
        else if (abutmentShown)
            base = b[5] + m_abutment->GetLength() - connector -
                   TPolyObjectVTK::ToSceneUnits(m_abutmentInfo.CONNECTION_HEIGHT);
        else
            base = 2 * b[5] - connector;
        s[0] = cx, s[1] = cy, s[2] = base;
        const double tip[3] = {h * std::sin(theta), 0, h * std::cos(theta)};
        // The tip turns with the abutment about the model's z axis.
        const double turn = (360.0 - m_abutmentInfo.ROTATION_Z - 90.0) * M_PI / 180.0;
        t[0] = cx + tip[0] * std::cos(turn) - tip[1] * std::sin(turn);
        t[1] = cy + tip[0] * std::sin(turn) + tip[1] * std::cos(turn);
        t[2] = base + tip[2];
    } else {
        // A custom (parametric) model lies along its y axis.
        double centre[3];
        model->GetModelCentre(centre);
        double y = centre[1] - model->GetLength() / 2;
        if (m_abutment)
            y -= m_abutment->GetLength();
        s[0] = centre[0], s[1] = y, s[2] = centre[2];
        t[0] = centre[0], t[1] = y - h * std::cos(theta), t[2] = centre[2] - h * std::sin(theta);
    }
    CarryByActor(model->GetActor(), s, start);
    CarryByActor(model->GetActor(), t, end);
}

void TImplant::GetCenterlineDirection(double direction[3])
{
    double start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
    GetCenterLine(start, end, 1);
    for (int i = 0; i < 3; ++i)
        direction[i] = end[i] - start[i];
    const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                    direction[2] * direction[2]);
    if (length > 1e-5)
        for (int i = 0; i < 3; ++i)
            direction[i] /= length;
}

TImplantVTK *TImplant::GetSTLExportObject(bool useModel)
{
    TImplantVTK *model = GetModel();
    if (!model) {
        ShowWarning(QCoreApplication::translate("TImplant", "Critical!"),
                    QCoreApplication::translate("TImplant", "Critical error! Please contact technical support. Error: %1")
                        .arg(QStringLiteral("tHandle is NULL in GetSTLExportObject.")));
        return nullptr;
    }
    if (useModel)
        return model;
    if (!m_exportObject) {
        // The implant body as a plain cylinder from the connector down.
        auto body = std::make_unique<TImplantVTK>(nullptr, QString(), m_implantKind == 0, false);
        const double connector = ConnectorHeight();
        body->SetLength(model->GetLength() - connector);
        body->SetRadii(model->GetRadius(0), model->GetRadius(0));
        double axis[3], reference[3], position[3];
        model->GetAxes(axis, reference);
        model->GetPosition(position);
        if (connector > 0)
            for (int i = 0; i < 3; ++i)
                position[i] -= axis[i] * connector / 2;
        body->SetAxes(axis, reference);
        body->SetPosition(position);
        m_exportObject = std::move(body);
    }
    return m_exportObject.get();
}

void TImplant::DeleteSTLExportObject()
{
    m_exportObject.reset();
}
