// TCustomReportsWizard: the reports panel of the planning wizards. It owns the report's
// image list and the report editor window, which it creates on its first activation inside
// the main window's work area and shows while the panel is current.
//
// This form carries the panel's road into the report editor: opening (adopting the viewer
// report and the last used template), its template box (the templates folder's files),
// choosing a template, clearing the report and adding a captured image. The rest of the
// panel's controls (template commands, thumbnails and stack previews, import) come with the
// panel's own work.
//
// GUI thread only.
#pragma once

#include "OrvanView/panels/TBaseWizard.h"

#include <QPointer>

class QComboBox;
class ReportEditor;
class TImageList;
class TListItem;

class TCustomReportsWizard : public TBaseWizard
{
    Q_OBJECT
public:
    // workArea: the main window's widget the report editor window covers.
    explicit TCustomReportsWizard(QWidget *workArea, QWidget *parent = nullptr);
    ~TCustomReportsWizard() override;

    void Activate() override;
    void Deactivate() override;

    ReportEditor *reportEditor() const;
    TImageList *imageList() const { return m_imageList; }
    QComboBox *templateBox() const { return m_templates; }

    // Replaces the viewer report by one that keeps the patient block, deletes the viewer
    // report's file and opens the editor anew on it.
    void clearAll();
    // A captured image was added to the viewer report under the image prefix.
    TListItem *reportImageAdded(const QString &imagePrefix);

private Q_SLOTS:
    void templateChosen(int index);
    void fillTemplateBox(const QString &current);

private:
    void openEditor();

    QPointer<QWidget> m_workArea;
    TImageList *m_imageList;
    QPointer<ReportEditor> m_editor; // a child of the work area, which may go first
    QComboBox *m_templates = nullptr;
};
