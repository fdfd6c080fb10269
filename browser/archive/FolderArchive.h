// Packs the regular files of one folder, flat, into one archive file through libarchive:
// the archive of the export for a dental navigation system (which then encrypts it in
// place with EncryptFile).
//
// Entries: the files the folder lists (hidden ones left out, links to files followed,
// folders and files that cannot be read left out), sorted by name without regard to case;
// each named by its file name, a regular file with permissions 0644 and no time, owner or
// group. The archive is written under a temporary name beside the target and renamed over
// it when complete: on failure the result is false and the target is as it was.
// Shows nothing, logs nothing. Any thread.
#pragma once

#include <functional>
#include <string>

enum FolderArchiveKind {
    kFolderArchiveTar = 0,   // restricted POSIX pax tar
    kFolderArchiveTarGz = 1, // the same, gzip-compressed
    kFolderArchiveZip = 2,   // ZIP with libarchive's default settings
};

// progress(files written before the current one, files to write), after each file.
// Paths are UTF-8. False for any other kind.
bool WriteFolderArchive(int kind, const std::string &sourceFolder, const std::string &archivePath,
                        const std::function<void(int, int)> &progress);
