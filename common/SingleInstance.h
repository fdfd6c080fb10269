// One running program per user: a lock file in the user data folder.
//
// The lock file records the holder's process id; a lock whose holder has died (a crash, a
// kill) is taken over, so a crash never blocks later starts. The lock is held until the
// process ends. GUI thread (start-up) only.
#pragma once

#include <QString>

// Takes the lock "<folder>praxolite.lock" for this process (creating the folder); true when
// this process holds it now or already held it, false when another live process does.
bool AcquireSingleInstanceLock(const QString &folder);

// Releases the lock this process holds (tests; the program keeps it until it ends).
void ReleaseSingleInstanceLock();
