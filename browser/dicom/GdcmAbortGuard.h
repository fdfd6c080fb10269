// Runs a GDCM call so that a failed assertion or one of the faults below inside GDCM ends
// the call instead of the program.
//
// Debian builds GDCM with its assertions on, and some damaged or merely unusual files
// reach one (an absent Number of Frames next to a Frame Increment Pointer, a tag cut off
// at the end of the file); a damaged RLE header makes its decoder divide by zero, a JPEG
// stream of an unknown precision makes it dereference a null pointer. While a guarded
// call runs, a SIGABRT, a SIGFPE or a SIGSEGV at an address in the first 64 KiB (where
// nothing is ever mapped) raised on the same thread jumps back to the guard, which
// returns false; the objects of the abandoned call leak. Every other such signal goes on
// to the handler that was installed before (or the default one), so crash reporting is
// unaffected. The handlers are installed while at least one guarded call runs.
// Thread-safe.
#pragma once

#include <functional>

// True when call ran to its end; false when GDCM aborted inside it or it threw.
bool RunGuardingGdcmAborts(const std::function<void()> &call);
