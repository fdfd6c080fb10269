#include "browser/window/TSeriesTableItem.h"

#include "browser/database/FileNameUtilities.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/dicom/DicomReader.h"
#include "browser/dicom/SlicePreview.h"
#include "browser/dicom/TDicomImageData.h"
#include "browser/window/BrowserTables.h"
#include "browser/window/TSeriesTable.h"
#include "browser/window/WidgetKit.h"
#include "common/ScreenScaling.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QSlider>

namespace {
namespace series_row_detail {

// What tells series apart: the description (the modality when there is none), the number
// of slices and the series date.
QString SeriesTitle(const TSeries &series)
{
    QStringList parts;
    const QString description = series.series_description.trimmed();
    parts << (description.isEmpty() ? series.series_modality.trimmed() : description);
    bool isNumber = false;
    const int slices = series.images_count.trimmed().toInt(&isNumber);
    if (isNumber && slices > 0)
        parts << QCoreApplication::translate("TSeriesTableItem", "%n slice(s)", nullptr, slices);
    const QDate date = QDate::fromString(series.series_datetime.trimmed().left(8), QStringLiteral("yyyyMMdd"));
    if (date.isValid())
        parts << date.toString(QStringLiteral("dd/MM/yyyy"));
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

QString SeriesRowFormText(const char *text)
{
    return QCoreApplication::translate("seriesTableItemForm", text);
}

const char kShadowStyle[] = "QLabel {background-color: transparent; color: black; border-style: outset; border-width: "
                            "1px; border-radius: 5px; border-color: transparent; padding-left: 10px;}";
const char kWhiteStyle[] = "QLabel {background-color: transparent; color: white; border-style: outset; border-width: "
                           "1px; border-radius: 5px; border-color: transparent; padding-left: 10px;}";

// Shown unless it reads as a non-zero whole number.
bool ShowManufacturerText(const QString &text)
{
    if (text.isEmpty())
        return false;
    bool ok = false;
    const long long value = text.toLongLong(&ok);
    return !(ok && value != 0);
}

QString InformationText(const TDicomImageData &data)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("TSeriesTableItem", text); };
    const auto fixed = [](double value, int decimals) { return QStringLiteral("%1").arg(value, 4, 'f', decimals); };
    const auto general = [](double value) { return QString::number(value, 'g', 6); };
    QString text = tr("Position:") + QLatin1Char(' ') + fixed(data.position[0], 1) + QStringLiteral(", ") +
                   fixed(data.position[1], 1) + QStringLiteral(", ") + fixed(data.position[2], 1);
    text += QLatin1Char('\n') + tr("Thickness:") + QLatin1Char(' ') + data.sliceThickness;
    text += QLatin1Char('\n') + tr("Dimensions:") + QLatin1Char(' ') + QString::number(data.columns) +
            QLatin1Char('x') + QString::number(data.rows);
    text += QLatin1Char('\n') + tr("Pixel Dimension:") + QLatin1Char(' ') + fixed(data.spacing[0], 3) +
            QLatin1Char('x') + fixed(data.spacing[1], 3);
    text += QLatin1Char('\n') + tr("Direction X:") + QLatin1Char(' ') + general(data.directionCosines[0]) +
            QStringLiteral(", ") + general(data.directionCosines[1]) + QStringLiteral(", ") +
            general(data.directionCosines[2]);
    text += QLatin1Char('\n') + tr("Direction Y:") + QLatin1Char(' ') + general(data.directionCosines[3]) +
            QStringLiteral(", ") + general(data.directionCosines[4]) + QStringLiteral(", ") +
            general(data.directionCosines[5]);
    text += QLatin1Char('\n') + tr("Instance number:") + QLatin1Char(' ') + data.instanceNumber;
    if (ShowManufacturerText(data.manufacturer))
        text += QLatin1Char('\n') + tr("Manufacturer:") + QLatin1Char(' ') + data.manufacturer;
    if (ShowManufacturerText(data.manufacturerModelName))
        text += QLatin1Char('\n') + tr("Manufacturer model name:") + QLatin1Char(' ') + data.manufacturerModelName;
    return text;
}

} // namespace series_row_detail
} // namespace

