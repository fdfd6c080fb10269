// TLayoutManager: switches the main form's presenter layout by layout-type code (names in
// ViewerNameTables.h) and hands out its presenter windows. GUI thread only.
#pragma once

class QWidget;
class xViewWidgetBase;

class TLayoutManager
{
public:
    explicit TLayoutManager(QWidget *mainForm);

    // Switches to the layout; logs "START::TLayoutManager::SetLayoutType <name> <type>"
    // and the matching "END::" line.
    void SetLayoutType(int layoutType, int updateViews, int storeState);
    int layoutType() const { return m_layoutType; }

    // The presenter window of a view type (3 = 3D view); with includeHidden 1 also a hidden
    // one. Null while the layout has no presenter of that type.
    QWidget *GetPresenterWindow(int viewType, int includeHidden) const;
    // Refreshes every visible presenter window.
    void UpdateVisiblePresenters();
    // A view's camera changed: the layout's marker representations for that view follow.
    void OnViewCameraChanged(xViewWidgetBase *view);
    // A view's state changed (0 shown, 1 hidden, 2 changed, 3 destroyed).
    void OnViewState(xViewWidgetBase *view, int code);

    int cameraNotices() const { return m_cameraNotices; }

private:
    QWidget *m_mainForm;
    int m_layoutType = 0;
    int m_cameraNotices = 0;
};
