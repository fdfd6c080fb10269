// TStudiesTableItem: the row widget of one study in the studies table. Shows the patient's
// name (with referring physician and sharing state), notes, four dated values and a status
// text; the expanded row (the table's current one) also shows eight action buttons, two of
// them with drop-down menus. Every click is forwarded: to the studies table's request
// operations (which emit the table's signals) or to the browser window's hooks.
// GUI thread only.
#pragma once

#include "browser/database/TStudy.h"

#include <QWidget>

class QAction;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class TButton;
class TNoGrayLabel;

class TStudiesTableItem : public QWidget
{
    Q_OBJECT
public:
    explicit TStudiesTableItem(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Copies the record, then shows it.
    void setStudy(const TStudy &study);
    void showStudy(const TStudy &study);
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    void setStatusText(const QString &text);
    // The status light and text: a planning project exists for the study, or none yet.
    void setProjectReady(bool ready);
    void setUploadText(const QString &text);
    void setUploading(bool uploading);
    void hideBottomLine();
    // True when the study's storage folder holds no file (a missing folder counts as empty).
    bool isStorageEmpty() const;

    const TStudy &study() const { return m_study; }
    TStudy &study() { return m_study; }
    // Shows the row's own record again.
    void refresh() { showStudy(m_study); }

    // The shown texts.
    QString nameText() const;
    QString dateText() const; // the date of birth
    QString notesText() const;
    QString statusText() const;
    // The action buttons and menus are built on first use (first expansion or request).
    TButton *button(const QString &objectName);
    QMenu *toolsMenu();
    QMenu *discMenu();

    bool uploadTextShown = false;

public Q_SLOTS:
    void deleteClicked();
    void downloadClicked();
    void editClicked();
    void createCDClicked(QAction *action);
    void toolsClicked(QAction *action);
    void addObjectClicked();
    void uploadClicked();
    void cancelClicked();
    void sharePatientClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

public:
    bool isFormBuilt() const { return m_form.innerWidget != nullptr; }
    // Builds the form now (it shows what the row was given so far).
    void ensureForm();

private:
    void buildIfInView();
    void applyShownStudy();
    void buildForm();
    void ensureActionButtons();
    void applyButtonVisibility();
    void applyAvailability();
    void applyLabelLook(bool expanded);
    QMenu *buildMenu(TButton *button, const QList<QPair<const char *, const char *>> &entries);
    void placeArrow();
    void repolishLabels();

    struct Form {
        QWidget *innerWidget = nullptr;
        QLabel *topLine = nullptr;
        QLabel *bottomLine = nullptr;
        TNoGrayLabel *rightGradient = nullptr;
        QLabel *patientNameLbl = nullptr;
        QWidget *notesPnl = nullptr;
        QLabel *mainNotesIcon = nullptr;
        QLabel *mainNotesLbl = nullptr;
        QLabel *dobLbl = nullptr;
        QLabel *importDateLbl = nullptr;
        QLabel *lastModifiedLbl = nullptr;
        QLabel *userLbl = nullptr;
        QLabel *statusLight = nullptr;
        QLabel *statusLbl = nullptr;
        QLabel *lowerLineLbl = nullptr;
        QWidget *studyActionButtonsPnl = nullptr;
        QHBoxLayout *patientButtonsLayout = nullptr;
        TButton *addObjectBtn = nullptr;
        TButton *downloadBtn = nullptr;
        TButton *uploadBtn = nullptr;
        TButton *cancelBtn = nullptr;
        TButton *sharePatientBtn = nullptr;
        TButton *createCDBtn = nullptr;
        TButton *deleteBtn = nullptr;
        TButton *editBtn = nullptr;
    };
    Form m_form;
    TStudy m_study;
    TNoGrayLabel *m_arrow = nullptr;
    QMenu *m_toolsMenu = nullptr;
    QMenu *m_discMenu = nullptr;
    bool m_expanded = false;
    TStudy m_shown; // the record last given to showStudy
    QString m_statusText;
    bool m_projectReady = true;
    QString m_uploadText;
    bool m_bottomLineHidden = false;
    bool m_uploading = false; // setUploading since the last showStudy
    bool m_uploadingSet = false;
};