using namespace series_row_detail;

TSeriesTableItem::TSeriesTableItem(QWidget *parent, Qt::WindowFlags flags) : TBaseTableItem(parent, flags)
{
    QWidget *form = contentWidget;
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("seriesTableItemForm"));
    form->resize(927, 420);
    form->setProperty("seriesWidget", true);
    form->setWindowTitle(SeriesRowFormText("Form"));
    auto *grid2 = new QGridLayout(form);
    grid2->setObjectName(QStringLiteral("gridLayout_2"));
    grid2->setHorizontalSpacing(50);
    grid2->setVerticalSpacing(0);
    grid2->setContentsMargins(0, 0, 0, 0);
    auto *mainWidget = new QWidget(form);
    mainWidget->setObjectName(QStringLiteral("seriesTableItemMainWidget"));
    mainWidget->setProperty("seriesWidget", true);
    grid2->addWidget(mainWidget, 0, 0);
    auto *grid5 = new QGridLayout(mainWidget);
    grid5->setObjectName(QStringLiteral("gridLayout_5"));
    grid5->setContentsMargins(-1, -1, -1, 10);
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(-1, -1, -1, 0);
    grid5->addLayout(grid, 0, 0);

    m_seriesNameLbl = new QLabel(SeriesRowFormText("Series name"), mainWidget);
    m_seriesNameLbl->setObjectName(QStringLiteral("seriesNameLbl"));
    m_seriesNameLbl->setStyleSheet(QStringLiteral("color: white; font: 24px \"Roboto Light Regular\";"));
    m_seriesNameLbl->setProperty("seriesWidget", true);
    grid->addWidget(m_seriesNameLbl, 0, 1);
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 1);
    m_totalImageCountLbl = new QLabel(SeriesRowFormText("images"), mainWidget);
    m_totalImageCountLbl->setObjectName(QStringLiteral("totalImageCountLbl"));
    m_totalImageCountLbl->setStyleSheet(QStringLiteral("color: white; font: 12px \"Roboto Light Regular\";"));
    grid->addWidget(m_totalImageCountLbl, 2, 1);
    m_labelUploadProgress = new QLabel(mainWidget);
    m_labelUploadProgress->setObjectName(QStringLiteral("labelUploadProgress"));
    grid->addWidget(m_labelUploadProgress, 2, 2);
    auto *line = new QLabel(mainWidget);
    line->setObjectName(QStringLiteral("label_3"));
    line->setFixedHeight(3);
    line->setStyleSheet(QStringLiteral("border-top: 1px solid #5f92cd;"));
    grid->addWidget(line, 3, 1, 1, 2);
    auto *statusPanel = new QWidget(mainWidget);
    statusPanel->setObjectName(QStringLiteral("downloadStatusPnl"));
    statusPanel->setMinimumHeight(40);
    auto *grid4 = new QGridLayout(statusPanel);
    grid4->setObjectName(QStringLiteral("gridLayout_4"));
    grid4->setSpacing(5);
    grid4->setContentsMargins(0, 0, 0, 0);
    auto *grid3 = new QGridLayout;
    grid3->setObjectName(QStringLiteral("gridLayout_3"));
    grid3->setHorizontalSpacing(5);
    grid3->setVerticalSpacing(0);
    grid4->addLayout(grid3, 0, 0);
    m_imageCountLbl = new QLabel(SeriesRowFormText("1 of 1"), statusPanel);
    m_imageCountLbl->setObjectName(QStringLiteral("imageCountLbl"));
    m_imageCountLbl->setStyleSheet(
        QStringLiteral("color: white; font: 10px \"Roboto Light Regular\";\nbackground: transparent;"));
    grid3->addWidget(m_imageCountLbl, 0, 1);
    grid3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    m_slider = new QSlider(Qt::Horizontal, statusPanel);
    m_slider->setObjectName(QStringLiteral("slider"));
    m_slider->setStyleSheet(QStringLiteral("background: transparent;"));
    grid3->addWidget(m_slider, 1, 0, 1, 3);
    grid->addWidget(statusPanel, 4, 1, 1, 2);
    m_imgLbl = new QLabel(SeriesRowFormText("TextLabel"), mainWidget);
    m_imgLbl->setObjectName(QStringLiteral("imgLbl"));
    m_imgLbl->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->addWidget(m_imgLbl, 5, 1, 1, 2);
    auto *buttonsWidget = new QWidget(mainWidget);
    buttonsWidget->setObjectName(QStringLiteral("widget_2"));
    buttonsWidget->setMinimumHeight(42);
    auto *h2 = new QHBoxLayout(buttonsWidget);
    h2->setObjectName(QStringLiteral("horizontalLayout_2"));
    h2->setSpacing(0);
    h2->setContentsMargins(0, 0, 0, 0);
    auto *h = new QHBoxLayout;
    h->setObjectName(QStringLiteral("horizontalLayout"));
    h->setSpacing(20);
    h->setContentsMargins(-1, 10, -1, 10);
    h2->addLayout(h);
    grid->addWidget(buttonsWidget, 6, 1, 1, 2);
    const auto button = [&](const char *name, const char *caption, const char *normal, const char *hover) {
        auto *b = new TButton(buttonsWidget);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(55, 52);
        h->addWidget(b);
        b->setImages(ButtonImagePath(QLatin1String(hover)), ButtonImagePath(QLatin1String(normal)), QString(),
                     ButtonImagePath(QLatin1String(hover)));
        AdjustIconForResolution(b, QSize(ScaleToScreenWidth(32), ScaleToScreenHeight(32)));
        b->setFixedSize(ScaleToScreenWidth(65), ScaleToScreenHeight(52));
        b->setTextAndStyle(tr(caption), Qt::ToolButtonTextUnderIcon);
        return b;
    };
    // Light captions on the row's dark ground.
    buttonsWidget->setStyleSheet(
        QStringLiteral("QToolButton { color: white; background: transparent; border: none; }"
                       "QToolButton:disabled { color: rgb(150, 160, 175); }"));
    m_openBtn = button("openBtn", "Open", "ik_open.png", "ik_open_h.png");
    m_downloadBtn = button("downloadBtn", "Download", "TB_26_a.png", "TB_26_b.png");
    m_editBtn = button("editBtn", "Edit", "ik_edit.png", "ik_edit_h.png");
    m_deleteBtn = button("deleteBtn", "Delete", "TB_19_a.png", "TB_19_b.png");
    m_uploadBtn = button("uploadBtn", "Upload", "ik_cloud.png", "ik_cloud_h.png");
    m_cancelBtn = button("cancelBtn", "Cancel", "cancel_a.png", "cancel_b.png");
    m_seriesSettingBtn = button("seriesSettingBtn", "Extra", "TB_29_a.png", "TB_29_b.png");

    mInfoShadowLabel = new QLabel(m_imgLbl);
    mInfoShadowLabel->setObjectName(QStringLiteral("infoShadowLabel"));
    mInfoShadowLabel->setStyleSheet(QLatin1String(kShadowStyle));
    mInfoLabel = new QLabel(m_imgLbl);
    mInfoLabel->setObjectName(QStringLiteral("infoLabel"));
    mInfoLabel->setStyleSheet(QLatin1String(kWhiteStyle));

    mSeries = std::make_unique<TSeries>();
    m_slider->setValue(0);
    connect(m_slider, &QSlider::valueChanged, this, &TSeriesTableItem::sliderMove);
    connect(m_deleteBtn, &QToolButton::clicked, this, &TSeriesTableItem::deleteBtnClicked);
    connect(m_openBtn, &QToolButton::clicked, this, &TSeriesTableItem::openBtnClicked);
    connect(m_editBtn, &QToolButton::clicked, this, &TSeriesTableItem::editBtnClicked);
    connect(m_uploadBtn, &QToolButton::clicked, this, [this] { Q_EMIT uploadClicked(mSeries.get()); });
    connect(m_cancelBtn, &QToolButton::clicked, this, [this] { Q_EMIT cancelClicked(mSeries.get()); });
    addPayloadWidget(contentWidget);
    for (TButton *b : {m_downloadBtn, m_uploadBtn, m_editBtn, m_cancelBtn})
        b->hide();
    mMenu = std::make_unique<QMenu>();
    mLocateAction = mMenu->addAction(tr("Locate Series Item"));
    m_seriesSettingBtn->setPopupMode(QToolButton::InstantPopup);
    m_seriesSettingBtn->setMenu(mMenu.get());
    connect(mLocateAction, &QAction::triggered, this, &TSeriesTableItem::locateSeriesFolder);
}

