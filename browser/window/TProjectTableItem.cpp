#include "browser/window/TProjectTableItem.h"

#include "browser/window/BrowserTables.h"
#include "browser/window/SimpleCache.h"
#include "browser/window/TProjectsTable.h"
#include "browser/window/WidgetKit.h"
#include "common/CXml.h"
#include "common/MessageDialogs.h"
#include "common/ScreenScaling.h"
#include "common/StyleSheet.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSpacerItem>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
namespace project_row_detail {

QString ProjectFormText(const char *text)
{
    return QCoreApplication::translate("projectTableItemForm", text);
}

// The thumbnails of all project rows, keyed by document path (any thread).
SimpleFileCache<QImage, 50> &ProjectThumbnailCache()
{
    static SimpleFileCache<QImage, 50> cache;
    return cache;
}

// The "PROJECT_SCREENSHOT" of a document through the cache; false when it cannot be read.
bool ReadScreenshot(const QString &path, QImage &image, bool useCache)
{
    if (useCache && ProjectThumbnailCache().getCurrent(path, image))
        return true;
    CXml document;
    if (document.LoadFromFile(path) != 0)
        return false;
    image = QImage();
    document.GetImage("PROJECT_SCREENSHOT", image);
    ProjectThumbnailCache().put(path, image);
    return true;
}

// Runs on a pool thread: the mobile file's screenshot, else the project document's.
void LoadProjectThumbnail(TProjectTableItem *row, QString projectPath, QString mobilePath)
{
    QImage image;
    bool done = false;
    if (!mobilePath.isEmpty() && QFileInfo::exists(mobilePath))
        done = ReadScreenshot(mobilePath, image, true);
    if (!done) {
        ProjectThumbnailCache().getCurrent(projectPath, image);
        // The document is read even after a hit, so its screenshot wins when readable.
        ReadScreenshot(projectPath, image, false);
    }
    Q_EMIT row->pixmapTransformationComplete(image);
}

QString ProjectPath(const TProject &project)
{
    QString path = project.folder + QLatin1Char('/') + project.fileName;
    path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

TProjectsTable *ProjectsTableOf(const QWidget *row)
{
    for (QObject *object = row->parent(); object; object = object->parent())
        if (auto *table = qobject_cast<TProjectsTable *>(object))
            return table;
    return BrowserTables().projects;
}

QWidget *BrowserWindowWidget()
{
    return BrowserTableHooks().window ? BrowserTableHooks().window() : nullptr;
}

QString CurrentStudyKey()
{
    return BrowserTableHooks().currentStudyKey ? BrowserTableHooks().currentStudyKey() : QString();
}

} // namespace project_row_detail
} // namespace

using namespace project_row_detail;

QList<TPlannedImplant> ReadPlannedImplants(const CXml &document)
{
    QList<TPlannedImplant> implants;
    int count = 0;
    if (document.GetInt("COLLECTION_3D::OBJECTS_COUNT", count) != 0)
        return implants;
    const auto text = [&document](const QString &key) {
        QString value;
        document.GetString(key, value);
        return value;
    };
    for (int i = 0; i < count; ++i) {
        const QString prefix = QStringLiteral("COLLECTION_3D::OBJECT_%1::").arg(i);
        int type = 0;
        if (document.GetInt(prefix + QStringLiteral("OBJECT_TYPE"), type) != 0 || type != 8)
            continue;
        TPlannedImplant implant;
        implant.implantManufacturer = text(prefix + QStringLiteral("IMPLANT::MANUFACTURER_NAME"));
        implant.implantOriginalName = text(prefix + QStringLiteral("IMPLANT::IMPLANT_ORIGINAL_NAME"));
        implant.implantModelName = text(prefix + QStringLiteral("IMPLANT::MODEL_NAME"));
        implant.abutmentManufacturer = text(prefix + QStringLiteral("ABUTMENT::MANUFACTURER_NAME"));
        implant.abutmentName = text(prefix + QStringLiteral("ABUTMENT::NAME"));
        implant.abutmentModelName = text(prefix + QStringLiteral("ABUTMENT::MODEL_NAME"));
        implant.name = text(prefix + QStringLiteral("IMPLANT::NAME"));
        implants.append(implant);
    }
    return implants;
}

QString ProjectStateText(const TProject &project)
{
    return ProjectStatusText(project);
}

