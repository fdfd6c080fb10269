#include "browser/window/TStudiesTableItem.h"
#include "common/Compositor.h"
#include "common/StyleColorTable.h"

#include "browser/window/BrowserTables.h"
#include "browser/window/TBaseTableItem.h"
#include "browser/window/TStudiesTable.h"
#include "browser/window/WidgetKit.h"
#include "common/ScreenScaling.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDirIterator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QSpacerItem>
#include <QStyle>

namespace {
namespace study_row_detail {

QString StudyRowFormText(const char *text)
{
    return QCoreApplication::translate("studiesTableItemForm", text);
}

QString ShownDate(const QString &yyyymmdd)
{
    const QDate date = QDate::fromString(yyyymmdd, QStringLiteral("yyyyMMdd"));
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// 11, 12 or 180 scaled by the screen height / 1080 when the adjustment is on.
int ScaledFontSize(int size)
{
    return ScreenScalingSwitch() != 0 ? ScaleByScreenHeight(size) : size;
}

int ScaledWidthValue(int size)
{
    return ScreenScalingSwitch() != 0 ? ScaleToScreenWidth(size) : size;
}

TStudiesTable *StudiesTableOf(const QWidget *row)
{
    for (QObject *object = row->parent(); object; object = object->parent())
        if (auto *table = qobject_cast<TStudiesTable *>(object))
            return table;
    return BrowserTables().studies;
}

QFont CaptionFont()
{
    QFont font;
    font.setFamily(QStringLiteral("Roboto Regular"));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

// The strips and arrows of the rows: the same picture for every row of a fill.
QPixmap GradientStrip(int kind)
{
    return MakeGradientPixmap(kind);
}

QPixmap NotesIconPixmap()
{
    static QPixmap icon;
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        const QPixmap notes(ButtonImagesFolder() + QStringLiteral("/../orvan5-opener/MVD_16_03a.png"));
        if (!notes.isNull())
            icon = notes.scaled(ScaleToScreenWidth(20), ScaleToScreenHeight(20), Qt::KeepAspectRatio,
                                Qt::SmoothTransformation);
    }
    return icon;
}

// The green status light: a round dot of the label's size.
QPixmap StatusDotPixmap(const QSize &size, const QColor &colour = QColor(144, 219, 4))
{
    QPixmap dot(size);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(0, 0, size.width(), size.height()));
    return dot;
}

void SetTextLook(QLabel *label, const QColor &colour, int pixelSize)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    QFont font(QStringLiteral("Roboto Regular"));
    font.setPixelSize(pixelSize);
    label->setFont(font);
}

} // namespace study_row_detail
} // namespace

using namespace study_row_detail;

TStudiesTableItem::TStudiesTableItem(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setObjectName(QStringLiteral("studiesTableItemForm"));
    setFixedHeight(ScaleToScreenHeight(100));
    if (TStudiesTable *table = StudiesTableOf(this))
        setFixedWidth(qMax(table->width(), 1));
    uploadTextShown = false;
}

void TStudiesTableItem::ensureForm()
{
    if (isFormBuilt())
        return;
    buildForm();
    Form &f = m_form;
    f.mainNotesIcon->setPixmap(NotesIconPixmap());
    f.notesPnl->hide();
    f.rightGradient->setPixmap(GradientStrip(0));
    f.rightGradient->lower();
    f.rightGradient->setFixedWidth(ScaleToScreenWidth(20));
    f.statusLbl->setText(m_statusText.isNull() ? f.statusLbl->text() : m_statusText);
    applyShownStudy();
    const bool expanded = m_expanded;
    const bool bottomHidden = m_bottomLineHidden;
    setExpanded(expanded);
    if (bottomHidden)
        f.bottomLine->hide();
    if (!m_uploadText.isEmpty()) {
        const QString text = m_uploadText;
        uploadTextShown = false;
        setUploadText(text);
    }
    // Children made after the row was shown are shown with it.
    if (isVisible())
        f.innerWidget->parentWidget()->layout()->activate();
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && child != m_arrow && !child->testAttribute(Qt::WA_WState_ExplicitShowHide))
            child->show();
}

