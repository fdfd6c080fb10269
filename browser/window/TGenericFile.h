// Records of the file tables: one file of a study (local, remote or both) with its cloud
// state, and one file of a study as offered for a cloud transfer. Plain value records.
#pragma once

#include <QMetaType>
#include <QString>

struct TRemoteFileInfo {
    unsigned char downloaded = 0;
    unsigned char downloading = 0;
    unsigned char uploading = 0;
    unsigned char onCloud = 0;
    unsigned char localChanges = 0;
    unsigned char mine = 0;
    unsigned char removeLocked = 0;
    unsigned char uploadedByMe = 0;
    unsigned char showAsUploaded = 0;
    float progress = 0.0f;
};

class TGenericFile
{
public:
    QString name; // file name (the remote name for cloud entries)
    bool remote = false;
    QString path; // local file, or the cached copy of a cloud entry
    QString previewPath;
    QString study;
    TRemoteFileInfo remoteInfo;
    QString localPath; // the same-named local file of a merged cloud entry

    // Records compare by name alone.
    bool operator==(const TGenericFile &other) const { return name == other.name; }
};

// The status text of a file row, by the first matching rule.
QString RemoteFileStatusText(const TRemoteFileInfo &info);

class TStudyFile
{
public:
    QString path; // the local file
    QString name; // its name in the study's remote project
    QString type; // "document", "image", "stl" or "project"
};

Q_DECLARE_METATYPE(TGenericFile)
