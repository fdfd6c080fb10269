// TProjectTableItem: one project of the selected study in the projects table: name, date,
// time, last uploader, transfer state with a progress bar, a thumbnail read from the
// project's mobile or project document, the planned implants, and the buttons Open,
// Delete, Upload, Share, Download, Update, Extra (settings menu), Overwrite original and
// Cancel. Every button hands the row's record to the projects table, which emits a project
// action. Two layouts: a full-width row or a tile whose details lie over the thumbnail.
//
// Threads: the thumbnail is decoded as a QImage in a standard-library task (at most one per
// row; a new setProject and the destructor wait for the running one) and reaches the row
// through a queued signal; the pixmap is made on the GUI thread. Everything else runs on
// the GUI thread.
#pragma once

#include "browser/window/TBaseTableItem.h"
#include "browser/window/TProject.h"

#include <QImage>

#include <future>

class QAction;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QProgressBar;
class QTableWidget;
class TButton;
class TProjectUpdatePreviewWidget;
class TScalableImage;

// One planned implant of a project document.
struct TPlannedImplant {
    QString implantManufacturer;
    QString implantOriginalName;
    QString implantModelName;
    QString abutmentManufacturer;
    QString abutmentName;
    QString abutmentModelName;
    QString name; // the tooth position
};

class CXml;
// The implants (objects of type 8) of "COLLECTION_3D" in document order; empty without
// "COLLECTION_3D::OBJECTS_COUNT".
QList<TPlannedImplant> ReadPlannedImplants(const CXml &document);

// The translated state of a project row; the first matching rule wins.
QString ProjectStateText(const TProject &project);

// The menu of a project row's Extra button.
struct TProjectSettingsMenu {
    QMenu *menu = nullptr;
    QAction *locate = nullptr;
    QAction *transferOwnership = nullptr;
    QAction *editableAsPro = nullptr;
    QAction *shareWithThirdParty = nullptr;
};

class TProjectTableItem : public TBaseTableItem
{
    Q_OBJECT
public:
    explicit TProjectTableItem(QWidget *parent = nullptr);
    ~TProjectTableItem() override;

    void setProject(const TProject &project);
    void updateButtons();
    void setSmallFormat(bool small);
    void setStatusText(const QString &text);
    void setProgress(float fraction);
    void setPressed(bool pressed);

    const TProject &project() const { return mProject; }
    TButton *button(const QString &objectName) const;
    QMenu *settingsMenu() const { return mSettingsMenu.menu; }
    const TProjectSettingsMenu &settingsActions() const { return mSettingsMenu; }
    QTableWidget *implantTable() const { return m_implants; }
    TScalableImage *thumbnail() const { return m_imagePreview; }
    TProjectUpdatePreviewWidget *updatePreview() const { return mUpdatePreview; }
    QProgressBar *progressBar() const { return m_progressBar; }
    QString statusText() const;
    QString nameText() const;
    // Waits for the running thumbnail task (tests and the benchmark).
    void waitForThumbnail();

public Q_SLOTS:
    void deleteClicked();
    void openClicked();
    void uploadClicked();
    void downloadClicked();
    void shareClicked();
    void overwriteClicked();

Q_SIGNALS:
    // Emitted by the thumbnail task from its worker thread.
    void pixmapTransformationComplete(QImage image);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void decideOverwriteButton();
    void adjustLayout();
    void transferOwnership();
    void setEditableAsPro(bool editable);
    void shareWithThirdParty();
    void showThumbnail(const QImage &image);

    TProject mProject;
    std::future<void> mThumbnailTask;
    TProjectUpdatePreviewWidget *mUpdatePreview = nullptr;
    TProjectSettingsMenu mSettingsMenu;

    QWidget *m_mainWidget = nullptr;
    TScalableImage *m_imagePreview = nullptr;
    QWidget *m_details = nullptr;
    QGridLayout *m_detailsGrid = nullptr;
    QLabel *m_projectNameLbl = nullptr;
    QWidget *m_distanceWidget = nullptr;
    QLabel *m_statusLblUpper = nullptr;
    QWidget *m_downloadStatusPnl = nullptr;
    QWidget *m_statusPnl = nullptr;
    QLabel *m_downloadIndicator = nullptr;
    QLabel *m_downloadingLbl = nullptr;
    QLabel *m_downloadingTime = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_statusLbl = nullptr;
    QLabel *m_dateLbl = nullptr;
    QLabel *m_timeLbl = nullptr;
    QLabel *m_lastUpdateLbl = nullptr;
    QHBoxLayout *m_lowerStatusLayout = nullptr;
    QLabel *m_downloadingLblLower = nullptr;
    QWidget *m_distanceWidget2 = nullptr;
    QLabel *m_toothLbl = nullptr;
    QLabel *m_implantLbl = nullptr;
    QLabel *m_abutmentLbl = nullptr;
    QTableWidget *m_implants = nullptr;
    QWidget *m_distancePnl3 = nullptr;
    TButton *m_openBtn = nullptr;
    TButton *m_deleteBtn = nullptr;
    TButton *m_uploadBtn = nullptr;
    TButton *m_shareBtn = nullptr;
    TButton *m_downloadBtn = nullptr;
    TButton *m_updateAvailableButton = nullptr;
    TButton *m_projectSettingsBtn = nullptr;
    TButton *m_overwriteBtn = nullptr;
    TButton *m_cancelActionButton = nullptr;
};