void TStudiesTableItem::buildIfInView()
{
    if (isFormBuilt() || !isVisible())
        return;
    // In a table the table builds the rows that come into view (buildVisibleRows).
    QWidget *holder = parentWidget();
    if (holder && qobject_cast<QAbstractScrollArea *>(holder->parentWidget()))
        return;
    ensureForm();
}

// The eight buttons, their two menus and the selection arrow: only an expanded row shows
// them, so a row builds them when it is first expanded (or asked for them).
void TStudiesTableItem::ensureActionButtons()
{
    ensureForm();
    Form &f = m_form;
    if (f.deleteBtn)
        return;
    const auto button = [&f](const char *name) {
        auto *b = new TButton(f.studyActionButtonsPnl);
        b->setObjectName(QLatin1String(name));
        b->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        b->setMinimumSize(60, 52);
        b->setMaximumSize(16777215, 52);
        b->setProperty("blueTextNoUnderline", true);
        f.patientButtonsLayout->addWidget(b);
        return b;
    };
    f.addObjectBtn = button("addObjectBtn");
    f.downloadBtn = button("downloadBtn");
    f.uploadBtn = button("uploadBtn");
    f.cancelBtn = button("cancelBtn");
    f.sharePatientBtn = button("sharePatientBtn");
    f.createCDBtn = button("createCDBtn");
    f.deleteBtn = button("deleteBtn");
    f.editBtn = button("editBtn");
    f.editBtn->setText(QStringLiteral("..."));
    struct ButtonSetup {
        TButton *button;
        const char *text;
        const char *normal;
        const char *highlighted;
    };
    const ButtonSetup setups[] = {
        {f.deleteBtn, "Delete", "TB_19_a.png", "TB_19_b.png"},
        {f.downloadBtn, "Download", "TB_26_a.png", "TB_26_b.png"},
        {f.editBtn, "Tools", "TB_29_a.png", "TB_29_b.png"},
        {f.addObjectBtn, "Import/Create", "TB_16_a.png", "TB_16_b.png"},
        {f.createCDBtn, "Create CD", "TB_47_a.png", "TB_47_b.png"},
        {f.uploadBtn, "Upload", "ik_cloud.png", "ik_cloud_h.png"},
        {f.cancelBtn, "Cancel", "cancel_a.png", "cancel_b.png"},
        {f.sharePatientBtn, "Share patient", "TB_27_a.png", "TB_27_b.png"},
    };
    QFont buttonFont(QStringLiteral("Roboto Regular"));
    buttonFont.setPixelSize(ScaledFontSize(11));
    for (const ButtonSetup &setup : setups) {
        AdjustIconForResolution(setup.button, QSize(ScaleToScreenWidth(32), ScaleToScreenHeight(32)));
        setup.button->setTextAndStyle(tr(setup.text), Qt::ToolButtonTextUnderIcon);
        setup.button->setImages(ButtonImagePath(QLatin1String(setup.highlighted)),
                                ButtonImagePath(QLatin1String(setup.normal)), QString(),
                                ButtonImagePath(QLatin1String(setup.highlighted)));
        setup.button->setFixedSize(ScaleToScreenWidth(95), ScaleToScreenHeight(52));
        setup.button->setFont(buttonFont);
        // Light captions on the row's blue; an unavailable action a paler shade of it.
        QPalette palette = setup.button->palette();
        palette.setColor(QPalette::Active, QPalette::ButtonText, Qt::white);
        palette.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::white);
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(205, 220, 240));
        setup.button->setPalette(palette);
    }
    m_toolsMenu = buildMenu(
        f.editBtn,
        {{"Edit", "edit"}, {"Locate Patient Folder", "locate"}, {"Export ZIP", "exportzip"}, {"Archive", "archive"}});
    m_discMenu = buildMenu(f.createCDBtn, {{"Write To CD", "write_to_cd"}, {"Write To Folder", "write_to_folder"}});
    m_toolsMenu->setObjectName(QStringLiteral("toolsMenu"));
    m_discMenu->setObjectName(QStringLiteral("discMenu"));
    connect(m_toolsMenu, &QMenu::triggered, this, &TStudiesTableItem::toolsClicked);
    connect(m_discMenu, &QMenu::triggered, this, &TStudiesTableItem::createCDClicked);
    connect(f.deleteBtn, &QToolButton::clicked, this, &TStudiesTableItem::deleteClicked);
    connect(f.downloadBtn, &QToolButton::clicked, this, &TStudiesTableItem::downloadClicked);
    connect(f.addObjectBtn, &QToolButton::clicked, this, &TStudiesTableItem::addObjectClicked);
    connect(f.uploadBtn, &QToolButton::clicked, this, &TStudiesTableItem::uploadClicked);
    connect(f.cancelBtn, &QToolButton::clicked, this, &TStudiesTableItem::cancelClicked);
    connect(f.sharePatientBtn, &QToolButton::clicked, this, &TStudiesTableItem::sharePatientClicked);

    m_arrow = new TNoGrayLabel(this);
    m_arrow->setObjectName(QStringLiteral("selectionArrow"));
    m_arrow->setPixmap(GradientStrip(8));
    m_arrow->hide();

    // Replays what showStudy and setUploading decided before the buttons existed.
    applyButtonVisibility();
    if (m_uploadingSet)
        setUploading(m_uploading);
}

