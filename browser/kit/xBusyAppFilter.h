// xBusyAppFilter: while installed on the application object, drops the user's presses,
// double clicks, moves, keys, enter, drag and hover events to every object, so that input
// given to the program during a long synchronous call (one that runs its own windows) is
// not acted on afterwards. Releases, leave, wheel, paint, timer and resize events pass.
// Construct on the stack, install, make the call, remove. GUI thread only.
#pragma once

#include <QObject>

class xBusyAppFilter : public QObject
{
public:
    xBusyAppFilter() = default;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
