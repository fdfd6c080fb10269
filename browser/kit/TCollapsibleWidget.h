// Collapsible sections of the tool panels and the set-up wizard.
//
// TCollapsibleWidget: a header row of buttons above a content frame that is shown while
// the section is expanded and taken out of the layout while it is collapsed. A section is
// built in code (AddToolButton, setContentWidget) or adopts, when first shown, the first
// tool button and the first frame of a designer form placed inside it. Every expand,
// collapse and toggle - even one that does not change the state - sets a single header
// button's checked state to the state (with two or more buttons none is touched), emits
// expanded() or collapsed() and then toggled(state). Every show re-applies the state the
// same way. The frame carries the dynamic property "collapsableWidgetContent" = true.
//
// TExclusiveCollapsibleContainerWidget: a column of sections of which at most one is open
// once the container has been shown (of several opened before, the last stays open):
// opening one collapses the others (its direct
// children only; sections nested deeper are not part of the group).
//
// GUI thread only.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

class TCollapsibleWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TCollapsibleWidget(QWidget *parent = nullptr);
    ~TCollapsibleWidget() override;

    // The header's one tool button: created on first use, relabelled afterwards.
    void AddToolButton(const QString &text);
    void registerHeaderButton(QAbstractButton *button);
    // Adds the widget (ownership passed) below the earlier ones in the content frame.
    void setContentWidget(QWidget *widget);

    void expand();
    void collapse();
    virtual void toggle();
    bool isExpanded() const { return m_expanded; }

    const QList<QAbstractButton *> &headerButtons() const { return m_headerButtons; }
    QWidget *content() const { return m_content; }

Q_SIGNALS:
    void toggled(bool showing);
    void collapsed();
    void expanded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyState();
    void finishStateChange();

    bool m_expanded = false;
    QList<QAbstractButton *> m_headerButtons;
    QPointer<QWidget> m_content;
    QVBoxLayout *m_mainLayout = nullptr;
    QHBoxLayout *m_headerLayout = nullptr;
};

class TExclusiveCollapsibleContainerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TExclusiveCollapsibleContainerWidget(QWidget *parent = nullptr);
    ~TExclusiveCollapsibleContainerWidget() override;

    void addWidget(TCollapsibleWidget *section);
    TCollapsibleWidget *current() const { return m_current; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sectionToggled(TCollapsibleWidget *section, bool showing);

    QList<QPointer<TCollapsibleWidget>> m_sections;
    QPointer<TCollapsibleWidget> m_current;
    QVBoxLayout *m_layout = nullptr;
};