QMenu *TStudiesTableItem::buildMenu(TButton *button, const QList<QPair<const char *, const char *>> &entries)
{
    auto *menu = new QMenu(this);
    for (const auto &entry : entries) {
        auto *action = new QAction(tr(entry.first), this);
        action->setData(QString::fromLatin1(entry.second));
        menu->addAction(action);
        menu->addSeparator();
    }
    menu->setToolTipsVisible(true); // an unavailable entry says why
    menu->setWindowFlags(menu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    // See-through corners only where a compositor draws them; elsewhere they come out black.
    if (CompositorRuns())
        menu->setAttribute(Qt::WA_TranslucentBackground);
    connect(menu, &QMenu::aboutToShow, this, &TStudiesTableItem::applyAvailability);
    const QString w = QString::number(ScaledFontSize(180));
    const QString fs = QString::number(ScaledFontSize(12));
    // The menu's own sheet replaces the application's menu rules: it names the colours too
    // (the colour scheme's), so that the menu is never a black box.
    const auto colour = [](const char *name, const char *fallback) {
        const QString text = StyleColorTable() ? StyleColorTable()->Color(QLatin1String(name)) : QString();
        return QStringLiteral("rgb(") + (text.isEmpty() ? QLatin1String(fallback) : text) + QLatin1Char(')');
    };
    menu->setStyleSheet(QStringLiteral("QMenu { width: ") + w + QStringLiteral("px; font-size: ") + fs +
                        QStringLiteral("px; background-color: ") + colour("inactive_tabs", "35, 55, 80") +
                        QStringLiteral("; color: ") + colour("text_color", "255, 255, 255") +
                        QStringLiteral("; border: 1px solid ") + colour("bottom_border", "60, 90, 130") +
                        QStringLiteral("; } QMenu::item::selected{ width: ") + w +
                        QStringLiteral("px; background-color: ") + colour("selected_item", "42, 111, 192") +
                        QStringLiteral("; }QMenu::item {width: ") + w +
                        QStringLiteral("px; padding: 5px 14px;} QMenu::item:disabled { color: rgb(150, 165, 185); }"));
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    return menu;
}

// The row form. Its looks (white and light grey texts, lines, the status light) are set
// through fonts, palettes and pictures rather than per-widget style sheets: a studies table
// makes thousands of these rows, and every widget style sheet is parsed and polished apart.
void TStudiesTableItem::buildForm()
{
    Form &f = m_form;
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("studiesTableItemForm"));
    if (!parentWidget())
        resize(790, 158);
    setWindowTitle(StudyRowFormText("Form"));
    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    f.innerWidget = new QWidget(this);
    f.innerWidget->setObjectName(QStringLiteral("innerWidget"));
    const auto line = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setFixedHeight(3);
        l->setFrameShape(QFrame::HLine);
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, QColor(Qt::lightGray));
        l->setPalette(palette);
        return l;
    };
    f.topLine = line("topLine");
    f.bottomLine = line("bottomLine");
    f.rightGradient = new TNoGrayLabel(this);
    f.rightGradient->setObjectName(QStringLiteral("rightGradient"));
    f.rightGradient->setFixedWidth(20);
    f.rightGradient->setScaledContents(true);
    outer->addWidget(f.innerWidget, 0, 0);
    outer->addWidget(f.topLine, 1, 0);
    outer->addWidget(f.bottomLine, 3, 0);
    outer->addWidget(f.rightGradient, 0, 1);

    auto *grid3 = new QGridLayout(f.innerWidget);
    grid3->setObjectName(QStringLiteral("gridLayout_3"));
    grid3->setSpacing(0);
    grid3->setContentsMargins(0, 0, 0, 0);
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(17, 0, 15, 0);
    grid3->addLayout(grid, 0, 0);
    grid->addItem(new QSpacerItem(20, 5, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 0, 1, 6);

    auto *outerMainPatient = new QWidget(f.innerWidget);
    outerMainPatient->setObjectName(QStringLiteral("outerMainPatient"));
    auto *outerBox = new QHBoxLayout(outerMainPatient);
    outerBox->setSpacing(0);
    outerBox->setContentsMargins(0, 0, 0, 0);
    auto *innerBox = new QHBoxLayout;
    innerBox->setSpacing(15);
    outerBox->addLayout(innerBox);
    f.patientNameLbl = new QLabel(StudyRowFormText("John Doe"), outerMainPatient);
    f.patientNameLbl->setObjectName(QStringLiteral("patientNameLbl"));
    f.patientNameLbl->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    f.patientNameLbl->setMinimumHeight(20);
    f.patientNameLbl->setMaximumHeight(30);
    f.patientNameLbl->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    f.notesPnl = new QWidget(outerMainPatient);
    f.notesPnl->setObjectName(QStringLiteral("notesPnl"));
    f.notesPnl->setMinimumWidth(200);
    auto *notesBox = new QHBoxLayout(f.notesPnl);
    notesBox->setSpacing(10);
    notesBox->setContentsMargins(0, 0, 0, 0);
    f.mainNotesIcon = new QLabel(f.notesPnl);
    f.mainNotesIcon->setObjectName(QStringLiteral("mainNotesIcon"));
    f.mainNotesIcon->setFixedWidth(20);
    f.mainNotesLbl = new QLabel(StudyRowFormText("main patient notes, reminders, schedule, following set of "
                                                 "guidelines with a group of..."),
                                f.notesPnl);
    f.mainNotesLbl->setObjectName(QStringLiteral("mainNotesLbl"));
    f.mainNotesLbl->setMinimumHeight(14);
    f.mainNotesLbl->setFont(CaptionFont());
    f.mainNotesLbl->setProperty("blueTextNoUnderline", true);
    notesBox->addWidget(f.mainNotesIcon);
    notesBox->addWidget(f.mainNotesLbl);
    innerBox->addWidget(f.patientNameLbl, 40);
    innerBox->addWidget(f.notesPnl, 60);
    grid->addWidget(outerMainPatient, 1, 0, 1, 6);
    grid->addItem(new QSpacerItem(20, 4, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0, 1, 6);

    const char *captions[5][2] = {{"label_3", "date of birth"},
                                  {"label_4", "import date"},
                                  {"label_5", "last modified"},
                                  {"label_6", "user"},
                                  {"label_13", "status"}};
    const int captionColumns[5] = {0, 1, 2, 3, 5};
    for (int i = 0; i < 5; ++i) {
        auto *caption = new QLabel(StudyRowFormText(captions[i][1]), f.innerWidget);
        caption->setObjectName(QLatin1String(captions[i][0]));
        caption->setFont(CaptionFont());
        caption->setProperty("blueText", true);
        caption->setProperty("blueTextUnderline", true);
        grid->addWidget(caption, 3, captionColumns[i], 1, i == 3 ? 2 : 1);
    }
    const auto value = [&f](const char *name) {
        auto *label = new QLabel(f.innerWidget);
        label->setObjectName(QLatin1String(name));
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        label->setMinimumSize(60, 18);
        return label;
    };
    f.dobLbl = value("dobLbl");
    f.importDateLbl = value("importDateLbl");
    f.lastModifiedLbl = value("lastModifiedLbl");
    f.userLbl = value("userLbl");
    grid->addWidget(f.dobLbl, 4, 0);
    grid->addWidget(f.importDateLbl, 4, 1);
    grid->addWidget(f.lastModifiedLbl, 4, 2);
    grid->addWidget(f.userLbl, 4, 3, 1, 2);
    auto *statusWidget = new QWidget(f.innerWidget);
    statusWidget->setObjectName(QStringLiteral("widget_2"));
    statusWidget->setMinimumWidth(180);
    auto *statusBox = new QHBoxLayout(statusWidget);
    statusBox->setSpacing(5);
    statusBox->setContentsMargins(0, 0, 0, 0);
    f.statusLight = new QLabel(statusWidget);
    f.statusLight->setObjectName(QStringLiteral("statusLight"));
    f.statusLight->setFixedSize(11, 11);
    f.statusLight->setScaledContents(true);
    f.statusLight->setPixmap(
        StatusDotPixmap(QSize(11, 11), m_projectReady ? QColor(144, 219, 4) : QColor(150, 160, 175)));
    f.statusLbl = new QLabel(StudyRowFormText("Project ready"), statusWidget);
    f.statusLbl->setObjectName(QStringLiteral("statusLbl"));
    f.statusLbl->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    f.statusLbl->setMinimumWidth(80);
    f.statusLbl->setFont(CaptionFont());
    f.statusLbl->setProperty("blueText", true);
    statusBox->addWidget(f.statusLight);
    statusBox->addWidget(f.statusLbl);
    grid->addWidget(statusWidget, 4, 5);

    f.lowerLineLbl = new QLabel(f.innerWidget);
    f.lowerLineLbl->setObjectName(QStringLiteral("lowerLineLbl"));
    f.lowerLineLbl->setFixedHeight(3);
    f.lowerLineLbl->setProperty("blueText", true);
    f.lowerLineLbl->setProperty("blueTextUnderline", true);
    grid->addWidget(f.lowerLineLbl, 7, 0, 1, 6);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 8, 0);

    f.studyActionButtonsPnl = new QWidget(f.innerWidget);
    f.studyActionButtonsPnl->setObjectName(QStringLiteral("studyActionButtonsPnl"));
    auto *buttonsBox = new QHBoxLayout(f.studyActionButtonsPnl);
    buttonsBox->setSpacing(15);
    buttonsBox->setContentsMargins(0, 0, 0, 0);
    f.patientButtonsLayout = new QHBoxLayout;
    f.patientButtonsLayout->setObjectName(QStringLiteral("patientButtonsLayout"));
    f.patientButtonsLayout->setSpacing(15);
    f.patientButtonsLayout->setContentsMargins(-1, 5, -1, 5);
    buttonsBox->addLayout(f.patientButtonsLayout);
    grid->addWidget(f.studyActionButtonsPnl, 9, 0, 1, 6, Qt::AlignVCenter);
}

