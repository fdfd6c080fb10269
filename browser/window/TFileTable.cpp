#include "browser/window/TFileTable.h"

#include "browser/window/BrowserTables.h"
#include "browser/window/SimpleCache.h"
#include "browser/window/WidgetKit.h"
#include "common/ScreenScaling.h"
#include "common/StyleSheet.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
namespace file_table_detail {

// The file rows' own thumbnail cache, made on first use.
SimpleFileCache<QPixmap, 50> &FileThumbnailCache()
{
    static SimpleFileCache<QPixmap, 50> cache;
    return cache;
}

QString FileFormText(const char *text)
{
    return QCoreApplication::translate("filetableitem", text);
}

} // namespace file_table_detail
} // namespace

using namespace file_table_detail;

TFileTableItem::TFileTableItem(const TGenericFile &file, QWidget *parent) : TBaseTableItem(parent)
{
    QWidget *form = contentWidget;
    form->setObjectName(QStringLiteral("filetableitem"));
    form->resize(761, 557);
    form->setWindowTitle(FileFormText("Form"));
    auto *outer = new QVBoxLayout(form);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *holder = new QWidget(form);
    outer->addWidget(holder);
    auto *outerGrid = new QGridLayout(holder);
    outerGrid->setContentsMargins(-1, -1, -1, 10);
    auto *grid = new QGridLayout;
    outerGrid->addLayout(grid, 0, 0);
    m_name = new QLabel(FileFormText("Images"), holder);
    m_name->setObjectName(QStringLiteral("fileNameLabel"));
    m_name->setStyleSheet(
        QStringLiteral("color: white; font: 24px \"Roboto Light Regular\"; background: transparent;"));
    grid->addWidget(m_name, 0, 1);
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 1);
    m_image = new TScalableImage(holder);
    m_image->setObjectName(QStringLiteral("imgLbl"));
    m_image->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_image->setStyleSheet(QStringLiteral("background: transparent;"));
    grid->addWidget(m_image, 2, 1);
    auto *progressFrame = new QWidget(holder);
    progressFrame->setObjectName(QStringLiteral("progress_frame"));
    progressFrame->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *progressBox = new QVBoxLayout(progressFrame);
    progressBox->setContentsMargins(24, 16, 24, 0);
    auto *statusFrame = new QWidget(progressFrame);
    statusFrame->setObjectName(QStringLiteral("frame_2"));
    auto *statusBox = new QHBoxLayout(statusFrame);
    statusBox->setContentsMargins(0, 0, 0, 0);
    auto *indicator = new QLabel(statusFrame);
    indicator->setObjectName(QStringLiteral("label_status_indicator"));
    indicator->setFixedSize(10, 10);
    indicator->setStyleSheet(QStringLiteral("border-radius: 5px; background-color: rgb(144, 219, 4);"));
    m_status = new QLabel(FileFormText("Downloading"), statusFrame);
    m_status->setObjectName(QStringLiteral("label_status"));
    m_status->setStyleSheet(QStringLiteral("color: white; font: 14px \"Roboto Medium Regular\";"));
    statusBox->addWidget(indicator);
    statusBox->addWidget(m_status, 1);
    progressBox->addWidget(statusFrame);
    m_progress = new QProgressBar(progressFrame);
    m_progress->setObjectName(QStringLiteral("progress_bar"));
    m_progress->setFixedHeight(8);
    m_progress->setStyleSheet(QStringLiteral("QProgressBar { background-color: lightgray; } QProgressBar::chunk { "
                                             "background-color: rgb(144, 219, 4); }"));
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    progressBox->addWidget(m_progress);
    grid->addWidget(progressFrame, 3, 1);
    auto *buttonPanel = new QWidget(holder);
    buttonPanel->setObjectName(QStringLiteral("buttonPanel"));
    buttonPanel->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *buttons = new QHBoxLayout(buttonPanel);
    buttons->setSpacing(20);
    buttons->setContentsMargins(-1, 10, -1, 10);
    grid->addWidget(buttonPanel, 4, 1);

    LoadStyleSheet(QStringLiteral("global_opener_stylesheet.txt"), this);
    buttonPanel->setMinimumHeight(ScaleToScreenHeight(80));
    const auto button = [&](const char *name, const char *caption, const char *normal, const char *hover) {
        auto *b = new TButton(buttonPanel);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(55, 52);
        b->setImages(ButtonImagePath(QLatin1String(hover)), ButtonImagePath(QLatin1String(normal)), QString(),
                     ButtonImagePath(QLatin1String(hover)));
        AdjustIconForResolution(b, QSize(ScaleToScreenWidth(32), ScaleToScreenHeight(32)));
        b->setFixedSize(ScaleToScreenWidth(65), ScaleToScreenHeight(52));
        b->setTextAndStyle(tr(caption), Qt::ToolButtonTextUnderIcon);
        buttons->addWidget(b);
        return b;
    };
    m_download = button("downloadBtn", "Download", "TB_26_a.png", "TB_26_b.png");
    m_open = button("openBtn", "Open", "ik_open.png", "ik_open_h.png");
    m_delete = button("deleteBtn", "Delete", "TB_19_a.png", "TB_19_b.png");
    m_upload = button("uploadBtn", "Upload", "ik_cloud.png", "ik_cloud_h.png");
    m_cancel = button("cancelBtn", "Cancel", "cancel_a.png", "cancel_b.png");
    m_extra = button("fileSettingsBtn", "Extra", "TB_29_a.png", "TB_29_b.png");
    connect(m_download, &QToolButton::clicked, this, [this] { Q_EMIT downloadClicked(mFile); });
    connect(m_open, &QToolButton::clicked, this, [this] { Q_EMIT openClicked(mFile); });
    connect(m_delete, &QToolButton::clicked, this, [this] { Q_EMIT deleteClicked(mFile); });
    connect(m_upload, &QToolButton::clicked, this, [this] { Q_EMIT uploadClicked(mFile); });
    connect(m_cancel, &QToolButton::clicked, this, [this] { Q_EMIT cancelClicked(mFile); });
    addPayloadWidget(contentWidget);

    connect(this, &TFileTableItem::imageLoaded, this, &TFileTableItem::storeImage);
    connect(this, &TFileTableItem::imagePrepared, this, &TFileTableItem::setImage);
    mFitMode = 1;
    mThumbnailPending = false;
    setFile(file);

    mFileMenu = std::make_unique<QMenu>();
    mLocateAction = mFileMenu->addAction(tr("Locate File Folder"));
    m_extra->setPopupMode(QToolButton::InstantPopup);
    m_extra->setMenu(mFileMenu.get());
    connect(mLocateAction, &QAction::triggered, this, [this] {
        if (BrowserTableHooks().openPathInExplorer)
            BrowserTableHooks().openPathInExplorer(QFileInfo(mFile.path).absolutePath());
    });
}