TProjectTableItem::TProjectTableItem(QWidget *parent) : TBaseTableItem(parent)
{
    buildForm();
    LoadStyleSheet(QStringLiteral("global_opener_stylesheet.txt"), this);
    m_projectNameLbl->setStyleSheet(QStringLiteral("color: white; font: %1px \"Roboto Light Regular\"; background: "
                                                   "transparent;")
                                        .arg(ScaleToScreenHeight(24)));
    for (QLabel *label : {m_dateLbl, m_timeLbl, m_lastUpdateLbl, m_downloadingLblLower})
        label->setStyleSheet(label->styleSheet() + QStringLiteral(" font-size: %1px;").arg(ScaleToScreenHeight(11)));
    struct ButtonSetup {
        TButton *button;
        const char *normal;
        const char *on;
        const char *caption;
    };
    const ButtonSetup setups[] = {
        {m_openBtn, "ik_open_h.png", "ik_open.png", "Open"},
        {m_deleteBtn, "TB_19_b.png", "TB_19_a.png", "Delete"},
        {m_uploadBtn, "ik_cloud_h.png", "ik_cloud.png", "Upload"},
        {m_shareBtn, "TB_27_b.png", "TB_27_a.png", "Share"},
        {m_downloadBtn, "TB_26_b.png", "TB_26_a.png", "Download"},
        {m_updateAvailableButton, "ik_update - available - 01_H.png", "ik_update-available-01.png", "Update"},
        {m_projectSettingsBtn, "TB_29_b.png", "TB_29_a.png", "Extra"},
        {m_overwriteBtn, "TB_29_b.png", "TB_29_a.png", "Overwrite original"},
        {m_cancelActionButton, "cancel_b.png", "cancel_a.png", "Cancel"},
    };
    for (const ButtonSetup &setup : setups) {
        setup.button->setImages(ButtonImagePath(QLatin1String(setup.on)), ButtonImagePath(QLatin1String(setup.normal)));
        AdjustIconForResolution(setup.button, QSize(ScaleToScreenWidth(32), ScaleToScreenHeight(32)));
        setup.button->setFixedSize(ScaleToScreenWidth(85), ScaleToScreenHeight(52));
        setup.button->setTextAndStyle(tr(setup.caption), Qt::ToolButtonTextUnderIcon);
    }
    m_shareBtn->hide();
    m_overwriteBtn->hide();
    m_cancelActionButton->hide();
    connect(m_openBtn, &QToolButton::clicked, this, &TProjectTableItem::openClicked);
    connect(m_deleteBtn, &QToolButton::clicked, this, &TProjectTableItem::deleteClicked);
    connect(m_uploadBtn, &QToolButton::clicked, this, &TProjectTableItem::uploadClicked);
    connect(m_shareBtn, &QToolButton::clicked, this, &TProjectTableItem::shareClicked);
    connect(m_downloadBtn, &QToolButton::clicked, this, &TProjectTableItem::downloadClicked);
    connect(m_updateAvailableButton, &QToolButton::clicked, this, &TProjectTableItem::downloadClicked);
    connect(m_overwriteBtn, &QToolButton::clicked, this, &TProjectTableItem::overwriteClicked);
    connect(m_cancelActionButton, &QToolButton::clicked, this, [this] {
        if (TProjectsTable *table = ProjectsTableOf(this))
            table->cancelAction(&mProject);
    });
    mProject = TProject();
    mProject.mine = true;
    mProject.editable = true;
    m_mainWidget->setProperty("mPressed", false);
    m_details->setProperty("isLarge", true);
    m_implants->setFocusPolicy(Qt::NoFocus);
    addPayloadWidget(contentWidget);
    m_downloadingTime->hide();
    m_downloadIndicator->show();
    m_progressBar->setValue(0);
    m_downloadingLbl->setText(tr("Ready for upload"));
    connect(this, &TProjectTableItem::pixmapTransformationComplete, this, &TProjectTableItem::showThumbnail);

    mUpdatePreview = new TProjectUpdatePreviewWidget(this);
    mUpdatePreview->setGeometry(ScaleToScreenWidth(30), ScaleToScreenHeight(30), ScaleToScreenWidth(150),
                                ScaleToScreenHeight(100));
    mUpdatePreview->hide();
    mSettingsMenu.menu = new QMenu(this);
    const auto appText = [](const char *text) { return QCoreApplication::translate("QApplication", text); };
    mSettingsMenu.menu->addSection(appText("Project settings"));
    mSettingsMenu.locate = mSettingsMenu.menu->addAction(appText("Locate project folder"));
    mSettingsMenu.transferOwnership = mSettingsMenu.menu->addAction(appText("Transfer ownership"));
    mSettingsMenu.editableAsPro = mSettingsMenu.menu->addAction(appText("Enable PRO editing"));
    mSettingsMenu.editableAsPro->setCheckable(true);
    mSettingsMenu.shareWithThirdParty = mSettingsMenu.menu->addAction(appText("Share with third party"));
    mSettingsMenu.menu->setStyleSheet(
        mSettingsMenu.menu->styleSheet() +
        QStringLiteral("QMenu { width: %1px; font-size: %2px; } QMenu::item { padding-left: %3px; padding-right: %4px; "
                       "width: %1px; }")
            .arg(ScaleToScreenWidth(200))
            .arg(ScaleToScreenHeight(12))
            .arg(ScaleToScreenWidth(25))
            .arg(ScaleToScreenWidth(-25)));
    m_projectSettingsBtn->setPopupMode(QToolButton::InstantPopup);
    m_projectSettingsBtn->setMenu(mSettingsMenu.menu);
    connect(mSettingsMenu.transferOwnership, &QAction::triggered, this, &TProjectTableItem::transferOwnership);
    connect(mSettingsMenu.editableAsPro, &QAction::triggered, this, &TProjectTableItem::setEditableAsPro);
    connect(mSettingsMenu.shareWithThirdParty, &QAction::triggered, this, &TProjectTableItem::shareWithThirdParty);
    connect(mSettingsMenu.locate, &QAction::triggered, this, [this] {
        if (BrowserTableHooks().openPathInExplorer)
            BrowserTableHooks().openPathInExplorer(mProject.folder);
    });
}

