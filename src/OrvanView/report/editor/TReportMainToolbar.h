// TReportMainToolbar: the report editor window's top bar. This form carries what the
// template editor needs of it: the page counter label, the template list (a combo box that
// is never shown; the reports panel shows its own), the template edit switch, the Save,
// Open and Settings commands and the page navigation. The print, PDF, annotation and item
// menus come with printing and the editing commands.
//
// Created by ReportEditor::createEditor; GUI thread.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class TSwitcher;
class TTemplateEditor;

class TReportMainToolbar : public QWidget
{
    Q_OBJECT
public:
    TReportMainToolbar(TTemplateEditor *editor, QWidget *parent = nullptr);
    ~TReportMainToolbar() override;

    QLabel *pageLabel() const { return m_pageLabel; }
    QComboBox *templateList() const { return m_templateList; }
    QPushButton *settingsButton() const { return m_settings; }
    TSwitcher *editSwitch() const { return m_edit; }
    void UpdateTextIconStyle();

public Q_SLOTS:
    // Switches template editing on or off, the switch following.
    void editButtonSlt(bool checked);

private:
    TTemplateEditor *m_editor;
    QLabel *m_pageLabel = nullptr;
    QComboBox *m_templateList = nullptr; // no parent: never shown
    TSwitcher *m_edit = nullptr;
    QPushButton *m_save = nullptr, *m_open = nullptr, *m_settings = nullptr, *m_previous = nullptr, *m_next = nullptr;
};