TSeriesTableItem::~TSeriesTableItem() = default;

TSeriesTable *TSeriesTableItem::table() const
{
    for (QObject *object = parent(); object; object = object->parent())
        if (auto *seriesTable = qobject_cast<TSeriesTable *>(object))
            return seriesTable;
    return BrowserTables().series;
}

void TSeriesTableItem::setSeries(TSeries *series, TStudyDatabase *database)
{
    mDatabase = database;
    if (!series)
        return;
    m_seriesNameLbl->setText(SeriesTitle(*series));
    mStudyId = series->study_instance_UID;
    mSeriesId = series->series_instance_UID;
    *mSeries = *series;
    m_cancelBtn->hide();
}

void TSeriesTableItem::setUploadVisible(bool visible)
{
    m_downloadBtn->hide();
    m_uploadBtn->setVisible(visible);
}

void TSeriesTableItem::setUploadProgress(float fraction)
{
    const int percent = static_cast<int>(fraction * 100.0f);
    if (percent < 0) {
        m_labelUploadProgress->hide();
        m_uploadBtn->show();
        m_cancelBtn->hide();
        return;
    }
    m_labelUploadProgress->setText(tr("Uploading:") + QStringLiteral(" %1% ").arg(percent));
    m_labelUploadProgress->show();
    m_uploadBtn->hide();
    m_cancelBtn->show();
}

