// xCrossSectionsDatabase: the user's library of bar cross sections in
// "<root>/cross_sections". Each entry's section is a small project of its own
// ("<file name>.cspr" with its "<file name>.csbd"); the catalogue "meta_data.cspr" (with
// "meta_data.csbd" holding the PNG thumbnails) lists the entries with their names, file
// names and thumbnails. Add, Remove and Rename save the catalogue at once.
//
// Every entry owns its files: the file name is the sanitised name, made unique with
// "_2", "_3", ... when another entry (or the catalogue, or a file on disk) has it already.
// Names are unique too: Add and Rename refuse a name another entry has. Rename moves the
// entry's files to the new file name; Remove deletes them. Nothing touches the files of
// another entry.
//
// Failures answer false (or null); no message is shown. A failed save after a change
// leaves the list changed in memory.
//
// Thread safety: GUI thread (one process-wide instance, replaced when the CAD context is
// set up again).
#pragma once

#include "OrvanCAD/core/xSerialize.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class xParametricCrossSection;

class xCrossSectionEntry : public xSerialize
{
public:
    xCrossSectionEntry() = default;
    xCrossSectionEntry(const QString &name, const QImage &thumbnail, const QString &fileName)
        : m_name(name), m_fileName(fileName), m_thumbnail(thumbnail)
    {
    }
    bool Read(const QDomElement &element, xLoadProject *context) override;
    QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *context) override;

    QString GetName() const { return m_name; }
    QString GetFileName() const { return m_fileName; }
    const QImage &GetThumbnail() const { return m_thumbnail; }
    void SetName(const QString &name) { m_name = name; }
    void SetFileName(const QString &fileName) { m_fileName = fileName; }

private:
    QString m_name, m_fileName;
    QImage m_thumbnail;
};

class xCrossSectionsDatabase : public xSerialize
{
public:
    static constexpr int kThumbnailWidth = 247, kThumbnailHeight = 150;

    explicit xCrossSectionsDatabase(const QString &rootFolder);
    static std::unique_ptr<xCrossSectionsDatabase> *Instance();

    bool Read(const QDomElement &element, xLoadProject *context) override;
    QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *context) override;

    // The folder of the library's files.
    QString GetFolder() const { return m_folder; }
    const std::vector<std::unique_ptr<xCrossSectionEntry>> &GetEntries() const { return m_entries; }

    // Re-reads the catalogue; false (empty list) when it is missing or damaged.
    bool Load();
    bool Save();
    bool Contains(const QString &name) const;
    // False for a name that exists, a name without a usable file name, or a section that
    // cannot be written.
    bool Add(const QString &name, const std::shared_ptr<xSerialize> &section);
    bool Remove(const QString &name);
    bool Rename(const QString &oldName, const QString &newName);
    // The stored section, or null when there is none or it cannot be read.
    std::unique_ptr<xParametricCrossSection> LoadCrossSection(const QString &name) const;

private:
    xCrossSectionEntry *Find(const QString &name) const;
    // The sanitised name, made unique among the other entries, the catalogue and the disk.
    QString UniqueFileName(const QString &name, const xCrossSectionEntry *except) const;

    QString m_folder;
    std::vector<std::unique_ptr<xCrossSectionEntry>> m_entries;
};