void TStudiesTableItem::setStudy(const TStudy &study)
{
    m_study = study;
    showStudy(m_study);
}

void TStudiesTableItem::showStudy(const TStudy &study)
{
    m_shown = study;
    m_uploadingSet = false;
    if (isFormBuilt())
        applyShownStudy();
    update();
}

void TStudiesTableItem::applyShownStudy()
{
    Form &f = m_form;
    const TStudy &study = m_shown;
    QString sharing;
    if (!study.isShared || study.isOwner) {
        if (!study.sharedWith.isEmpty())
            sharing = QStringLiteral(" (") + tr("shared with") + QLatin1Char(' ') +
                      study.sharedWith.join(QStringLiteral(", ")) + QLatin1Char(')');
    } else {
        sharing = QStringLiteral(" (%1 %2)").arg(tr("shared by"), study.userName);
    }
    QString name = study.patient_name;
    name.replace(QLatin1String("  "), QLatin1String(" "));
    if (!study.patient_name.isEmpty() && !study.study_ref_phy_name.isEmpty())
        name += QStringLiteral(" //") + study.study_ref_phy_name;
    f.patientNameLbl->setText(study.patient_name.isEmpty() ? tr("Unknown") : name + sharing);
    f.dobLbl->setText(ShownDate(study.patient_dob));
    f.importDateLbl->setText(ShownDate(study.import_date));
    f.lastModifiedLbl->setText(ShownDate(study.study_datetime));
    f.userLbl->setText(study.userName);
    if (!study.study_description.isEmpty()) {
        f.notesPnl->show();
        f.mainNotesLbl->setText(study.is_cloned == QLatin1String("true") ? tr("cloned") : study.study_description);
    } else {
        f.notesPnl->hide();
    }
    // The buttons follow the record shown here; their own visibility matters only while
    // the row is expanded, so rows that were never expanded decide it when they build them.
    if (f.deleteBtn)
        applyButtonVisibility();
}

