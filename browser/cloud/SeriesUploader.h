// Sending a DICOM series folder to the study's cloud project: the folder is packed into a
// temporary "series_<key>_XXXXXX.zip", then the study's cloud project is created and, unless
// the service refuses more patients (code 20), the archive is uploaded as
// "series_<key>.zip" (type "document"). The archive is removed once its upload has answered,
// was cancelled before it started, or the patient limit stopped it. Messages for the user
// are posted to the GUI thread. Start on the GUI thread; the steps after it run on the
// cloud client's completion thread.
#pragma once

#include "browser/database/TStudy.h"
#include "cloud/CloudClient.h"

#include <QString>

#include <functional>

// The name the series' archive has in the cloud project.
QString SeriesArchiveName(const QString &seriesKey);

// Packs the series folder into a temporary "<temp>/series_<key>_XXXXXX.zip" (a fresh name on
// every call); the archive, or empty when the folder is missing or packing failed (then no
// partial archive is left).
QString PackSeriesFolder(const QString &seriesKey, const QString &seriesFolder);

struct TSeriesUploadResult {
    bool started = false;  // false: packing failed, nothing was sent
    QString archivePath;   // the temporary archive
    QString remoteName;    // "series_<key>.zip"
};

// Packs and starts the upload; uploaded (may be null) gets the upload's final event on the
// completion thread.
TSeriesUploadResult StartSeriesUpload(ruz::Client *client, const TStudy &study, const QString &seriesKey,
                                      const QString &seriesFolder,
                                      std::function<void(const ruz::ClientEvent &)> uploaded = nullptr);