void TSeriesTableItem::showImage(const QString &studyKey, const QString &seriesKey, int position)
{
    if (studyKey.isEmpty() || seriesKey.isEmpty())
        return;
    if (studyKey == QLatin1String("0") && seriesKey == QLatin1String("0")) {
        m_imgLbl->clear();
        mInfoShadowLabel->clear();
        mInfoLabel->clear();
        m_slider->setEnabled(false);
        return;
    }
    if (position == 0) {
        QStringList names;
        if (mDatabase)
            mDatabase->GetImageFileNames(studyKey, seriesKey, names, QString());
        const QSignalBlocker block(m_slider);
        m_slider->setMaximum(names.size());
        mImageFiles = names;
    }
    const int n = mImageFiles.size();
    int index = m_slider->value();
    if (index >= n)
        index = n - 1;
    m_imageCountLbl->setText(QString::number(index + 1) + tr(" of ") + QString::number(n));
    m_totalImageCountLbl->setText(tr("Images: ") + QString::number(n));
    if (n > 0) {
        QString path = TablesDatabaseFolder() + QStringLiteral("/Storage/") + studyKey + QLatin1Char('/') + seriesKey +
                       QLatin1Char('/') + MakeShortFileName(mImageFiles.at(index));
        path.replace(QLatin1String("//"), QLatin1String("/"));
        const bool bitmap = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1) == QLatin1String("bmp");
        TDicomImageData data;
        bool multiFrame = false;
        if (!bitmap) {
            char error[kDicomErrorTextSize] = {0};
            if (!ReadDicomHeader(path, data, error, m_slider->value()) || error[0] != 0) {
                m_imgLbl->clear();
                m_slider->setEnabled(false);
                return;
            }
            if (data.frames > 1) {
                multiFrame = true;
                const QSignalBlocker block(m_slider);
                m_slider->setEnabled(true);
                m_slider->setMaximum(data.frames - 1);
            }
        }
        if (!multiFrame) {
            const QSignalBlocker block(m_slider);
            m_slider->setEnabled(n >= 2);
            if (n >= 2)
                m_slider->setMaximum(n - 1);
        }
        QPixmap picture;
        if (bitmap) {
            picture = QPixmap::fromImage(QImage(path, "BMP"));
        } else {
            QImage image;
            TDicomImageData slice = data;
            RenderSlicePreview(slice, image, 0);
            picture = QPixmap::fromImage(image);
            const QString info = InformationText(data);
            if (!info.isEmpty()) {
                for (QLabel *label : {mInfoShadowLabel, mInfoLabel}) {
                    label->setText(info);
                    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                }
                mInfoShadowLabel->setGeometry(ScaleToScreenWidth(6), ScaleToScreenHeight(11), ScaleToScreenWidth(250),
                                              ScaleToScreenHeight(180));
                mInfoLabel->setGeometry(ScaleToScreenWidth(5), ScaleToScreenHeight(10), ScaleToScreenWidth(250),
                                        ScaleToScreenHeight(180));
            }
        }
        mInfoShadowLabel->setVisible(!bitmap);
        mInfoLabel->setVisible(!bitmap);
        if (!picture.isNull() && m_imgLbl->width() > 0 && m_imgLbl->height() > 0)
            picture = picture.scaled(m_imgLbl->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_imgLbl->setPixmap(picture);
        m_imgLbl->setAlignment(Qt::AlignCenter);
        m_imgLbl->setScaledContents(false);
    }
    m_imgLbl->show();
    update();
}