void TStudiesTableItem::applyButtonVisibility()
{
    Form &f = m_form;
    const TStudy &study = m_shown;
    const bool loggedIn = TablesCloudSessionOpen();
    for (TButton *b : {f.deleteBtn, f.editBtn, f.addObjectBtn, f.createCDBtn})
        b->setVisible(true);
    f.createCDBtn->setVisible(!isStorageEmpty());
    f.cancelBtn->setVisible(false);
    f.uploadBtn->setVisible(loggedIn);
    f.sharePatientBtn->setVisible(loggedIn);
    if (study.isDeletedLocally) {
        f.downloadBtn->setVisible(loggedIn);
        for (TButton *b : {f.deleteBtn, f.uploadBtn, f.editBtn, f.addObjectBtn, f.createCDBtn, f.sharePatientBtn})
            b->setVisible(false);
    } else {
        f.downloadBtn->setVisible(false);
        if (loggedIn)
            f.uploadBtn->setVisible(study.hasUploadableFiles);
    }
    if (TablesDiscMode()) {
        for (TButton *b : {f.uploadBtn, f.deleteBtn, f.sharePatientBtn})
            b->setVisible(false);
    }
    applyAvailability();
}

void TStudiesTableItem::applyAvailability()
{
    // An action the browser cannot carry out in this version is shown disabled, with why,
    // never as a button that does nothing.
    const TBrowserTableHooks &hooks = BrowserTableHooks();
    const auto offer = [](QWidget *control, bool available, const QString &why) {
        control->setEnabled(available);
        control->setToolTip(available ? QString() : why);
    };
    offer(m_form.addObjectBtn, bool(hooks.addFilesForStudy),
          tr("Adding files to a patient is not available in this version."));
    offer(m_form.createCDBtn, bool(hooks.cdMenuPressed),
          tr("Writing a patient to a disc or a folder is not available in this version."));
    const auto offerAction = [](QMenu *menu, const char *id, bool available, const QString &why) {
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (action->data().toString() == QLatin1String(id)) {
                action->setEnabled(available);
                action->setToolTip(available ? action->text() : why);
            }
        }
    };
    offerAction(m_toolsMenu, "exportzip", bool(hooks.openZipSeries), tr("Exporting is not available in this version."));
    offerAction(m_toolsMenu, "locate", bool(hooks.openExplorerSeries),
                tr("Showing the folder is not available in this version."));
    offerAction(m_toolsMenu, "archive", bool(hooks.patientArchive),
                tr("Archiving patients in the cloud is not available in this version."));
    offerAction(m_discMenu, "write_to_cd", bool(hooks.cdMenuPressed),
                tr("Writing to a disc is not available in this version."));
    offerAction(m_discMenu, "write_to_folder", bool(hooks.cdMenuPressed),
                tr("Writing to a folder is not available in this version."));
}

