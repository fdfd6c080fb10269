#include "OrvanCAD/core/xCrossSectionsDatabase.h"

#include "OrvanCAD/core/xColorScheme.h"
#include "OrvanCAD/core/xFileNames.h"
#include "OrvanCAD/core/xParametricCrossSection.h"
#include "OrvanCAD/core/xProjectContext.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>

namespace {
namespace cross_sections_detail {

const QString kCatalogue = QStringLiteral("meta_data");

QString SanitisedFileName(QString name)
{
    SanitizeFileName(name);
    return name;
}

bool StoreDocument(xSaveProject &project, const QDomDocument &document)
{
    return project.StoreXml(document.toByteArray(1)) && project.Complete();
}

} // namespace cross_sections_detail
} // namespace

using namespace cross_sections_detail;

bool xCrossSectionEntry::Read(const QDomElement &element, xLoadProject *context)
{
    const QString tag = element.tagName();
    if (tag == QLatin1String("Name"))
        return ReadText(element, m_name);
    if (tag == QLatin1String("FileName"))
        return ReadText(element, m_fileName);
    if (tag == QLatin1String("Thumbnail"))
        return ReadImageBlock(element, m_thumbnail, context);
    return ReadChildren(this, element, context, false);
}

QDomElement xCrossSectionEntry::Write(QDomDocument &document, QDomElement &parent, xSaveProject *context)
{
    QDomElement element = document.createElement(QStringLiteral("CrossSectionEntry"));
    parent.appendChild(element);
    WriteTextElement(document, element, QStringLiteral("Name"), m_name);
    WriteTextElement(document, element, QStringLiteral("FileName"), m_fileName);
    if (!m_thumbnail.isNull())
        WriteImageBlock(document, element, QStringLiteral("Thumbnail"), m_thumbnail, context);
    return element;
}

xCrossSectionsDatabase::xCrossSectionsDatabase(const QString &rootFolder)
    : m_folder(rootFolder + QStringLiteral("/cross_sections"))
{
}

std::unique_ptr<xCrossSectionsDatabase> *xCrossSectionsDatabase::Instance()
{
    static std::unique_ptr<xCrossSectionsDatabase> instance;
    return &instance;
}

bool xCrossSectionsDatabase::Read(const QDomElement &element, xLoadProject *context)
{
    if (element.tagName() == QLatin1String("CrossSectionEntry")) {
        m_entries.push_back(std::make_unique<xCrossSectionEntry>());
        return ReadChildren(m_entries.back().get(), element, context, true);
    }
    return ReadChildren(this, element, context, false);
}

QDomElement xCrossSectionsDatabase::Write(QDomDocument &document, QDomElement &parent, xSaveProject *context)
{
    for (const auto &entry : m_entries)
        entry->Write(document, parent, context);
    return parent;
}

bool xCrossSectionsDatabase::Load()
{
    m_entries.clear();
    xLoadProject project(m_folder, kCatalogue, kCrossSectionProjectKind);
    QDomDocument document;
    if (!project.Open() || !document.setContent(project.GetXml()))
        return false;
    if (!Read(document.documentElement(), &project)) {
        m_entries.clear();
        return false;
    }
    return true;
}

bool xCrossSectionsDatabase::Save()
{
    xSaveProject project(m_folder, kCatalogue, kCrossSectionProjectKind);
    if (!project.Open())
        return false;
    QDomDocument document;
    AddXmlDeclaration(document);
    QDomElement root = document.createElement(QStringLiteral("CrossSectionsDatabase"));
    SetTimestampAttribute(root);
    document.appendChild(root);
    Write(document, root, &project);
    return StoreDocument(project, document);
}

xCrossSectionEntry *xCrossSectionsDatabase::Find(const QString &name) const
{
    for (const auto &entry : m_entries)
        if (entry->GetName() == name)
            return entry.get();
    return nullptr;
}

bool xCrossSectionsDatabase::Contains(const QString &name) const
{
    return Find(name) != nullptr;
}

