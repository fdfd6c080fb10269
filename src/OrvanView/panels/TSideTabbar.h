// TSideTabbar: the vertical bar of large checkable tab buttons at the left edge of the
// planning window (main mode), or the bar of a submenu tab shown in TSideTabbarSubmenu
// (submenu mode). Exactly one button is marked; ids are 1, 2, 3 ... in order of addition.
// Buttons show their text under the icon while the bar is tall enough for all of them
// (expanded), text only otherwise. The bar never scrolls by the wheel: wheel events travel
// on to the enclosing widgets. In mesh-only mode the "VOI Settings" button is hidden (it
// keeps its id). GUI thread only.
//
// TSideTabbarSubmenu: the frameless popup that hosts a submenu bar beside the clicked tab
// button for one choice; Exec returns the chosen id or -1 (dismissed), and gives the bar
// back unmarked and without parent so it can be hosted again.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QWidget>

class QButtonGroup;
class QScrollArea;
class QVBoxLayout;
class TButton;

class TSideTabbar : public QWidget
{
    Q_OBJECT
public:
    TSideTabbar(bool submenuMode, QWidget *parent = nullptr);
    ~TSideTabbar() override;

    int AddButton(const QString &text, const QIcon &icon);
    // Marks the button (the previous one reports tabDeselected); an unknown id marks nothing.
    void CheckButton(int id);
    void UncheckAll();
    TButton *GetButton(int id) const;
    int GetButtonCount() const { return m_buttons.size(); }
    bool IsExpanded() const { return m_expanded; }
    bool IsSubmenuBar() const { return m_submenuMode; }
    int CheckedId() const;
    void DisableAll();
    void EnableAll();
    void ShowCompact();
    void ShowExpanded();
    // Expanded when the visible height exceeds 55 (scaled) per button gap.
    void UpdateExpansion();
    int VisibleHeight() const;

Q_SIGNALS:
    void tabChanged(int id);
    void tabDeselected(int id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void SetLook(bool expanded);

    int m_lastId = 0;
    QWidget *m_content;
    QVBoxLayout *m_inner;
    QScrollArea *m_scroll;
    QVBoxLayout *m_outer;
    QButtonGroup *m_group;
    QList<TButton *> m_buttons;
    bool m_expanded = false;
    bool m_submenuMode;
};

class TSideTabbarSubmenu : public QDialog
{
    Q_OBJECT
public:
    explicit TSideTabbarSubmenu(QWidget *tabButton);

    int Exec(TSideTabbar *bar, bool expanded, int upperLimit);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QVBoxLayout *m_layout;
    TSideTabbar *m_bar = nullptr;
    QWidget *m_tabButton;
    int m_result = -1;
    int m_topOffset = 5;
    int m_upperLimit = 0;
    bool m_expanded = false;
};