void TStudiesTableItem::applyLabelLook(bool expanded)
{
    Form &f = m_form;
    SetTextLook(f.patientNameLbl, Qt::white, ScaleToScreenHeight(18));
    const QColor valueColour = expanded ? QColor(Qt::white) : QColor(211, 211, 211); // lightgrey
    for (QLabel *label : {f.dobLbl, f.importDateLbl, f.lastModifiedLbl, f.userLbl, f.statusLbl})
        SetTextLook(label, valueColour, ScaledFontSize(12));
}

void TStudiesTableItem::setExpanded(bool expanded)
{
    Form &f = m_form;
    m_expanded = expanded;
    if (!expanded)
        m_bottomLineHidden = false;
    if (expanded)
        ensureForm();
    if (!isFormBuilt()) {
        setFixedHeight(ScaleToScreenHeight(100));
        return;
    }
    if (expanded)
        ensureActionButtons();
    f.patientButtonsLayout->setSpacing(ScaleToScreenHeight(15));
    for (QLabel *label : {f.dobLbl, f.importDateLbl, f.lastModifiedLbl})
        label->setFixedWidth(ScaledWidthValue(80));
    f.userLbl->setFixedWidth(ScaledWidthValue(110));
    f.patientNameLbl->setFixedHeight(ScaleToScreenHeight(25));
    f.statusLight->setFixedSize(ScaleToScreenWidth(11), ScaleToScreenHeight(11));
    applyLabelLook(expanded);
    if (expanded) {
        setFixedHeight(ScaleToScreenHeight(160));
        for (TButton *b : {f.deleteBtn, f.editBtn, f.addObjectBtn})
            b->show();
        f.createCDBtn->setVisible(!TablesDiscMode());
        if (isStorageEmpty())
            f.createCDBtn->hide();
        f.bottomLine->hide();
        f.topLine->hide();
        f.lowerLineLbl->show();
        f.studyActionButtonsPnl->show();
        m_arrow->show();
        repolishLabels();
        placeArrow();
        update();
    } else {
        setFixedHeight(ScaleToScreenHeight(100));
        if (f.deleteBtn)
            for (TButton *b : {f.deleteBtn, f.editBtn, f.addObjectBtn, f.createCDBtn})
                b->hide();
        f.bottomLine->show();
        f.topLine->hide();
        f.lowerLineLbl->hide();
        f.studyActionButtonsPnl->hide();
        if (m_arrow)
            m_arrow->hide();
        if (f.deleteBtn)
            repolishLabels();
    }
}

