#include "OrvanCAD/core/xWidget.h"

#include "OrvanCAD/core/xInputMode.h"

xWidget::xWidget()
{
    if (xInputMode *input = xInputMode::Get())
        input->xInteractorSource::Add(this);
}

xWidget::~xWidget()
{
    if (xInputMode *input = xInputMode::Get())
        input->xInteractorSource::Remove(this);
}

bool xWidget::OnLeftButtonDown(int, int, int, xViewWidget *)
{
    m_leftPressed = true;
    return false;
}

bool xWidget::OnLeftButtonUp(int, int, int, xViewWidget *)
{
    m_leftPressed = false;
    return false;
}

bool xWidget::OnRightButtonDown(int, int, int, xViewWidget *)
{
    m_rightPressed = true;
    return false;
}

bool xWidget::OnRightButtonUp(int, int, int, xViewWidget *)
{
    m_rightPressed = false;
    return false;
}

bool xWidget::OnMiddleButtonDown(int, int, int, xViewWidget *)
{
    m_middlePressed = true;
    return false;
}

bool xWidget::OnMiddleButtonUp(int, int, int, xViewWidget *)
{
    m_middlePressed = false;
    return false;
}
