// TOrvanViewImpl: the browser window that the program entry creates.
//
// Assembles the browser on top of OrvanOpen: the tab area "tabControllerForm" with its
// project, image, 3D object, picture, document and notification pages, the window
// title and geometry. GUI thread only; one instance per process.
#pragma once

#include "browser/OrvanOpen.h"

class QTabWidget;
class QVBoxLayout;

class TOrvanViewImpl : public OrvanOpen
{
    Q_OBJECT
public:
    explicit TOrvanViewImpl(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~TOrvanViewImpl() override;

    // Runs once, right after the window is first shown.
    void finishStartup();

    QTabWidget *tabWidget() const { return m_tabWidget; }
    // Holder layout of a page by its object name ("projectsHolderLayout", ...).
    QVBoxLayout *holderLayout(const QString &name) const;

private:
    void BuildTabArea();

    QWidget *m_tabHost = nullptr;
    QTabWidget *m_tabWidget = nullptr;
};

// The process-wide browser window, or null outside the program's run.
TOrvanViewImpl *BrowserWindow();
void SetBrowserWindow(TOrvanViewImpl *window);
