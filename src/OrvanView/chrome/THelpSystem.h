// THelpSystem: context help of the planning workspace. It follows the current layout type
// and shows, on request, the help entry of that layout (key "_" + the layout type's name)
// in a small tool window beside the main window. A user action (a global action event,
// keyed by its name) makes the shown window turn to that action's entry. GUI thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

class THelpSystem : public QObject
{
    Q_OBJECT
public:
    explicit THelpSystem(QWidget *parent);
    ~THelpSystem() override;

    void SetLayoutType(int layoutType);
    int layoutType() const { return m_layoutType; }
    // The help key of the current layout.
    QString CurrentKey() const;
    // Shows the current layout's help, or hides it when it is shown.
    void ToggleForCurrentLayout();
    bool IsShown() const;
    // A global action event by its name: the shown help turns to its entry.
    void globalActionEvent(const QString &key);
    QString LastActionKey() const { return m_lastAction; }

private:
    QWidget *m_parent;
    QPointer<QLabel> m_window;
    int m_layoutType = 0;
    QString m_lastAction;
};
