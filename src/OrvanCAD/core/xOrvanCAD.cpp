#include "OrvanCAD/core/xOrvanCAD.h"

#include <QPointer>
#include <QWidget>

namespace {
namespace facade_detail {

struct Context {
    bool active = false;
    int cadType = 0;
    int tool = -1;
    int viewLayout = 0;
    int layoutType = 0;
    QPointer<QWidget> mainWindow;
};

Context g_context;
QPointer<QWidget> g_desktop;
QString g_projectFolder;
QString g_projectName;

} // namespace facade_detail
} // namespace

using namespace facade_detail;

bool xOrvanCAD::IsCADActive()
{
    return g_context.active;
}

int xOrvanCAD::GetCADType()
{
    return g_context.active ? g_context.cadType : 0;
}

void xOrvanCAD::StartCADModule(QWidget *mainWindow, int viewLayout, void *, int cadType)
{
    g_context = Context{};
    g_context.active = true;
    g_context.cadType = cadType;
    g_context.viewLayout = viewLayout;
    g_context.mainWindow = mainWindow;
}

void xOrvanCAD::LeaveCADModule()
{
    g_context = Context{};
}

void xOrvanCAD::StartTool(int tool)
{
    if (g_context.active)
        g_context.tool = tool;
}

int xOrvanCAD::GetActiveTool()
{
    return g_context.tool;
}

void xOrvanCAD::SetViewLayout(int viewLayout)
{
    if (g_context.active)
        g_context.viewLayout = viewLayout;
}

int xOrvanCAD::GetViewLayout()
{
    return g_context.viewLayout;
}

void xOrvanCAD::NotifyLayoutType(int layoutType)
{
    if (g_context.active)
        g_context.layoutType = layoutType;
}

int xOrvanCAD::GetNotifiedLayoutType()
{
    return g_context.layoutType;
}

bool xOrvanCAD::IsPlanningModeAllowed()
{
    return !g_context.active || g_context.cadType != 9;
}

void xOrvanCAD::SetDesktopWidget(QWidget *desktop)
{
    g_desktop = desktop;
}

QWidget *xOrvanCAD::GetDesktopWidget()
{
    return g_desktop.data();
}

void xOrvanCAD::SetProject(const QString &folder, const QString &name)
{
    g_projectFolder = folder;
    g_projectName = name;
}

QString xOrvanCAD::GetProjectFolder()
{
    return g_projectFolder;
}

QString xOrvanCAD::GetProjectName()
{
    return g_projectName;
}

bool xOrvanCAD::CanUndo()
{
    return false;
}

bool xOrvanCAD::CanRedo()
{
    return false;
}

QString xOrvanCAD::GetUndoName()
{
    return QString();
}

QString xOrvanCAD::GetRedoName()
{
    return QString();
}

void xOrvanCAD::Undo()
{}

void xOrvanCAD::Redo()
{}

xOrvanCADModulEventSource &xOrvanCAD::ModuleEvents()
{
    static xOrvanCADModulEventSource source;
    return source;
}
