// The lock of the process-wide "options.ini" settings object. Every reader and writer of
// common/Settings.h takes it for its own call, so single reads and writes may come from
// worker threads (CAD jobs read their settings there). A caller that must check, seed
// and read a key as one step holds the lock around the three calls; it is recursive, so
// the calls inside take it again without blocking.
#pragma once

#include <mutex>

std::unique_lock<std::recursive_mutex> LockSettings();
