// Links the browser's tables to the window that holds them: fills the tables' hooks
// (BrowserTableHooks: window state, loader, explorer), the loader's view of the series
// table (the opened series' text) and the viewer's saved-picture handler. Called once the
// window has made its tables. GUI thread only.
#pragma once

class OrvanOpen;

void InstallBrowserTableHooks(OrvanOpen *window);
