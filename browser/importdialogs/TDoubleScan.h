// TDoubleScan: the small modal dialog of a double-scan import. The user says which
// prosthesis scan ("Upper jaw" or "Lower jaw") is about to be imported into the study and
// whether it comes as DICOM files or as a folder; the dialog copies nothing and returns the
// role, which the browser's import appends to the new series' key and makes its
// description. Roles whose folder in the study's storage already holds a file are marked,
// and replacing one is asked first. GUI thread only.
#pragma once

#include "browser/database/TStudy.h"

#include <QDialog>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QToolButton;
class TButton;

struct TDoubleScanChoice {
    QString role;              // empty when closed without a choice
    bool importFolder = false; // a DICOM folder rather than files
};

class TDoubleScan : public QDialog
{
    Q_OBJECT
public:
    explicit TDoubleScan(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Runs the dialog (700 x 320 scaled, over the dimmed parent) for the study; the chosen
    // role or empty. The choice receives the role and the file-or-folder flag.
    QString execForStudy(const TStudy &study, TDoubleScanChoice &choice);
    // The first file (not folder) directly in the study's folder of that role, or empty.
    QString findExistingDicom(const QString &role) const;
    bool refreshTypeMarks();
    enum MarkMode { Selection, Existing };
    void markTypeButtons(const QString &role, MarkMode mode);
    void importClicked();

    QToolButton *roleButton(const QString &objectName) const;
    QMenu *upperMenu() const { return m_upperMenu; }
    QMenu *lowerMenu() const { return m_lowerMenu; }
    const QString &role() const { return m_role; }

private:
    QMenu *makeImportMenu(QToolButton *button, const QString &role);

    TStudy m_study;
    QString m_role;
    bool m_importFolder = false;
    QLabel *m_patient = nullptr;
    QToolButton *m_anatomy = nullptr;
    QToolButton *m_upper = nullptr;
    QToolButton *m_lower = nullptr;
    QMenu *m_upperMenu = nullptr;
    QMenu *m_lowerMenu = nullptr;
    QProgressBar *m_progress = nullptr;
};