TFileTableItem::~TFileTableItem() = default;

void TFileTableItem::setFile(const TGenericFile &file)
{
    mFile = file;
    mThumbnail = QPixmap();
    for (TButton *b : {m_delete, m_open, m_upload})
        b->show();
    m_name->setText(mFile.name);
    setRemoteInfo(mFile.remoteInfo);
    loadThumbnail(mFile.previewPath);
}

void TFileTableItem::setRemoteInfo(const TRemoteFileInfo &info)
{
    const bool remote = mFile.remote;
    const bool cloudMode = info.removeLocked; // set by the browser from the toolbar's cloud switch
    m_open->setVisible(!remote || info.downloaded);
    m_download->setVisible(remote && !info.downloaded && !info.downloading);
    m_upload->setVisible(!remote && !info.uploading && (!info.onCloud || info.localChanges));
    m_delete->setVisible(!cloudMode || (info.onCloud && info.mine));
    m_cancel->setVisible(info.uploading);
    m_progress->setVisible(info.downloading || info.uploading);
    m_progress->setValue(static_cast<int>(info.progress * 100.0f));
    m_status->setText(RemoteFileStatusText(info));
    m_extra->show();
}

void TFileTableItem::loadThumbnail(const QString &path)
{
    QPixmap pixmap;
    if (!FileThumbnailCache().getCurrent(path, pixmap)) {
        pixmap = QPixmap::fromImage(QImage(path));
        FileThumbnailCache().put(path, pixmap);
    }
    Q_EMIT imageLoaded(pixmap);
}

