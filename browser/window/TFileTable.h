// TFileTable: the pictures, documents or 3D objects of the current study as a grid of
// thumbnails with their names and status texts. setFiles replaces the entries; with the
// scaling flag a picture fills its tile keeping its aspect ratio, without it the picture is
// shown as it is. Double-clicking a tile emits openClicked. GUI thread only.
#pragma once

#include "browser/window/TGenericFile.h"

#include <QListWidget>

#include <vector>

class TFileTable : public QListWidget
{
    Q_OBJECT
public:
    explicit TFileTable(const QString &objectName, QWidget *parent = nullptr);

    void setFiles(const std::vector<TGenericFile> &files, bool scaleThumbnails);
    const std::vector<TGenericFile> &files() const { return m_files; }
    // The row of a file name (first exact match), or -1.
    int fileRow(const QString &name) const;

Q_SIGNALS:
    void openClicked(TGenericFile file);

private:
    std::vector<TGenericFile> m_files;
};
