// The browser's two callbacks that the viewer calls back through the entry table.
#pragma once

#include <QString>

// Files the picture or file of a viewer message ("study key,folder,file", fields escaped
// as in ViewerHandOverText.h). For a command-line load the file is copied into the folder
// under its own name prefixed with the smallest free number (0, 1, 2, ...); otherwise it
// is handed to the study's saved images. A null text or one with fewer than three fields
// does nothing. Returns 1.
int HandleViewerMessage(const char *message);

// Frees the loader's current volume stream and empties its slot; safe to call twice.
void ReleaseLoaderVolume(int);

// Where a normal (not command-line) viewer message's file goes: the study's saved images.
// Set by the part of the browser that keeps them; unset, the message is logged only.
using TSavedImageHandler = void (*)(const QString &file, const QString &studyKey);
void SetSavedImageHandler(TSavedImageHandler handler);