void TSeriesTableItem::locateSeriesFolder()
{
    if (BrowserTableHooks().openPathInExplorer)
        BrowserTableHooks().openPathInExplorer(TablesDatabaseFolder() + QStringLiteral("/Storage/") + mStudyId +
                                               QLatin1Char('/') + mSeriesId + QLatin1Char('/'));
}

void TSeriesTableItem::sliderMove(int value)
{
    showImage(mStudyId, mSeriesId, value);
    update();
}

void TSeriesTableItem::deleteBtnClicked()
{
    if (TSeriesTable *seriesTable = table())
        seriesTable->requestDeleteSeries(mStudyId, mSeriesId);
}

void TSeriesTableItem::openBtnClicked()
{
    if (TSeriesTable *seriesTable = table()) {
        seriesTable->setCurrentSeries(mSeries.get());
        seriesTable->openSeries(mSeriesId);
    }
}

void TSeriesTableItem::mousePressEvent(QMouseEvent *event)
{
    TBaseTableItem::mousePressEvent(event);
}

void TSeriesTableItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    openBtnClicked();
    TBaseTableItem::mouseDoubleClickEvent(event);
}

void TSeriesTableItem::showEvent(QShowEvent *event)
{
    TBaseTableItem::showEvent(event);
    showImage(mStudyId, mSeriesId, 0);
}

QString TSeriesTableItem::imageCountText() const
{
    return m_imageCountLbl->text();
}
QString TSeriesTableItem::totalCountText() const
{
    return m_totalImageCountLbl->text();
}
QString TSeriesTableItem::uploadProgressText() const
{
    return m_labelUploadProgress->text();
}
TButton *TSeriesTableItem::button(const QString &objectName) const
{
    return findChild<TButton *>(objectName);
}
