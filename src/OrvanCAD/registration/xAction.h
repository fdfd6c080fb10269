// xAction: a menu action that runs a stored function when triggered, so that a context
// menu can attach a lambda to each entry. Callback receives the action and the checked
// state; an empty Callback makes a trigger do nothing. The connection lives as long as
// the action (it is the connection's context), so destroying the action, directly or
// with its parent menu, ends it together with the callback.
//
// Thread safety: a QObject of the GUI thread.
#pragma once

#include <QAction>

#include <functional>

class xAction : public QAction
{
public:
    xAction(const QString &text, QObject *parent);
    ~xAction() override;

    std::function<void(xAction *, bool)> Callback;
};
