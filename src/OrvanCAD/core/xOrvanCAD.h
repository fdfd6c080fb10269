// xOrvanCAD: the CAD module's facade as the planning workspace sees it: whether a CAD
// document is active and of which CAD type, entering and leaving the module, its tool,
// view layout and layout-type notices, its undo history and the listeners of its module
// events.
//
// The module keeps one CAD context at a time. Entering it records the main window, the
// view layout and the CAD type; leaving deletes the context. The undo history of a
// context is the document's (empty until the design steps add operations to it). All
// static; GUI thread only.
#pragma once

#include "OrvanCAD/core/xEventInterfaces.h"

#include <QString>

class QWidget;

class xOrvanCAD
{
public:
    static bool IsCADActive();
    // CAD type of the active context (1 surgical guide, 2 tray, 3 reconstruction, 4 bone
    // segmentation, 5 tooth segmentation, 6 edit STL, 7 model, 9 edit STL only, 10 crown
    // segmentation, 12 segmentation tools); 0 without one.
    static int GetCADType();
    static void StartCADModule(QWidget *mainWindow, int viewLayout, void *volume, int cadType);
    static void LeaveCADModule();
    static void StartTool(int tool);
    static int GetActiveTool();
    static void SetViewLayout(int viewLayout);
    static int GetViewLayout();
    static void NotifyLayoutType(int layoutType);
    static int GetNotifiedLayoutType();
    // Planning mode may be entered from the active context (always outside one).
    static bool IsPlanningModeAllowed();

    static void SetDesktopWidget(QWidget *desktop);
    static QWidget *GetDesktopWidget();
    static void SetProject(const QString &folder, const QString &name);
    static QString GetProjectFolder();
    static QString GetProjectName();

    // The active context's undo history (nothing to undo without a context).
    static bool CanUndo();
    static bool CanRedo();
    static QString GetUndoName();
    static QString GetRedoName();
    static void Undo();
    static void Redo();

    // Listeners of the module events (the planning main window).
    static xOrvanCADModulEventSource &ModuleEvents();
};
