// The planning viewer's entry table: the C signatures of the functions that the viewer
// library ("libOrvanView.so") exports and the browser resolves by name at run time.
//
// The browser never links the viewer: it includes this header for the signatures only
// and looks every entry up with QLibrary (TDllLoader). Header only, no state.
#pragma once

#include <cstdint>

namespace ruz {
class Client;
}

extern "C" {
// Called by the viewer once it no longer needs the loader's voxels (argument 0) and by
// the browser after the viewer has closed (argument 1).
typedef void (*TViewerCompletionCallback)(int);
// Receives a viewer message (see ViewerHandOverText.h); returns 1.
typedef int (*TViewerMessageCallback)(const char *message);

typedef int (*TxCreate)(int16_t *voxels, int *dims, double *spacing, double *orientation, double *slicePositions,
                        int windowLevel, int windowWidth, TViewerCompletionCallback completion, int flags,
                        ruz::Client *client);
typedef int (*TxExec)();
typedef int (*TxClose)();
typedef int (*TxShowMaximized)();
// Six UTF-16 texts, zero-terminated: patient block, series block, project folder,
// study lines, project file, project source text.
typedef int (*TxSetStudy)(const char16_t *patientBlock, const char16_t *seriesBlock, const char16_t *projectFolder,
                          const char16_t *studyLines, const char16_t *projectFile, const char16_t *projectSource);
typedef int (*TxNoOp)();
typedef unsigned long long (*TxGetWindowId)();
typedef int (*TxSetPointer)(void *pointer);
typedef int (*TxSetMessageCallback)(TViewerMessageCallback callback);
typedef int (*TxShowSTLLibrary)(ruz::Client *client);
typedef int (*TxRenderSTLPreview)(const char *stlPath, const char *imagePath, int width, int height);
}

// Viewer flag bits (the flags word of xCreate).
namespace viewer_flags {
constexpr int kCDMode = 1;      // the viewer's data folder is the installation folder
constexpr int kDoubleScan = 16; // a double-scan study
constexpr int kReadOnly = 128;  // a cloud project that may not be changed
} // namespace viewer_flags

// Base name of the viewer library; QLibrary adds the platform's prefix and suffix.
#define ORVANVIEW_LIBRARY_NAME "OrvanView"