void TFileTableItem::storeImage(QPixmap pixmap)
{
    mThumbnail = pixmap;
    mThumbnailPending = true;
    handOverPending();
}

void TFileTableItem::handOverPending()
{
    if (isVisible() && mThumbnailPending) {
        mThumbnailPending = false;
        Q_EMIT imagePrepared(mThumbnail);
    }
}

void TFileTableItem::setImage(QPixmap pixmap)
{
    m_image->setFitMode(mFitMode);
    m_image->setImage(pixmap);
}

void TFileTableItem::resizeEvent(QResizeEvent *event)
{
    TBaseTableItem::resizeEvent(event);
    handOverPending();
}

void TFileTableItem::showEvent(QShowEvent *event)
{
    TBaseTableItem::showEvent(event);
    handOverPending();
}

TButton *TFileTableItem::button(const QString &objectName) const
{
    return findChild<TButton *>(objectName);
}

QString TFileTableItem::statusText() const
{
    return m_status->text();
}

QString TFileTableItem::nameText() const
{
    return m_name->text();
}

TFileTable::TFileTable(const QString &fileType, const QStringList &extensions, QWidget *parent)
    : TWidgetTable(parent), mFileType(fileType), mExtensions(extensions)
{
    qRegisterMetaType<TGenericFile>("TGenericFile");
}

void TFileTable::fillFiles(std::vector<TGenericFile> files, int fitMode)
{
    for (TFileTableItem *row : mFileRows) {
        row->hide();
        mRowPool.push_back(row);
        removeRow(row);
    }
    mFileRows.clear();
    m_files = files;
    for (size_t i = 0; i < files.size(); ++i) {
        TFileTableItem *row = nullptr;
        if (!mRowPool.empty()) {
            row = mRowPool.back();
            mRowPool.pop_back();
            row->setFile(files[i]);
        } else {
            row = new TFileTableItem(files[i]);
            ++m_created;
            connect(row, &TFileTableItem::deleteClicked, this,
                    [this](const TGenericFile &file) { Q_EMIT deleteClicked(file, mFileType); });
            connect(row, &TFileTableItem::uploadClicked, this,
                    [this](const TGenericFile &file) { Q_EMIT uploadClicked(file, mFileType); });
            connect(row, &TFileTableItem::downloadClicked, this,
                    [this](const TGenericFile &file) { Q_EMIT downloadClicked(file, mFileType); });
            connect(row, &TFileTableItem::openClicked, this,
                    [this](const TGenericFile &file) { Q_EMIT openClicked(file, mFileType); });
            connect(row, &TFileTableItem::cancelClicked, this,
                    [this](const TGenericFile &file) { Q_EMIT cancelClicked(file, mFileType); });
        }
        row->setFixedWidth(ScaleToScreenWidth(560));
        row->setFixedHeight(ScaleToScreenHeight(465));
        row->setFitMode(fitMode);
        addRow(row, int(i / 2), int(i % 2));
        mFileRows.push_back(row);
    }
}

TFileTableItem *TFileTable::findFileRow(const QString &name) const
{
    for (TFileTableItem *row : mFileRows)
        if (row->file().name == name)
            return row;
    return nullptr;
}
