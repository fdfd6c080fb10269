// TImportSTL: the modal dialog in which the user imports STL scans into one study and says
// what each scan is. A type is picked (three buttons, the "Other" menu or a typed name), then
// "Import" asks for files; each is checked to be an STL mesh and copied into the study's
// "Projects" folder as "[type]_name.suffix" (StlStoredName). Files that are not meshes are
// refused, all named in one message, and nothing of them is copied. A type the study already
// has is marked and replaced only after the user agrees, and only once a new scan of it was
// copied. The user imports any number of times and leaves with "Close". GUI thread only.
#pragma once

#include "browser/database/TStudy.h"

#include <QDialog>

class QAction;
class QMenu;
class QProgressBar;
class QLabel;
class QToolButton;
class TButton;
class TPButton;

class TImportSTL : public QDialog
{
    Q_OBJECT
public:
    explicit TImportSTL(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Runs the dialog over its parent for the study; the dialog's result code.
    int execForStudy(const TStudy &study);
    // The first file of the study's "Projects" folder whose name contains the type (any
    // case), or empty.
    QString findExistingSTL(const QString &type) const;
    bool refreshTypeMarks();
    enum MarkMode { Selection, Existing };
    void markTypeButtons(const QString &type, MarkMode mode);
    void importClicked();
    // Lets the user pick files and copies the meshes among them; true when files were picked.
    bool importSTLFiles(const QString &type, const QString &replacedFile);

    const QString &type() const { return m_type; }
    QMenu *typeMenu() const { return m_menu; }
    QToolButton *typeButton(const QString &objectName) const;
    QProgressBar *progressBar() const { return m_progress; }
    // The percentages shown while copying, in order (kept for the last import).
    const QList<int> &progressShown() const { return m_progressShown; }

public Q_SLOTS:
    void activatedSlot(QAction *action);

Q_SIGNALS:
    void updateObjectsTable(QString study);

private:
    QString projectsFolder() const;
    void chooseType(const QString &type);

    TStudy m_study;
    QString m_type;
    QLabel *m_patient = nullptr;
    TButton *m_info = nullptr;
    TButton *m_close = nullptr;
    QToolButton *m_marker = nullptr;
    QToolButton *m_wax = nullptr;
    QToolButton *m_anatomy = nullptr;
    QToolButton *m_other = nullptr;
    QMenu *m_menu = nullptr;
    QProgressBar *m_progress = nullptr;
    TPButton *m_ok = nullptr;
    TPButton *m_back = nullptr;
    QList<int> m_progressShown;
};
