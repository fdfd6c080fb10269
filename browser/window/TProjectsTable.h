// TProjectsTable: the planning projects of the current study, one row per project ordered
// by date, each with its description, date, status text and open and delete buttons.
// A row's buttons emit projectAction(text, folder, action): the name without ".pr" for
// opening, the file name with ".pr" for deleting. GUI thread only.
#pragma once

#include "browser/window/TProject.h"

#include <QList>
#include <QWidget>

class QVBoxLayout;

class TProjectsTable : public QWidget
{
    Q_OBJECT
public:
    explicit TProjectsTable(QWidget *parent = nullptr);

    void setProjects(const QList<TProject> &projects);
    void clear();
    int projectCount() const { return m_projects.size(); }
    const QList<TProject> &projects() const { return m_projects; }
    // The row widget of a project name, or null.
    QWidget *projectRow(const QString &name) const;

    bool smallFormat = false;

Q_SIGNALS:
    void projectAction(QString text, QString dir, TProjectActions action);
    void projectSelected(QString name, QString dir);

private:
    QList<TProject> m_projects;
    QVBoxLayout *m_rows = nullptr;
};
