// TMainToolbar: base of the program's top toolbars: a fixed tool bar carrying one black form
// with a group of buttons on the left, the product logo over a title line in the middle and
// a group of buttons on the right. GUI thread only.
#pragma once

#include <QToolBar>

class QLabel;
class QHBoxLayout;
class TButton;

class TMainToolbar : public QToolBar
{
    Q_OBJECT
public:
    explicit TMainToolbar(QWidget *parent = nullptr);

    // Appends the widget to the left group (left true) or to the right group.
    void AddToolbarButton(QWidget *widget, bool left);
    // Gives a kit button the toolbar look: caption under a 32 x 32 icon, at least 80 wide.
    void SetupToolbarButton(TButton *button, const QString &caption);
    // Shows the title (runs of two blanks made one) under the logo.
    virtual void SetToolbarTitle(const QString &title);

    QString toolbarTitle() const;

private:
    QWidget *m_central = nullptr;
    QHBoxLayout *m_left = nullptr;
    QHBoxLayout *m_right = nullptr;
    QLabel *m_logo = nullptr;
    QLabel *m_title = nullptr;
};
