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
