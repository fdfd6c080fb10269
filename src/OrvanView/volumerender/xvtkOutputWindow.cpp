#include "OrvanView/volumerender/xvtkOutputWindow.h"

#include "OrvanView/volumerender/T3DEngine.h"
#include "common/MessageDialogs.h"
#include "common/SimpleLogger.h"

#include <vtkNew.h>
#include <vtkObjectFactory.h>

#include <stdexcept>

vtkStandardNewMacro(xvtkOutputWindow);

namespace {
namespace output_window_detail {
int g_errorMode = 0;
bool g_errorMark = false;
bool g_installed = false;
} // namespace output_window_detail
} // namespace

using namespace output_window_detail;

void xvtkOutputWindow::Install()
{
    if (g_installed)
        return;
    g_installed = true;
    vtkNew<xvtkOutputWindow> sink;
    vtkOutputWindow::SetInstance(sink);
}

int xvtkOutputWindow::GetErrorMode()
{
    return g_errorMode;
}

void xvtkOutputWindow::SetErrorMode(int mode)
{
    g_errorMode = mode;
    g_errorMark = false;
}

bool xvtkOutputWindow::TakeErrorMark()
{
    const bool mark = g_errorMark;
    g_errorMark = false;
    return mark;
}

void xvtkOutputWindow::DisplayErrorText(const char *text)
{
    LogLine(QStringLiteral("VTK error: ") + QString::fromLocal8Bit(text));
    if (g_errorMode == 1)
        if (T3DEngine *engine = T3DEngine::Instance(); engine && engine->GetGPUFailure() == -1)
            engine->SetGPUFailure(1);
    if (g_errorMode == 2 && !g_errorMark) {
        g_errorMark = true;
        ShowExceptionMessage(QStringLiteral("Visualization error - call support\n") + QString::fromLocal8Bit(text));
    }
}

void xvtkOutputWindow::DisplayWarningText(const char *)
{}

void xvtkOutputWindow::DisplayGenericWarningText(const char *)
{}

void xvtkOutputWindow::DisplayText(const char *)
{}

xvtkErrorModeGuard::xvtkErrorModeGuard()
{
    xvtkOutputWindow::SetErrorMode(2);
}

xvtkErrorModeGuard::~xvtkErrorModeGuard()
{
    xvtkOutputWindow::SetErrorMode(0);
}

void xvtkErrorModeGuard::ThrowIfFailed()
{
    if (xvtkOutputWindow::TakeErrorMark())
        throw std::runtime_error("Memory error");
}
