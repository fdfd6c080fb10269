// InvokeInMainThread: runs work on the thread of the application object (the GUI thread).
// Called on the GUI thread, the work runs before the call returns; called on any other
// thread, it is posted to the GUI thread's event queue and runs there later, in posting
// order with the other work posted from that thread. The work must carry copies of what it
// needs and must not throw. Without an application object the work is dropped. Safe to call
// from any thread.
#pragma once

#include <functional>

void InvokeInMainThread(std::function<void()> work);
