// The outcome of extracting an archive with the external archiver; travels through queued
// signals (registered as "ZipResult").
#pragma once

#include <QMetaType>

enum ZipResult : int {
    ZipDone = 0,
    ZipToolMissing = 1, // no archiver program
    ZipToolFailed = 2,  // the archiver reported an error
};

Q_DECLARE_METATYPE(ZipResult)
