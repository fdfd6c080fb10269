// TPresenterWindow3D: the presenter of the 3D view: one xViewWidget3D with the 3D toolbar,
// the orientation cube's menu and, when the layout manager attaches one, a zapper that
// steps the slice of the coronal presenter. No cross-section series. GUI thread only.
#pragma once

#include "OrvanView/presenters/TPresenterWindow.h"

#include <QDockWidget>

class QMainWindow;

class TPresenterWindow3D : public TPresenterWindow
{
    Q_OBJECT
public:
    explicit TPresenterWindow3D(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~TPresenterWindow3D() override;

    bool CreateView(int viewType) override;
    int InitPresenterWindow(int viewType);
    // A zapper bound to the coronal presenter, when the layout manager has one.
    void AttachCrossSectionZapper();

    void UpdateToolbars() override;
    xViewWidgetBase *GetCurrentView() const override { return m_views[0]; }
    void UpdateViews() override;
    void RenderViews() override;
    void RefreshScout() override;
    void SetCrossSectionCentre(const double point[3]) override;
    void SetPlane(const double origin[3], const double normal[3], const double yAxis[3],
                  const double xAxis[3]) override;
    void RotatePlanes(double angle, const double axis[3]) override;
    void GrabImage(QImage &image) override;
    void PlaceCubeIndicators() override;
    void SaveCurrentImage(const QString &prefix) override;
    void ReloadViews() override {}
    void RefreshViews() override {}
    void RotateCoordinateSystem(int steps) override {}
    void SetVisible(bool visible) override;

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
};

// TToolbox: a small floating dock window of the main window whose content widget the
// tool boxes fill; it may dock left or right, and is deleted when closed.
class TToolbox : public QDockWidget
{
    Q_OBJECT
public:
    explicit TToolbox(QMainWindow *mainWindow, const QString &title = QString());
    QWidget *GetContent() const { return m_content; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *m_content;
};

// The panoramic curve tool box: it opens where the user left it last.
class TCPRToolbox : public TToolbox
{
    Q_OBJECT
public:
    explicit TCPRToolbox(QMainWindow *mainWindow);
    void ShowToolbox();
};
