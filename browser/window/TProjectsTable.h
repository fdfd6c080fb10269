// TProjectsTable: the projects of the selected study as project rows, newest first: one
// full-width row per line, or in the small format two tiles per line (a fill of fewer
// than three projects is always one per line). Rows are kept in two pools between fills
// and reused. The rows call the action slots, which emit projectAction for the browser
// window; the table connects nothing itself. GUI thread only.
#pragma once

#include "browser/window/TProject.h"
#include "browser/window/TWidgetTable.h"

#include <QAction>
#include <QHash>
#include <QList>
#include <vector>

class TButton;
class TProjectTableItem;

class TProjectsTable : public TWidgetTable
{
    Q_OBJECT
public:
    explicit TProjectsTable(QWidget *parent = nullptr);
    ~TProjectsTable() override;

    void fillProjects(QList<TProject> projects);
    void appendProject(const TProject &project);
    void clearProjects();
    void resetRowPools();
    TProjectTableItem *findProjectRow(const QString &name) const;
    QStringList mobileFilePaths() const;

    int projectCount() const { return mProjectCount; }
    // The projects of the last fill in row order (newest first).
    const QList<TProject> &projects() const { return m_projects; }
    int pooledRows() const { return int(mWideRowPool.size() + mTileRowPool.size()); }
    int createdRows() const { return m_created; }
    // Older names used by the browser window.
    void setProjects(const QList<TProject> &projects) { fillProjects(projects); }
    void clear() { clearProjects(); }
    QWidget *projectRow(const QString &name) const;

public Q_SLOTS:
    void openProject(TProject *item);
    void deleteProject(TProject *item);
    void uploadProject(TProject *item);
    void downloadProject(TProject *item);
    void shareProject(TProject *item);
    void shareProjectWithThirdParty(TProject *item, QString email);
    void cancelAction(TProject *item);
    void btn3DClicked() {}
    void btnEditClicked(TButton *) {}
    void btnEditClicked() {}
    void btnDeleteClicked(TButton *) {}
    void btnDeleteClicked() {}
    void btnExportSelected(QAction *) {}
    void btnUploadToAWSClicked() {}
    void rightMenuSelected(QAction *) {}

Q_SIGNALS:
    void projectAction(QString text, QString dir, TProjectActions action);
    void projectSelected(QString name, QString dir);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void placeRow(const TProject &project, int line);
    TProjectTableItem *takeRow(std::vector<TProjectTableItem *> &pool);

    QHash<QString, TProjectTableItem *> mRowsByName;
    QList<QString> m_nameOrder; // registration order of mRowsByName
    std::vector<TProjectTableItem *> mWideRowPool;
    std::vector<TProjectTableItem *> mTileRowPool;
    int mProjectCount = 0;
    int mTileCount = 0;
    int mLineCount = 0;
    QList<TProject> m_projects;
    int m_created = 0;
};
