// The save and load contexts of a CAD project: one XML file and one binary data file per
// CAD type in the project folder ("<name>_<CAD type name>.xml" and ".bin"). Objects write
// large data as length-prefixed blobs through the save context and keep their offsets.
//
// Thread safety: one thread at a time.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class xSaveProject
{
public:
    xSaveProject(QString folder, QString name, int cadType);
    // False when folder or name is empty or the folder cannot be created.
    bool Open();
    // Appends a blob; returns its offset in the binary data.
    qint64 AddBlob(const QByteArray &data);
    // Writes the XML file.
    bool StoreXml(const QByteArray &xml);
    // Writes every collected blob, in order, to the binary data file.
    bool Complete();
    QString XmlPath() const;
    QString DataPath() const;

private:
    QString m_folder, m_name;
    int m_cadType;
    std::vector<QByteArray> m_blobs;
    qint64 m_size = 0;
};

class xLoadProject
{
public:
    xLoadProject(QString folder, QString name, int cadType);
    // Reads the XML file, then the binary data file (which may be absent).
    bool Open();
    const QByteArray &GetXml() const { return m_xml; }
    // The blob at offset, empty when outside the data.
    QByteArray GetBlob(qint64 offset) const;

private:
    QString m_folder, m_name;
    int m_cadType;
    QByteArray m_xml, m_data;
};

// File paths of a CAD type's project files.
QString CADProjectXmlPath(const QString &folder, const QString &name, int cadType);
QString CADProjectDataPath(const QString &folder, const QString &name, int cadType);