void TStudiesTableItem::setStatusText(const QString &text)
{
    m_statusText = text;
    if (isFormBuilt())
        m_form.statusLbl->setText(text);
}

void TStudiesTableItem::setProjectReady(bool ready)
{
    // Green "Project ready" only for a study with a planning project; a grey light else.
    m_projectReady = ready;
    setStatusText(ready ? StudyRowFormText("Project ready") : tr("No project yet"));
    if (isFormBuilt())
        m_form.statusLight->setPixmap(
            StatusDotPixmap(QSize(11, 11), ready ? QColor(144, 219, 4) : QColor(150, 160, 175)));
}

void TStudiesTableItem::setUploadText(const QString &text)
{
    m_uploadText = text;
    if (!isFormBuilt())
        return;
    Form &f = m_form;
    bool changed = false;
    if (!text.isEmpty()) {
        if (!uploadTextShown) {
            uploadTextShown = true;
            f.mainNotesLbl->setProperty("uploadText", true);
            f.mainNotesLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            changed = true;
        }
        f.mainNotesLbl->setText(text);
        f.mainNotesLbl->setVisible(true);
        f.notesPnl->setVisible(true);
    } else if (uploadTextShown) {
        uploadTextShown = false;
        f.mainNotesLbl->setProperty("uploadText", false);
        f.mainNotesLbl->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        f.mainNotesLbl->setText(m_shown.study_description);
        changed = true;
    }
    if (changed) {
        f.mainNotesLbl->style()->unpolish(f.mainNotesLbl);
        f.mainNotesLbl->style()->polish(f.mainNotesLbl);
    }
}

void TStudiesTableItem::setUploading(bool uploading)
{
    m_uploading = uploading;
    m_uploadingSet = true;
    if (!m_form.uploadBtn)
        return;
    m_form.uploadBtn->setVisible(!uploading);
    m_form.cancelBtn->setVisible(uploading);
}

void TStudiesTableItem::hideBottomLine()
{
    m_bottomLineHidden = true;
    if (isFormBuilt())
        m_form.bottomLine->hide();
}