QString xCrossSectionsDatabase::UniqueFileName(const QString &name, const xCrossSectionEntry *except) const
{
    const QString base = SanitisedFileName(name);
    if (base.isEmpty())
        return QString();
    const auto taken = [&](const QString &candidate) {
        if (candidate.compare(kCatalogue, Qt::CaseInsensitive) == 0)
            return true;
        for (const auto &entry : m_entries)
            if (entry.get() != except && entry->GetFileName().compare(candidate, Qt::CaseInsensitive) == 0)
                return true;
        if (except && except->GetFileName() == candidate)
            return false; // its own files
        return QFile::exists(CADProjectXmlPath(m_folder, candidate, kCrossSectionProjectKind)) ||
               QFile::exists(CADProjectDataPath(m_folder, candidate, kCrossSectionProjectKind));
    };
    QString candidate = base;
    for (int n = 2; taken(candidate); ++n)
        candidate = base + QStringLiteral("_%1").arg(n);
    return candidate;
}

bool xCrossSectionsDatabase::Add(const QString &name, const std::shared_ptr<xSerialize> &section)
{
    if (!section || Contains(name))
        return false;
    const QString fileName = UniqueFileName(name, nullptr);
    xSaveProject project(m_folder, fileName, kCrossSectionProjectKind);
    if (fileName.isEmpty() || !project.Open())
        return false;
    QDomDocument document;
    AddXmlDeclaration(document);
    QDomElement none;
    section->Write(document, none, &project);
    if (!StoreDocument(project, document))
        return false;
    QImage thumbnail;
    if (auto *parametric = dynamic_cast<xParametricCrossSection *>(section.get())) {
        QColor color = xColorScheme::Instance().GetQColor(xColorScheme::PanelBackground);
        color.setAlpha(255);
        thumbnail = RenderCrossSectionThumbnail(*parametric, kThumbnailWidth, kThumbnailHeight, color, 1.0);
    }
    m_entries.push_back(std::make_unique<xCrossSectionEntry>(name, thumbnail, fileName));
    return Save();
}

bool xCrossSectionsDatabase::Remove(const QString &name)
{
    if (!Contains(name))
        return false;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if ((*it)->GetName() == name) {
            RemoveProjectPair(CADProjectXmlPath(m_folder, (*it)->GetFileName(), kCrossSectionProjectKind),
                              CADProjectDataPath(m_folder, (*it)->GetFileName(), kCrossSectionProjectKind));
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    return Save();
}

bool xCrossSectionsDatabase::Rename(const QString &oldName, const QString &newName)
{
    xCrossSectionEntry *entry = Find(oldName);
    if (!entry || (newName != oldName && Contains(newName)))
        return false;
    const QString fileName = UniqueFileName(newName, entry);
    if (fileName.isEmpty())
        return false;
    if (fileName != entry->GetFileName()) {
        // Moved: copied to the new name first, the old files removed only once both copies exist.
        const QString from[2] = {CADProjectXmlPath(m_folder, entry->GetFileName(), kCrossSectionProjectKind),
                                 CADProjectDataPath(m_folder, entry->GetFileName(), kCrossSectionProjectKind)};
        const QString to[2] = {CADProjectXmlPath(m_folder, fileName, kCrossSectionProjectKind),
                               CADProjectDataPath(m_folder, fileName, kCrossSectionProjectKind)};
        for (int i = 0; i < 2; ++i) {
            if (QFile::exists(from[i]) && !QFile::copy(from[i], to[i])) {
                QFile::remove(to[0]);
                QFile::remove(to[1]);
                return false;
            }
        }
        RemoveProjectPair(from[0], from[1]);
    }
    entry->SetName(newName);
    entry->SetFileName(fileName);
    return Save();
}

std::unique_ptr<xParametricCrossSection> xCrossSectionsDatabase::LoadCrossSection(const QString &name) const
{
    const xCrossSectionEntry *entry = Find(name);
    if (!entry)
        return nullptr;
    xLoadProject project(m_folder, entry->GetFileName(), kCrossSectionProjectKind);
    QDomDocument document;
    if (!project.Open() || !document.setContent(project.GetXml()))
        return nullptr;
    auto section = std::make_unique<xParametricCrossSection>();
    if (!section->Read(document.documentElement(), &project))
        return nullptr;
    section->PostRead(&project);
    return section;
}
