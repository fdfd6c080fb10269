// Process-wide batch-mode flags, set while a command-line batch request runs.
#pragma once

// While set, the styled dialogs place themselves in the middle of the primary screen,
// 100 pixels above centre (there is no window to centre them on). The viewer hand-over
// clears it.
extern bool g_batchMode;
// Set together with g_batchMode and never cleared by the hand-over.
extern bool g_batchModeSticky;
