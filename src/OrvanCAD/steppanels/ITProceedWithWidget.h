// ITProceedWithWidget: a step panel that offers "Proceed with" choices at the end of its
// step. The side-tab step bar hands it the clicked next button as the anchor of its
// choices instead of stepping on by itself.
#pragma once

class QWidget;

class ITProceedWithWidget
{
public:
    virtual ~ITProceedWithWidget() = default;
    // Opens the choices anchored at the widget and starts the chosen continuation.
    virtual void ShowProceedWith(QWidget *anchor) = 0;
};
