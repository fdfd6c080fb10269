// TFileTable: the pictures ("image"), documents ("document") or 3D objects ("stl") of the
// current study as file rows, two per line. Rows are pooled and reused between fills. A
// row's button becomes the table's signal of the same name with the file record and the
// table's file type; the browser window carries the action out.
//
// TFileTableItem: one file tile: name, thumbnail (read through the rows' own thumbnail
// cache and handed to the thumbnail area only once the row is visible), transfer status
// with progress bar, and the Download, Open, Delete, Upload, Cancel and Extra buttons.
// GUI thread only.
#pragma once

#include "browser/window/TBaseTableItem.h"
#include "browser/window/TGenericFile.h"
#include "browser/window/TWidgetTable.h"

#include <QPixmap>
#include <QStringList>

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class TButton;
class TScalableImage;

class TFileTableItem : public TBaseTableItem
{
    Q_OBJECT
public:
    explicit TFileTableItem(const TGenericFile &file, QWidget *parent = nullptr);
    ~TFileTableItem() override;

    void setFile(const TGenericFile &file);
    void setRemoteInfo(const TRemoteFileInfo &info);
    TGenericFile file() const { return mFile; }
    void setFitMode(int mode) { mFitMode = mode; }
    int fitMode() const { return mFitMode; }

    TButton *button(const QString &objectName) const;
    QString statusText() const;
    QString nameText() const;
    QProgressBar *progressBar() const { return m_progress; }
    TScalableImage *thumbnailArea() const { return m_image; }
    bool thumbnailPending() const { return mThumbnailPending; }
    QMenu *fileMenu() const { return mFileMenu.get(); }

Q_SIGNALS:
    void deleteClicked(TGenericFile file);
    void uploadClicked(TGenericFile file);
    void cancelClicked(TGenericFile file);
    void downloadClicked(TGenericFile file);
    void openClicked(TGenericFile file);
    void imageLoaded(QPixmap image);
    void imagePrepared(QPixmap image);

private Q_SLOTS:
    void storeImage(QPixmap pixmap);
    void setImage(QPixmap pixmap);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void loadThumbnail(const QString &path);
    void handOverPending();

    QPixmap mThumbnail;
    TGenericFile mFile;
    int mFitMode = 1;
    bool mThumbnailPending = false;
    std::unique_ptr<QMenu> mFileMenu;
    QAction *mLocateAction = nullptr;

    QLabel *m_name = nullptr;
    TScalableImage *m_image = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    TButton *m_download = nullptr;
    TButton *m_open = nullptr;
    TButton *m_delete = nullptr;
    TButton *m_upload = nullptr;
    TButton *m_cancel = nullptr;
    TButton *m_extra = nullptr;
};

class TFileTable : public TWidgetTable
{
    Q_OBJECT
public:
    TFileTable(const QString &fileType, const QStringList &extensions, QWidget *parent = nullptr);

    void fillFiles(std::vector<TGenericFile> files, int fitMode);
    TFileTableItem *findFileRow(const QString &name) const;
    QStringList extensions() const { return mExtensions; }
    const QString &fileType() const { return mFileType; }
    const std::vector<TFileTableItem *> &fileRows() const { return mFileRows; }
    int pooledRows() const { return int(mRowPool.size()); }
    int createdRows() const { return m_created; }
    // Older names used by the browser window.
    void setFiles(const std::vector<TGenericFile> &files, bool scaleThumbnails)
    {
        fillFiles(files, scaleThumbnails ? 1 : 0);
    }
    const std::vector<TGenericFile> &files() const { return m_files; }

Q_SIGNALS:
    void deleteClicked(TGenericFile file, QString fileType);
    void uploadClicked(TGenericFile file, QString fileType);
    void downloadClicked(TGenericFile file, QString fileType);
    void openClicked(TGenericFile file, QString fileType);
    void cancelClicked(TGenericFile file, QString fileType);

private:
    QString mFileType;
    QStringList mExtensions;
    std::vector<TFileTableItem *> mFileRows;
    std::vector<TFileTableItem *> mRowPool;
    std::vector<TGenericFile> m_files;
    int m_created = 0;
};