bool TStudiesTableItem::isStorageEmpty() const
{
    if (m_study.study_instance_UID.isEmpty())
        return true;
    QString folder = TablesDatabaseFolder() + QStringLiteral("/Storage/") + m_study.study_instance_UID;
    folder.replace(QLatin1String("//"), QLatin1String("/"));
    QDirIterator files(folder, {QStringLiteral("*")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    return !files.hasNext();
}

void TStudiesTableItem::repolishLabels()
{
    for (QLabel *label : m_form.innerWidget->findChildren<QLabel *>()) {
        label->style()->unpolish(label);
        label->style()->polish(label);
        label->update();
    }
}

void TStudiesTableItem::placeArrow()
{
    if (!m_arrow)
        return;
    const int w = ScaleToScreenWidth(20);
    const int h = ScaleToScreenHeight(25);
    m_arrow->setGeometry(width() - w, height() / 2 - h / 2, w, h);
    m_arrow->raise();
}

void TStudiesTableItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    buildIfInView();
    placeArrow();
}

void TStudiesTableItem::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    buildIfInView();
    placeArrow();
}

void TStudiesTableItem::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    buildIfInView();
}

QString TStudiesTableItem::nameText() const
{
    const_cast<TStudiesTableItem *>(this)->ensureForm();
    return m_form.patientNameLbl->text();
}
QString TStudiesTableItem::dateText() const
{
    const_cast<TStudiesTableItem *>(this)->ensureForm();
    return m_form.dobLbl->text();
}
QString TStudiesTableItem::notesText() const
{
    const_cast<TStudiesTableItem *>(this)->ensureForm();
    return m_form.mainNotesLbl->text();
}
QString TStudiesTableItem::statusText() const
{
    const_cast<TStudiesTableItem *>(this)->ensureForm();
    return m_form.statusLbl->text();
}
TButton *TStudiesTableItem::button(const QString &objectName)
{
    ensureActionButtons();
    return findChild<TButton *>(objectName);
}
QMenu *TStudiesTableItem::toolsMenu()
{
    ensureActionButtons();
    return m_toolsMenu;
}
QMenu *TStudiesTableItem::discMenu()
{
    ensureActionButtons();
    return m_discMenu;
}

void TStudiesTableItem::deleteClicked()
{
    if (TStudiesTable *table = StudiesTableOf(this))
        table->requestDeleteStudy(m_study.study_instance_UID, false);
}

void TStudiesTableItem::downloadClicked()
{
    if (TStudiesTable *table = StudiesTableOf(this))
        table->requestDownloadStudy(m_study.study_instance_UID);
}

void TStudiesTableItem::editClicked()
{
    if (TStudiesTable *table = StudiesTableOf(this))
        table->editSelected(&m_study);
    showStudy(m_study);
}

void TStudiesTableItem::createCDClicked(QAction *action)
{
    const QString id = action ? action->data().toString() : QString();
    if (BrowserTableHooks().cdMenuPressed)
        BrowserTableHooks().cdMenuPressed(id == QLatin1String("write_to_cd") ? QStringLiteral("write_to_cd")
                                                                             : QStringLiteral("write_to_folder"),
                                          &m_study);
}

void TStudiesTableItem::toolsClicked(QAction *action)
{
    const QString id = action ? action->data().toString() : QString();
    const TBrowserTableHooks &hooks = BrowserTableHooks();
    if (id == QLatin1String("edit"))
        editClicked();
    else if (id == QLatin1String("locate") && hooks.openExplorerSeries)
        hooks.openExplorerSeries(m_study.study_instance_UID, QString());
    else if (id == QLatin1String("exportzip") && hooks.openZipSeries)
        hooks.openZipSeries(m_study.study_instance_UID, QString());
    else if (id == QLatin1String("archive") && hooks.patientArchive)
        hooks.patientArchive(m_study.study_instance_UID);
}

void TStudiesTableItem::addObjectClicked()
{
    if (BrowserTableHooks().addFilesForStudy)
        BrowserTableHooks().addFilesForStudy(m_study);
}

void TStudiesTableItem::uploadClicked()
{
    if (TStudiesTable *table = StudiesTableOf(this))
        table->requestUploadStudy(m_study.study_instance_UID);
}

void TStudiesTableItem::cancelClicked()
{
    if (TStudiesTable *table = StudiesTableOf(this))
        table->requestCancelStudy(m_study.study_instance_UID);
}

void TStudiesTableItem::sharePatientClicked()
{
    if (TStudiesTable *table = StudiesTableOf(this))
        table->requestShareStudy(m_study.study_instance_UID);
}
