// xvtkOutputWindow: the viewer's sink for VTK's error and warning texts.
//
// Mode 0 (the normal state) logs errors to the application log and drops warnings.
// Mode 1 is set while volume mappers are made and rendered: an error that arrives while
// the rendering engine is proving its GPU mapper (failure flag -1) marks the GPU path as
// failed, so that the volume falls back to the processor path.
// Mode 2 is set while a volume filter runs: an error is shown to the user as
// "Visualization error - call support" with VTK's text and remembered, so that the
// filter's caller turns it into an exception once VTK has returned (an exception thrown
// from inside VTK's own, possibly multi-threaded, execution would not unwind safely).
// The mode is process-wide. GUI thread only.
#pragma once

#include <vtkOutputWindow.h>

class xvtkOutputWindow : public vtkOutputWindow
{
public:
    static xvtkOutputWindow *New();
    vtkTypeMacro(xvtkOutputWindow, vtkOutputWindow);

    // Makes the sink VTK's output window (once per process).
    static void Install();

    static int GetErrorMode();
    static void SetErrorMode(int mode);
    // True when an error arrived in mode 2 since the mode was last set; clears the mark.
    static bool TakeErrorMark();

    void DisplayErrorText(const char *text) override;
    void DisplayWarningText(const char *text) override;
    void DisplayGenericWarningText(const char *text) override;
    void DisplayText(const char *text) override;

protected:
    xvtkOutputWindow() = default;
};

// Sets mode 2 for its lifetime and back to 0 afterwards.
class xvtkErrorModeGuard
{
public:
    xvtkErrorModeGuard();
    ~xvtkErrorModeGuard();
    // Throws std::runtime_error("Memory error") when VTK reported an error meanwhile.
    void ThrowIfFailed();
};
