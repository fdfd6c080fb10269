// TSeriesTableItem: the row of one series in the series table: modality and description,
// a preview of one image (or frame of a multi-frame file) chosen with a slider, a DICOM
// information overlay, and the Open, Delete, Upload, Cancel and Extra buttons. Opening and
// deleting go to the owning series table; upload and cancel leave as signals.
// The preview is read from disc on every show and slider move. GUI thread only.
#pragma once

#include "browser/database/TSeries.h"
#include "browser/window/TBaseTableItem.h"

#include <QStringList>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QSlider;
class TButton;
class TSeriesTable;
class TStudyDatabase;

class TSeriesTableItem : public TBaseTableItem
{
    Q_OBJECT
public:
    explicit TSeriesTableItem(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~TSeriesTableItem() override;

    void setSeries(TSeries *series, TStudyDatabase *database);
    void setUploadVisible(bool visible);
    void setUploadProgress(float fraction);
    void showImage(const QString &studyKey, const QString &seriesKey, int position);
    void locateSeriesFolder();

    const QString &studyId() const { return mStudyId; }
    const QString &seriesId() const { return mSeriesId; }
    TSeries *series() const { return mSeries.get(); }
    QSlider *slider() const { return m_slider; }
    QLabel *previewLabel() const { return m_imgLbl; }
    QLabel *infoLabel() const { return mInfoLabel; }
    QString imageCountText() const;
    QString totalCountText() const;
    QString uploadProgressText() const;
    TButton *button(const QString &objectName) const;
    QMenu *menu() const { return mMenu.get(); }

public Q_SLOTS:
    void sliderMove(int value);
    void deleteBtnClicked();
    void openBtnClicked();
    void editBtnClicked() {}
    void openInBrowser() {}

Q_SIGNALS:
    void uploadClicked(TSeries *seriesInfo);
    void cancelClicked(TSeries *seriesInfo);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    TSeriesTable *table() const;

    QString mStudyId;
    QString mSeriesId;
    std::unique_ptr<TSeries> mSeries;
    QStringList mImageFiles;
    TStudyDatabase *mDatabase = nullptr;
    QLabel *mInfoShadowLabel = nullptr;
    QLabel *mInfoLabel = nullptr;
    std::unique_ptr<QMenu> mMenu;
    QAction *mLocateAction = nullptr;

    QLabel *m_seriesNameLbl = nullptr;
    QLabel *m_totalImageCountLbl = nullptr;
    QLabel *m_labelUploadProgress = nullptr;
    QLabel *m_imageCountLbl = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_imgLbl = nullptr;
    TButton *m_openBtn = nullptr;
    TButton *m_downloadBtn = nullptr;
    TButton *m_editBtn = nullptr;
    TButton *m_deleteBtn = nullptr;
    TButton *m_uploadBtn = nullptr;
    TButton *m_cancelBtn = nullptr;
    TButton *m_seriesSettingBtn = nullptr;
};