TProjectTableItem::~TProjectTableItem()
{
    waitForThumbnail();
}

void TProjectTableItem::waitForThumbnail()
{
    if (mThumbnailTask.valid())
        mThumbnailTask.wait();
}

void TProjectTableItem::buildForm()
{
    QWidget *form = contentWidget;
    form->setObjectName(QStringLiteral("projectTableItemForm"));
    form->resize(932, 477);
    form->setProperty("projectWidget", true);
    auto *grid2 = new QGridLayout(form);
    grid2->setObjectName(QStringLiteral("gridLayout_2"));
    grid2->setSpacing(0);
    grid2->setContentsMargins(0, 0, 0, 0);
    m_mainWidget = new QWidget(form);
    m_mainWidget->setObjectName(QStringLiteral("mainWidget"));
    m_mainWidget->setProperty("isLarge", true);
    m_mainWidget->setProperty("mPressed", false);
    grid2->addWidget(m_mainWidget, 0, 0);
    auto *grid5 = new QGridLayout(m_mainWidget);
    grid5->setObjectName(QStringLiteral("gridLayout_5"));
    grid5->setSpacing(0);
    grid5->setContentsMargins(0, 0, 0, 0);
    auto *imageHolder = new QWidget(m_mainWidget);
    imageHolder->setObjectName(QStringLiteral("widget"));
    imageHolder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    imageHolder->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *v2 = new QVBoxLayout(imageHolder);
    v2->setObjectName(QStringLiteral("verticalLayout_2"));
    v2->setSpacing(0);
    v2->setContentsMargins(0, 0, 0, 0);
    m_imagePreview = new TScalableImage(imageHolder);
    m_imagePreview->setObjectName(QStringLiteral("imagePreview"));
    m_imagePreview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    v2->addWidget(m_imagePreview);
    grid5->addWidget(imageHolder, 0, 0);

    m_details = new QWidget(m_mainWidget);
    m_details->setObjectName(QStringLiteral("projectDetailsPnl"));
    m_details->setProperty("isLarge", false);
    grid5->addWidget(m_details, 0, 1);
    auto *grid6 = new QGridLayout(m_details);
    grid6->setObjectName(QStringLiteral("gridLayout_6"));
    grid6->setSpacing(0);
    grid6->setContentsMargins(0, 0, 0, 0);
    m_detailsGrid = new QGridLayout;
    m_detailsGrid->setObjectName(QStringLiteral("gridLayout"));
    m_detailsGrid->setHorizontalSpacing(0);
    m_detailsGrid->setVerticalSpacing(2);
    m_detailsGrid->setContentsMargins(20, 11, 11, 5);
    grid6->addLayout(m_detailsGrid, 0, 0);
    QGridLayout *grid = m_detailsGrid;
    const auto label = [this](const char *name, const char *text) {
        auto *l = new QLabel(ProjectFormText(text), m_details);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    const QString whiteText = QStringLiteral("color: white; font-family: \"Roboto Medium Regular\";");
    m_projectNameLbl = label("projectNameLbl", "Project name");
    grid->addWidget(m_projectNameLbl, 0, 0, 1, 4);
    m_distanceWidget = new QWidget(m_details);
    m_distanceWidget->setObjectName(QStringLiteral("distanceWidget"));
    m_distanceWidget->setFixedHeight(10);
    m_distanceWidget->setStyleSheet(QStringLiteral("  background-color: transparent;"));
    grid->addWidget(m_distanceWidget, 1, 2);
    m_statusLblUpper = label("statusLblUpper", "status");
    m_statusLblUpper->setProperty("blueText", true);
    grid->addWidget(m_statusLblUpper, 2, 0, 1, 3);
    auto *line1 = label("line1", "");
    line1->setFixedHeight(1);
    line1->setProperty("blueTextUnderline", true);
    grid->addWidget(line1, 3, 0, 1, 4);
    m_downloadStatusPnl = new QWidget(m_details);
    m_downloadStatusPnl->setObjectName(QStringLiteral("downloadStatusPnl"));
    m_downloadStatusPnl->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *grid4 = new QGridLayout(m_downloadStatusPnl);
    grid4->setObjectName(QStringLiteral("gridLayout_4"));
    grid4->setSpacing(5);
    grid4->setContentsMargins(0, 0, 0, 0);
    auto *upper = new QGridLayout;
    upper->setObjectName(QStringLiteral("upperStatusLayout"));
    upper->setHorizontalSpacing(10);
    upper->setVerticalSpacing(0);
    upper->setContentsMargins(-1, -1, -1, 5);
    grid4->addLayout(upper, 0, 0);
    m_statusPnl = new QWidget(m_downloadStatusPnl);
    m_statusPnl->setObjectName(QStringLiteral("statusPnl"));
    auto *h4 = new QHBoxLayout(m_statusPnl);
    h4->setObjectName(QStringLiteral("horizontalLayout_4"));
    h4->setSpacing(5);
    h4->setContentsMargins(0, 0, 0, 0);
    m_downloadIndicator = new QLabel(m_statusPnl);
    m_downloadIndicator->setObjectName(QStringLiteral("downloadIndicator"));
    m_downloadIndicator->setFixedSize(10, 10);
    m_downloadIndicator->setStyleSheet(
        QStringLiteral("border-radius: 5px;\nbackground-color:  rgb(144, 219, 4);\nborder: none;"));
    m_downloadingLbl = new QLabel(ProjectFormText("Downloading"), m_statusPnl);
    m_downloadingLbl->setObjectName(QStringLiteral("downloadingLbl"));
    m_downloadingLbl->setStyleSheet(QStringLiteral("color: white; font: 14px \"Roboto Medium Regular\";"));
    m_downloadingTime = new QLabel(ProjectFormText("1min 12s"), m_statusPnl);
    m_downloadingTime->setObjectName(QStringLiteral("downloadingTime"));
    m_downloadingTime->setStyleSheet(QStringLiteral("color: white; font: 14px \"Roboto Medium Regular\";"));
    h4->addWidget(m_downloadIndicator);
    h4->addWidget(m_downloadingLbl);
    h4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    h4->addWidget(m_downloadingTime);
    upper->addWidget(m_statusPnl, 0, 0, 1, 3);
    m_progressBar = new QProgressBar(m_downloadStatusPnl);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setFixedHeight(8);
    m_progressBar->setStyleSheet(
        QStringLiteral("QProgressBar\n{ \n\tbackground-color: lightgray; \n}\n\nQProgressBar::chunk "
                       "\n{ \n\tbackground-color: rgb(144, 219, 4); \n}\n"));
    m_progressBar->setValue(24);
    m_progressBar->setTextVisible(false);
    upper->addWidget(m_progressBar, 1, 0, 1, 3);
    grid->addWidget(m_downloadStatusPnl, 4, 0, 1, 4);
    const char *titles[4][2] = {
        {"dateTitle", "date"}, {"timeTitle", "time"}, {"label", "last update by"}, {"statusLbl", "status"}};
    for (int i = 0; i < 4; ++i) {
        QLabel *title = label(titles[i][0], titles[i][1]);
        title->setProperty("blueText", true);
        grid->addWidget(title, 5, i);
        if (i == 3)
            m_statusLbl = title;
    }
    auto *line2 = label("line2", "");
    line2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    line2->setFixedHeight(1);
    line2->setTextFormat(Qt::PlainText);
    line2->setProperty("blueTextUnderline", true);
    grid->addWidget(line2, 6, 0, 1, 4);
    m_dateLbl = label("dateLbl", "date");
    m_dateLbl->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_dateLbl->setFixedWidth(130);
    m_timeLbl = label("timeLbl", "time");
    m_timeLbl->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_timeLbl->setFixedWidth(90);
    m_lastUpdateLbl = label("lastUpdateLbl", "TextLabel");
    m_lastUpdateLbl->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_lastUpdateLbl->setMinimumWidth(90);
    for (QLabel *value : {m_dateLbl, m_timeLbl, m_lastUpdateLbl})
        value->setStyleSheet(whiteText);
    grid->addWidget(m_dateLbl, 7, 0);
    grid->addWidget(m_timeLbl, 7, 1);
    grid->addWidget(m_lastUpdateLbl, 7, 2);
    auto *downloadingPnl = new QWidget(m_details);
    downloadingPnl->setObjectName(QStringLiteral("downloadingPnl"));
    downloadingPnl->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    downloadingPnl->setStyleSheet(QStringLiteral("background: transparent;"));
    m_lowerStatusLayout = new QHBoxLayout(downloadingPnl);
    m_lowerStatusLayout->setObjectName(QStringLiteral("lowerStatusLayout"));
    m_lowerStatusLayout->setSpacing(3);
    m_lowerStatusLayout->setContentsMargins(0, 0, 0, 0);
    m_downloadingLblLower = new QLabel(ProjectFormText("Downloading"), downloadingPnl);
    m_downloadingLblLower->setObjectName(QStringLiteral("downloadingLblLower"));
    m_downloadingLblLower->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    m_downloadingLblLower->setStyleSheet(QStringLiteral("color: white; font-family: \"Roboto Light Regular\";"));
    m_lowerStatusLayout->addWidget(m_downloadingLblLower);
    grid->addWidget(downloadingPnl, 7, 3);
    m_distanceWidget2 = new QWidget(m_details);
    m_distanceWidget2->setObjectName(QStringLiteral("distanceWidget2"));
    m_distanceWidget2->setFixedHeight(5);
    m_distanceWidget2->setStyleSheet(QStringLiteral("  background-color: transparent;"));
    grid->addWidget(m_distanceWidget2, 8, 2);
    m_toothLbl = label("toothLbl", "tooth");
    m_implantLbl = label("implantLbl", "implant");
    m_abutmentLbl = label("abutmentLbl", "abutment");
    for (QLabel *title : {m_toothLbl, m_implantLbl, m_abutmentLbl})
        title->setProperty("blueText", true);
    grid->addWidget(m_toothLbl, 9, 0);
    grid->addWidget(m_implantLbl, 9, 1);
    grid->addWidget(m_abutmentLbl, 9, 2);
    auto *line3 = label("line3", "");
    line3->setFixedHeight(1);
    line3->setProperty("blueTextUnderline", true);
    grid->addWidget(line3, 10, 0, 1, 4);
    m_implants = new QTableWidget(0, 3, m_details);
    m_implants->setObjectName(QStringLiteral("projectImplantTable"));
    m_implants->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_implants->setHorizontalHeaderLabels(
        {ProjectFormText("tooth"), ProjectFormText("implant"), ProjectFormText("abutment")});
    m_implants->setStyleSheet(QStringLiteral("background: transparent;"));
    m_implants->setAutoScroll(false);
    m_implants->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_implants->setSelectionMode(QAbstractItemView::SingleSelection);
    m_implants->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_implants->setShowGrid(false);
    m_implants->horizontalHeader()->setVisible(false);
    m_implants->verticalHeader()->setVisible(false);
    m_implants->horizontalHeader()->setStretchLastSection(false);
    m_implants->setProperty("isLarge", false);
    m_implants->setProperty("projectImplantTable", true);
    grid->addWidget(m_implants, 11, 0, 1, 4);
    auto *buttons = new QWidget(m_details);
    buttons->setObjectName(QStringLiteral("widgetButtons"));
    buttons->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttons->setProperty("isLarge", false);
    auto *h2 = new QHBoxLayout(buttons);
    h2->setObjectName(QStringLiteral("horizontalLayout_2"));
    h2->setSpacing(0);
    h2->setContentsMargins(0, 0, 0, 0);
    auto *h = new QHBoxLayout;
    h->setObjectName(QStringLiteral("horizontalLayout"));
    h->setSpacing(40);
    h->setContentsMargins(-1, 2, -1, 2);
    h2->addLayout(h);
    int index = 0;
    const auto button = [&](const char *name) {
        auto *b = new TButton(buttons);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(55, 52);
        b->setMaximumSize(index < 5 ? 55 : 90, 52);
        b->setText(QStringLiteral("..."));
        h->addWidget(b);
        ++index;
        return b;
    };
    m_openBtn = button("openBtn");
    m_deleteBtn = button("deleteBtn");
    m_uploadBtn = button("uploadBtn");
    m_shareBtn = button("shareBtn");
    m_downloadBtn = button("downloadBtn");
    m_updateAvailableButton = button("updateAvailableButton");
    m_projectSettingsBtn = button("projectSettingsBtn");
    m_projectSettingsBtn->setProperty("noArrow", true);
    m_overwriteBtn = button("overwriteBtn");
    m_cancelActionButton = button("cancelActionButton");
    grid->addWidget(buttons, 12, 0, 1, 4);
    m_distancePnl3 = new QWidget(m_details);
    m_distancePnl3->setObjectName(QStringLiteral("distancePnl3"));
    m_distancePnl3->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_distancePnl3->setStyleSheet(QStringLiteral("background: transparent;"));
    grid->addWidget(m_distancePnl3, 13, 0);
}

void TProjectTableItem::setProject(const TProject &project)
{
    mProject = project;
    QString name = mProject.name.trimmed();
    if (!mProject.sharedWith.isEmpty())
        name += QLatin1Char(' ') + mProject.sharedWith;
    m_projectNameLbl->setText(name);
    m_dateLbl->setText(mProject.date.date().toString(tr("dd.MM.yyyy")));
    m_timeLbl->setText(mProject.date.time().toString(tr("hh:mm:ss")));
    m_lastUpdateLbl->setText(mProject.owner);
    m_imagePreview->setImage(QPixmap());

    const QString path = ProjectPath(mProject);
    waitForThumbnail();
    mThumbnailTask = std::async(std::launch::async, LoadProjectThumbnail, this, path, mProject.mobilePath);

    QList<TPlannedImplant> implants;
    CXml document;
    if (!mProject.mobilePath.isEmpty() && document.LoadFromFile(mProject.mobilePath) == 0) {
        implants = ReadPlannedImplants(document);
    } else {
        QString info = path;
        if (info.endsWith(QLatin1String(".pr")))
            info.chop(3);
        info += QStringLiteral(".stlinfo");
        CXml stlInfo;
        if (stlInfo.LoadFromFile(info) == 0)
            implants = ReadPlannedImplants(stlInfo);
    }
    m_implants->setRowCount(0);
    for (const TPlannedImplant &implant : implants) {
        if (implant.implantModelName.isEmpty())
            continue;
        const int row = m_implants->rowCount();
        m_implants->insertRow(row);
        m_implants->setItem(row, 0, new QTableWidgetItem(implant.name));
        m_implants->setItem(row, 1,
                            new QTableWidgetItem(JoinLines(implant.implantModelName, implant.implantOriginalName)));
        m_implants->setItem(row, 2, new QTableWidgetItem(JoinLines(implant.abutmentModelName, implant.abutmentName)));
        m_implants->setRowHeight(row, ScaleToScreenHeight(45));
    }

    if (mProject.inCloud && TablesCloudSessionOpen()) {
        m_projectSettingsBtn->show();
        mSettingsMenu.transferOwnership->setVisible(true);
        mSettingsMenu.editableAsPro->setVisible(true);
        mSettingsMenu.shareWithThirdParty->setVisible(true);
        mSettingsMenu.locate->setVisible(mProject.downloaded || !mProject.remoteMobilePath.isEmpty());
        mSettingsMenu.editableAsPro->setChecked(mProject.editableAsPro);
    } else {
        m_projectSettingsBtn->setVisible(!mProject.remoteOnly || mProject.downloaded);
        mSettingsMenu.locate->setVisible(true);
        mSettingsMenu.transferOwnership->setVisible(false);
        mSettingsMenu.editableAsPro->setVisible(false);
        mSettingsMenu.shareWithThirdParty->setVisible(false);
    }
    decideOverwriteButton();
    updateButtons();
}

void TProjectTableItem::showThumbnail(const QImage &image)
{
    m_imagePreview->setImage(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    m_imagePreview->update();
}

void TProjectTableItem::updateButtons()
{
    const TProject &p = mProject;
    m_progressBar->setValue(0);
    m_deleteBtn->setVisible(p.cloudMode ? ((p.mine && p.inCloud) || (!p.mine && !p.remoteOnly)) : !p.remoteOnly);
    m_uploadBtn->setVisible(!p.uploading && p.localChanges && p.editable && (!p.remoteOnly || p.downloaded));
    m_cancelActionButton->setVisible(p.uploading);
    m_openBtn->setVisible(!p.remoteOnly);
    if (p.remoteOnly || !p.downloaded) {
        m_downloadBtn->show();
        if (!p.remoteMobilePath.isEmpty()) {
            QImage image;
            ReadScreenshot(p.remoteMobilePath, image, true);
            m_downloadBtn->hide();
            m_updateAvailableButton->show();
            mUpdatePreview->setPreview(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
            mUpdatePreview->show();
        } else {
            mUpdatePreview->hide();
            m_updateAvailableButton->hide();
        }
    } else {
        m_downloadBtn->hide();
        m_updateAvailableButton->hide();
        mUpdatePreview->hide();
    }
    if (!TablesCloudSessionOpen()) {
        m_uploadBtn->hide();
        m_downloadBtn->hide();
    }
    m_shareBtn->setVisible(p.inCloud);
    setStatusText(ProjectStateText(p));
}

void TProjectTableItem::setStatusText(const QString &text)
{
    const QString size = QStringLiteral("font-size: %1px;").arg(ScaleToScreenHeight(12));
    for (QLabel *label : {m_downloadingLbl, m_downloadingLblLower}) {
        label->setStyleSheet(size);
        label->setText(text);
    }
}

QString TProjectTableItem::statusText() const
{
    return m_downloadingLbl->text();
}

QString TProjectTableItem::nameText() const
{
    return m_projectNameLbl->text();
}

void TProjectTableItem::setProgress(float fraction)
{
    m_progressBar->setValue(static_cast<int>(fraction * 100.0f));
}

void TProjectTableItem::setPressed(bool pressed)
{
    m_mainWidget->setProperty("mPressed", pressed);
    m_mainWidget->style()->unpolish(m_mainWidget);
    m_mainWidget->style()->polish(m_mainWidget);
    m_mainWidget->update();
}

void TProjectTableItem::setSmallFormat(bool small)
{
    if (small) {
        m_details->setProperty("isLarge", false);
        if (QWidget *holder = m_details->parentWidget())
            if (holder->layout())
                holder->layout()->removeWidget(m_details);
        for (QWidget *w :
             std::initializer_list<QWidget *>{m_toothLbl, m_implantLbl, m_abutmentLbl, m_statusLblUpper, m_implants,
                                              m_distanceWidget2, m_distanceWidget, m_statusPnl, m_downloadStatusPnl})
            w->hide();
        for (QWidget *w : std::initializer_list<QWidget *>{m_statusLbl, m_downloadingLblLower, m_distancePnl3})
            w->show();
        if (m_lowerStatusLayout->indexOf(m_progressBar) < 0) {
            if (QLayout *old = m_progressBar->parentWidget() ? m_progressBar->parentWidget()->layout() : nullptr)
                old->removeWidget(m_progressBar);
            for (QLayout *layout : m_downloadStatusPnl->findChildren<QLayout *>())
                layout->removeWidget(m_progressBar);
            m_lowerStatusLayout->insertWidget(m_lowerStatusLayout->indexOf(m_downloadingLblLower) + 1, m_progressBar);
        }
        const int panelHeight = ScaleToScreenHeight(200);
        const int right = m_shaded.rightMargin->x() - ScaleToScreenWidth(20);
        m_details->setGeometry(0, height() - panelHeight, qMax(right, 0), panelHeight);
        m_imagePreview->setGeometry(0, 1, width(), height() - ScaleToScreenHeight(5));
        m_imagePreview->setFixedWidth(qMax(width(), 1));
        m_details->raise();
    } else {
        for (QWidget *w :
             std::initializer_list<QWidget *>{m_toothLbl, m_implantLbl, m_abutmentLbl, m_implants, m_statusLblUpper,
                                              m_distanceWidget2, m_distanceWidget, m_downloadStatusPnl, m_statusPnl})
            w->show();
        for (QWidget *w : std::initializer_list<QWidget *>{m_statusLbl, m_distancePnl3, m_downloadingLblLower})
            w->hide();
        m_details->setProperty("isLarge", true);
        m_imagePreview->setGeometry(0, 0, width(), height() - 5);
        m_imagePreview->setFixedWidth(qMax(width(), 1));
    }
    m_details->style()->unpolish(m_details);
    m_details->style()->polish(m_details);
    m_details->update();
    update();
}

void TProjectTableItem::adjustLayout()
{
    if (QWidget *holder = m_imagePreview->parentWidget())
        m_imagePreview->move((holder->width() - m_imagePreview->width()) / 2,
                             (holder->height() - m_imagePreview->height()) / 2);
    m_implants->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_implants->setColumnWidth(0, m_toothLbl->width());
    m_implants->setColumnWidth(1, m_implantLbl->width());
    m_implants->setColumnWidth(2, m_abutmentLbl->width());
    m_implants->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_implants->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
}

void TProjectTableItem::resizeEvent(QResizeEvent *event)
{
    TBaseTableItem::resizeEvent(event);
    adjustLayout();
}

void TProjectTableItem::showEvent(QShowEvent *event)
{
    TBaseTableItem::showEvent(event);
    adjustLayout();
}

void TProjectTableItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (TProjectsTable *table = ProjectsTableOf(this))
        table->openProject(&mProject);
    TBaseTableItem::mouseDoubleClickEvent(event);
}

TButton *TProjectTableItem::button(const QString &objectName) const
{
    return findChild<TButton *>(objectName);
}

void TProjectTableItem::openClicked()
{
    if (TProjectsTable *table = ProjectsTableOf(this))
        table->openProject(&mProject);
}

void TProjectTableItem::deleteClicked()
{
    if (TProjectsTable *table = ProjectsTableOf(this))
        table->deleteProject(&mProject);
}

void TProjectTableItem::downloadClicked()
{
    if (TProjectsTable *table = ProjectsTableOf(this))
        table->downloadProject(&mProject);
}

void TProjectTableItem::uploadClicked()
{
    if (!QFileInfo::exists(mProject.folder + QLatin1Char('/') + mProject.fileName))
        return;
    if (TProjectsTable *table = ProjectsTableOf(this))
        table->uploadProject(&mProject);
}

void TProjectTableItem::shareClicked()
{
    if (mProject.localChanges)
        ShowInformation("Project has local changes. Shared project will differ from local until it is uploaded.");
    if (TProjectsTable *table = ProjectsTableOf(this))
        table->shareProject(&mProject);
}

void TProjectTableItem::transferOwnership()
{
    if (!mProject.mine) {
        ShowQuestionDialog(tr("You do not own the project."), QString(), false);
        return;
    }
    QString email;
    for (;;) {
        if (!ExecTextInputDialog(tr("Transfer ownership"),
                                 tr("Enter the email of the user, you wish to transfer the ownership to."), email,
                                 QString(), BrowserWindowWidget()))
            return;
        if (!email.isEmpty())
            break;
        ShowQuestionDialog(tr("The email cant be empty."), QString(), false);
    }
    if (BrowserTableHooks().setProjectOwner)
        BrowserTableHooks().setProjectOwner(CurrentStudyKey(), email);
}

void TProjectTableItem::setEditableAsPro(bool editable)
{
    const TBrowserTableHooks &hooks = BrowserTableHooks();
    if (hooks.setEditableAsPro)
        hooks.setEditableAsPro(CurrentStudyKey(), mProject.name + QStringLiteral(".zip"), editable);
    if (hooks.sendUserEvent)
        hooks.sendUserEvent(QStringLiteral("share_as_pro"), CurrentStudyKey());
}

void TProjectTableItem::shareWithThirdParty()
{
    if (!mProject.downloaded) {
        ShowQuestionDialog(tr("The project must first be downloaded before it can be shared with third parties."),
                           QString(), false);
        return;
    }
    QString email;
    if (!ExecTextInputDialog(tr("Share with third party"), tr("Enter the email of the third party user: "), email,
                             QString(), BrowserWindowWidget()))
        return;
    if (TProjectsTable *table = ProjectsTableOf(this))
        table->shareProjectWithThirdParty(&mProject, email);
}
