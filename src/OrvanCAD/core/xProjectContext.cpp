#include "OrvanCAD/core/xProjectContext.h"

#include "OrvanCAD/core/xDocumentNames.h"

#include <QDataStream>
#include <QDir>
#include <QFile>

QString CADProjectXmlPath(const QString &folder, const QString &name, int cadType)
{
    return QDir(folder).filePath(name + QLatin1Char('_') + CADTypeName(cadType) + QStringLiteral(".xml"));
}

QString CADProjectDataPath(const QString &folder, const QString &name, int cadType)
{
    return QDir(folder).filePath(name + QLatin1Char('_') + CADTypeName(cadType) + QStringLiteral(".bin"));
}

xSaveProject::xSaveProject(QString folder, QString name, int cadType)
    : m_folder(std::move(folder)), m_name(std::move(name)), m_cadType(cadType)
{
}

bool xSaveProject::Open()
{
    if (m_folder.isEmpty() || m_name.isEmpty())
        return false;
    return QDir().mkpath(m_folder);
}

qint64 xSaveProject::AddBlob(const QByteArray &data)
{
    const qint64 offset = m_size;
    m_blobs.push_back(data);
    m_size += 8 + data.size();
    return offset;
}

QString xSaveProject::XmlPath() const
{
    return CADProjectXmlPath(m_folder, m_name, m_cadType);
}

QString xSaveProject::DataPath() const
{
    return CADProjectDataPath(m_folder, m_name, m_cadType);
}

bool xSaveProject::StoreXml(const QByteArray &xml)
{
    QFile file(XmlPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(xml) == xml.size();
}

bool xSaveProject::Complete()
{
    QFile file(DataPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QDataStream stream(&file);
    stream.setByteOrder(QDataStream::LittleEndian);
    for (const QByteArray &blob : m_blobs) {
        stream << static_cast<qint64>(blob.size());
        stream.writeRawData(blob.constData(), blob.size());
    }
    return stream.status() == QDataStream::Ok;
}

xLoadProject::xLoadProject(QString folder, QString name, int cadType)
    : m_folder(std::move(folder)), m_name(std::move(name)), m_cadType(cadType)
{
}

bool xLoadProject::Open()
{
    if (m_folder.isEmpty())
        return false;
    QFile xml(CADProjectXmlPath(m_folder, m_name, m_cadType));
    if (!xml.open(QIODevice::ReadOnly))
        return false;
    m_xml = xml.readAll();
    QFile data(CADProjectDataPath(m_folder, m_name, m_cadType));
    if (data.open(QIODevice::ReadOnly))
        m_data = data.readAll();
    return true;
}

QByteArray xLoadProject::GetBlob(qint64 offset) const
{
    if (offset < 0 || offset + 8 > m_data.size())
        return {};
    qint64 size = 0;
    QDataStream stream(m_data.mid(static_cast<int>(offset), 8));
    stream.setByteOrder(QDataStream::LittleEndian);
    stream >> size;
    if (size < 0 || offset + 8 + size > m_data.size())
        return {};
    return m_data.mid(static_cast<int>(offset + 8), static_cast<int>(size));
}
