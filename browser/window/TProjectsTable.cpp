#include "browser/window/TProjectsTable.h"

#include "browser/window/ProjectCollection.h"
#include "common/ScreenScaling.h"

#include <QLabel>
#include <QVariant>
#include <QPushButton>
#include <QVariant>
#include <QVBoxLayout>

TProjectsTable::TProjectsTable(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("projectsTable"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(ScaleToScreenHeight(6));
    layout->addLayout(m_rows);
    layout->addStretch(1);
}

void TProjectsTable::clear()
{
    for (QWidget *row : findChildren<QWidget *>(QStringLiteral("projectRow"), Qt::FindDirectChildrenOnly))
        delete row;
    m_projects.clear();
}

QWidget *TProjectsTable::projectRow(const QString &name) const
{
    for (QWidget *row : findChildren<QWidget *>(QStringLiteral("projectRow"), Qt::FindDirectChildrenOnly))
        if (row->property("projectName").toString() == name)
            return row;
    return nullptr;
}

void TProjectsTable::setProjects(const QList<TProject> &projects)
{
    clear();
    m_projects = SortedCopy(projects, [](const TProject &a, const TProject &b) { return a.date < b.date; });
    if (m_projects.size() < 3)
        smallFormat = false;
    for (const TProject &project : m_projects) {
        auto *row = new QFrame(this);
        row->setObjectName(QStringLiteral("projectRow"));
        row->setProperty("projectName", project.name);
        auto *rowLayout = new QHBoxLayout(row);
        QString text = project.name;
        if (!project.description.isEmpty())
            text += QStringLiteral(" - ") + project.description;
        text += QLatin1Char('\n') + project.date.toString(QStringLiteral("dd/MM/yyyy hh:mm")) + QStringLiteral("   ") +
                ProjectStatusText(project);
        auto *label = new QLabel(text, row);
        label->setObjectName(QStringLiteral("projectTextLabel"));
        rowLayout->addWidget(label, 1);
        auto *open = new QPushButton(tr("Open"), row);
        open->setObjectName(QStringLiteral("projectOpenBtn"));
        auto *remove = new QPushButton(tr("Delete"), row);
        remove->setObjectName(QStringLiteral("projectDeleteBtn"));
        rowLayout->addWidget(open);
        rowLayout->addWidget(remove);
        const QString name = project.name;
        const QString fileName = project.fileName;
        const QString folder = project.folder;
        connect(open, &QPushButton::clicked, this, [this, name, folder] {
            Q_EMIT projectSelected(name, folder);
            Q_EMIT projectAction(name, folder, OpenProject);
        });
        connect(remove, &QPushButton::clicked, this,
                [this, fileName, folder] { Q_EMIT projectAction(fileName, folder, DeleteProject); });
        m_rows->addWidget(row);
    }
}
