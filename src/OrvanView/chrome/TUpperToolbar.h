// TUpperToolbar: the main window's tool bar: project save, planning undo and redo, the
// layout chooser and the context help, the header caption, and the mouse hint panel that
// the main window moves into the presenter window showing the 3D view.
// GUI thread only.
#pragma once

#include "OrvanView/panels/THintWidget.h"

#include <QLabel>
#include <QPointer>
#include <QToolBar>

class QToolButton;

class TUpperToolbar : public QToolBar
{
    Q_OBJECT
public:
    TUpperToolbar(const QString &title, const QString &subtitle, int moduleFlags, QWidget *parent);

    QToolButton *saveButton() const { return m_save; }
    QToolButton *undoButton() const { return m_undo; }
    QToolButton *redoButton() const { return m_redo; }
    QToolButton *layoutButton() const { return m_layout; }
    QToolButton *tutorialButton() const { return m_tutorial; }
    THintWidget *hintWidget() const { return m_hint; }
    QLabel *captionLabel() const { return m_caption; }

    void SetCaption(const QString &caption);
    // Replaces the viewer report's content by a new document that keeps its patient block.
    static void clearReportEditor();
    // Re-parents the hint panel into the window and lays it out there.
    void MoveHintInto(QWidget *window);
    void SetHintVisible(bool visible);
    void SetHintText(const QString &text);
    QString HintText() const;

Q_SIGNALS:
    void toolbarMovedSignal();

private:
    QToolButton *AddButton(const QString &name, const QString &text);

    QToolButton *m_save = nullptr;
    QToolButton *m_undo = nullptr;
    QToolButton *m_redo = nullptr;
    QToolButton *m_layout = nullptr;
    QToolButton *m_tutorial = nullptr;
    QLabel *m_caption = nullptr;
    QPointer<THintWidget> m_hint;
    bool m_hintWanted = true;
};
