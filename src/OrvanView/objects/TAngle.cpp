#include "OrvanView/objects/TAngle.h"

#include <algorithm>
#include <cmath>

TAngle::TAngle()
{
    TAngle::Init();
}

void TAngle::Init()
{
    TItem2D::Init();
    m_objectType = kAngleObject;
    SetMaxPoints(kMaxPoints);
    m_kind = 1;
}

void TAngle::StartCreation()
{
    m_interactionState = 22;
}

double TAngle::GetAngleDegrees() const
{
    if (ShapePointCount() < 3)
        return 0.0;
    const Point &a = ShapePoint(0), &v = ShapePoint(1), &b = ShapePoint(2);
    double u[3], w[3], uu = 0, ww = 0, uw = 0;
    for (int i = 0; i < 3; ++i) {
        u[i] = a[std::size_t(i)] - v[std::size_t(i)];
        w[i] = b[std::size_t(i)] - v[std::size_t(i)];
        uu += u[i] * u[i];
        ww += w[i] * w[i];
        uw += u[i] * w[i];
    }
    if (!(uu > 0) || !(ww > 0))
        return 0.0;
    // The grid is isotropic: an angle in grid units is the angle in millimetres.
    const double c = std::clamp(uw / std::sqrt(uu * ww), -1.0, 1.0);
    return std::acos(c) * 180.0 / 3.141592654;
}

void TAngle::ShowStatusHint(int state)
{
    const char *text = nullptr;
    switch (state) {
    case 0:
        text = "Idle";
        break;
    case 1:
        text = "Moving Point";
        break;
    case 2:
        text = "Click to move angle point";
        break;
    case 3:
        text = "Moving Info";
        break;
    case 4:
        text = "Click to move the Info position";
        break;
    case 11:
        text = "Click to define the Side of the angle.";
        break;
    default:
        return;
    }
    ShowHintText("TAngle", text);
}

void TAngle::FinishCreation()
{
    TItem2D::FinishCreation();
    Q_EMIT angleFinish(m_objectType);
}
