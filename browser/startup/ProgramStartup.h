// The program's entry: application set-up, user data folder, browser window, command
// line, splash screen and the main event loop.
#pragma once

// Returns the process exit code: 0 after a batch request, else the event loop's result.
int RunPraxolite(int &argc, char **argv);
