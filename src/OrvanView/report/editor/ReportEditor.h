// ReportEditor: the report editor window. A plain widget with the report toolbar in its top
// bar and the template editor in its central area; it installs the report translations and
// asks before it closes. Created by the reports panel inside the main window's work area;
// lives until its parent goes. GUI thread.
#pragma once

#include <QWidget>

class QHBoxLayout;
class QTranslator;
class TImageList;
class TReportMainToolbar;

class ReportEditor : public QWidget
{
    Q_OBJECT
public:
    explicit ReportEditor(QWidget *parent = nullptr);
    ~ReportEditor() override;

    // Creates the template editor and the toolbar once; later calls do nothing.
    void createEditor(TImageList *imageList);
    TReportMainToolbar *toolbar() const { return m_toolbar; }
    QWidget *centralArea() const { return m_central; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TReportMainToolbar *m_toolbar = nullptr;
    QTranslator *m_systemTranslator = nullptr;
    QTranslator *m_reportTranslator = nullptr;
    QHBoxLayout *m_menuLayout = nullptr;   // "horizontalLayout_2"
    QHBoxLayout *m_centralLayout = nullptr; // "horizontalLayout_4"
    QWidget *m_central = nullptr;          // "centralWidget"
};
