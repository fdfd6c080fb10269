// The viewer's side of the seam with the browser: the exported entry functions (looked up
// by name, signatures in OrvanViewApi.h) and the process-wide state they keep.
//
// xCreate builds the main form on a volume, xSetStudy gives it the study texts, xExec runs
// it until it is closed and deletes it, xClose closes it. GUI thread only; one main form
// at a time.
#pragma once

#include "OrvanView/OrvanViewApi.h"

#include <QString>

class TMainForm;

extern "C" {
Q_DECL_EXPORT int xCreate(int16_t *voxels, int *dims, double *spacing, double *orientation, double *slicePositions,
                          int windowLevel, int windowWidth, TViewerCompletionCallback completion, int flags,
                          ruz::Client *client);
Q_DECL_EXPORT int xExec();
Q_DECL_EXPORT int xClose();
Q_DECL_EXPORT int xShowMaximized();
Q_DECL_EXPORT int xSetStudy(const char16_t *patientBlock, const char16_t *seriesBlock, const char16_t *projectFolder,
                            const char16_t *studyLines, const char16_t *projectFile, const char16_t *projectSource);
Q_DECL_EXPORT int xNoOp();
Q_DECL_EXPORT unsigned long long xGetWindowId();
Q_DECL_EXPORT int xSetSpareCallback1(void *pointer);
Q_DECL_EXPORT int xSetSpareCallback2(void *pointer);
Q_DECL_EXPORT int xSetMessageCallback(TViewerMessageCallback callback);
Q_DECL_EXPORT int xShowSTLLibrary(ruz::Client *client);
// Renders an STL file off screen into a width x height picture (format from the image
// path's suffix); 1 when the picture was written, else 0. Needs an X display.
Q_DECL_EXPORT int xRenderSTLPreview(const char *stlPath, const char *imagePath, int width, int height);
}

// The main form of the running viewer, or null.
TMainForm *ViewerMainForm();
TViewerMessageCallback ViewerMessageCallback();
TViewerCompletionCallback ViewerCompletionCallback();
// Where "languages.ini" is read: the user data folder, or the installation folder in CD mode.
QString ViewerDataFolder();
// 1 a volume, 2 the one-voxel placeholder of a file opened without a volume.
int ViewerVolumeKind();
// Sets the kind as setting a study does (a workspace built for a data set of that kind).
void SetViewerVolumeKind(int kind);
