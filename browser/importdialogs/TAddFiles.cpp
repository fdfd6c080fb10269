#include "browser/importdialogs/TAddFiles.h"

#include "browser/importdialogs/ImportDialogParts.h"
#include "browser/importdialogs/TImportSTL.h"
#include "browser/window/BrowserTables.h"
#include "browser/window/TProjectsTable.h"
#include "browser/window/TSeriesTable.h"
#include "browser/window/TStudiesTable.h"
#include "browser/window/WidgetKit.h"
#include "common/ConfirmDialog.h"
#include "common/ScreenScaling.h"
#include "common/StyleSheet.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace add_files_detail {

QToolButton *MainButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setMinimumSize(222, 32);
    button->setProperty("mainButton", true);
    return button;
}

QFrame *SectionFrame(QWidget *parent, const char *name, const char *labelName, const QString &caption)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setLineWidth(0);
    frame->setProperty("bottomBorder", true);
    if (labelName) {
        frame->setMinimumHeight(30);
        auto *layout = new QHBoxLayout(frame);
        auto *label = new QLabel(caption, frame);
        label->setObjectName(QLatin1String(labelName));
        label->setProperty("label16", true);
        layout->addWidget(label);
    }
    return frame;
}

} // namespace add_files_detail
} // namespace

using namespace add_files_detail;

TAddFiles::TAddFiles(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("addFiles"));
    setWindowTitle(QStringLiteral("Form"));
    resize(550, 424);
    auto *dialogLayout = new QVBoxLayout(this);
    dialogLayout->setContentsMargins(0, 0, 0, 0);
    auto *outer = new QWidget(this);
    outer->setObjectName(QStringLiteral("addFilesOuter"));
    dialogLayout->addWidget(outer);
    auto *layout3 = new QVBoxLayout(outer);
    layout3->setObjectName(QStringLiteral("verticalLayout_3"));
    layout3->setContentsMargins(-1, 9, -1, -1);
    auto *layout = new QVBoxLayout;
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    layout->setSpacing(5);
    layout3->addLayout(layout);

    auto *title = new QHBoxLayout;
    title->setObjectName(QStringLiteral("horizontalLayout"));
    title->setSpacing(5);
    m_patient = new QLabel(tr("Patient name"), outer);
    m_patient->setObjectName(QStringLiteral("patientNameLbl"));
    m_patient->setProperty("dialogTitleLabel", true);
    m_patient->setMinimumHeight(30);
    m_patient->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_patient->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    title->addWidget(m_patient);
    TButton *upperClose = MakeTopBarButton(outer, "upperCloseBtn", "TB_17_a.png", "TB_17_b.png", true);
    title->addWidget(upperClose);
    layout->addLayout(title);

    layout->addWidget(SectionFrame(outer, "frame", "label_2", tr("Import")));
    auto *importWidget = new QWidget(outer);
    importWidget->setObjectName(QStringLiteral("widget_2"));
    importWidget->setMinimumHeight(147);
    auto *grid = new QGridLayout(importWidget);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(25);
    grid->setVerticalSpacing(15);
    grid->setContentsMargins(-1, -1, -1, 20);
    m_importExam = MainButton(importWidget, "importExamBtn", tr("Import 3D Exam/Project"));
    QToolButton *importStl = MainButton(importWidget, "importStlBtn", tr("Import STL"));
    QToolButton *pictures = MainButton(importWidget, "import2DPicsBtn", tr("Import 2D Pics"));
    QToolButton *documents = MainButton(importWidget, "importDocsBtn", tr("Import Documents"));
    QToolButton *scanner = MainButton(importWidget, "importFromScannerBtn", tr("Import from Scanner"));
    grid->addWidget(m_importExam, 1, 0);
    grid->addWidget(importStl, 1, 1);
    grid->addWidget(pictures, 2, 0);
    grid->addWidget(documents, 2, 1);
    grid->addWidget(scanner, 3, 0);
    layout->addWidget(importWidget);
    m_progress = new QProgressBar(outer);
    m_progress->setObjectName(QStringLiteral("importProgressBar"));
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(ScaleToScreenHeight(20));
    layout->addWidget(m_progress, 0, Qt::AlignHCenter);
    layout->addStretch();

    layout->addWidget(SectionFrame(outer, "frame_2", "label_3", tr("Create")));
    auto *create = new QGridLayout;
    create->setObjectName(QStringLiteral("gridLayout_5"));
    create->setHorizontalSpacing(25);
    create->setVerticalSpacing(15);
    create->setContentsMargins(-1, -1, -1, 20);
    QToolButton *newCad = MainButton(outer, "newCadBtn", tr("New CAD Project"));
    QToolButton *invisible = MainButton(outer, "invisibleBtn", tr("New CAD Project"));
    invisible->hide();
    create->addWidget(newCad, 0, 0);
    create->addWidget(invisible, 0, 1);
    layout->addLayout(create);
    layout->addStretch();
    layout->addWidget(SectionFrame(outer, "frame_3", nullptr, QString()));
    auto *line = new QLabel(outer);
    line->setObjectName(QStringLiteral("label"));
    line->setFixedHeight(2);
    line->setProperty("blueTextUnderline", true);
    layout->addWidget(line);
    auto *bottom = new QWidget(outer);
    bottom->setObjectName(QStringLiteral("widget"));
    bottom->setMinimumHeight(40);
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setSpacing(20);
    TPButton *close = MakeDialogPushButton(bottom, "closeBtn", tr("Close"), "TB_18_a.png");
    bottomRow->addStretch();
    bottomRow->addWidget(close);
    bottomRow->addStretch();
    layout->addWidget(bottom);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("addFilesImportMenu"));
    m_menu->addAction(tr("Import file (.dcm/.zip)"))->setData(QStringLiteral("import_file"));
    m_menu->addAction(tr("Import DICOM folder"))->setData(QStringLiteral("import_directory"));
    m_menu->addSeparator();
    m_menu->addAction(tr("Double scan"))->setData(QStringLiteral("double_scan"));
    StyleDropDownMenu(m_menu, ScaleToScreenWidth(180), ScaleByScreenHeight(12));
    m_importExam->setMenu(m_menu);
    m_importExam->setPopupMode(QToolButton::InstantPopup);

    LoadStyleSheet(QStringLiteral("settings_stylesheet.txt"), this);
    connect(m_menu, &QMenu::triggered, this, &TAddFiles::importMenuTriggered);
    connect(importStl, &QToolButton::clicked, this, &TAddFiles::importStl);
    connect(pictures, &QToolButton::clicked, this, [this] {
        resetProgress();
        copyFilesToStudy(QStringLiteral("SavedImages"));
    });
    connect(documents, &QToolButton::clicked, this, [this] {
        resetProgress();
        copyFilesToStudy(QStringLiteral("Documents"));
    });
    connect(scanner, &QToolButton::clicked, this, &TAddFiles::importFromScanner);
    connect(newCad, &QToolButton::clicked, this, &TAddFiles::newCadProject);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(upperClose, &QToolButton::clicked, this, &QDialog::reject);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Dialog);
    setAttribute(Qt::WA_TranslucentBackground);
    m_progress->setValue(0);
}

int TAddFiles::execForStudy(const TStudy &study)
{
    m_progress->setValue(0);
    m_progressShown.clear();
    m_importExam->setEnabled(!(links.discMode && links.discMode()));
    m_study = study;
    m_patient->setText(study.patient_name.isEmpty() ? tr("Unknown patient") : study.patient_name);
    ExecStyledDialog(this, 700, 400);
    return 0; // every way out rejects
}

void TAddFiles::resetProgress()
{
    m_progress->setValue(0);
    m_progress->show();
}

void TAddFiles::showProgress(double percents)
{
    m_progress->show();
    m_progress->raise();
    m_progress->setValue(int(percents));
    m_progressShown << int(percents);
    repaint();
    QCoreApplication::processEvents();
}

void TAddFiles::importMenuTriggered(QAction *action)
{
    if (TSeriesTable *series = BrowserTables().series)
        series->clearContents();
    if (TProjectsTable *projects = BrowserTables().projects)
        projects->clear();
    m_progress->show();
    if (links.importMenuPressed)
        links.importMenuPressed(action);
    m_progress->setValue(0);
    const QString key = m_study.study_instance_UID;
    if (TStudiesTable *studies = BrowserTables().studies) {
        studies->fillFromDatabase();
        studies->selectStudy(key);
    }
    if (links.updateTables)
        links.updateTables(key);
    if (links.showTab) {
        TSeriesTable *series = BrowserTables().series;
        links.showTab(series && series->rowCount() > 0 ? 1 : 0);
    }
    m_patient->setText(links.lastImportPatientName ? links.lastImportPatientName() : QString());
}

void TAddFiles::importStl()
{
    TImportSTL dialog(this);
    connect(&dialog, &TImportSTL::updateObjectsTable, this, &TAddFiles::updateObjectsTable);
    dialog.execForStudy(m_study);
}

void TAddFiles::copyFilesToStudy(const QString &folder)
{
    const bool pictures = folder == QLatin1String("SavedImages");
    const QString filter =
        pictures ? tr("Image Files (*.png *.jpg *.bmp)") : tr("PDF documents (*.pdf);;ZIP files (*.zip)");
    const QString key = m_study.study_instance_UID;
    const QString target = StudyFolderOf(key) + folder + QLatin1Char('/');
    QDir().mkpath(target);
    const QStringList files = ChooseExistingFiles(this, tr("Select filename"), LastAddObjectPath(), filter);
    if (files.isEmpty())
        return;
    const int n = files.size();
    for (int k = 1; k <= n; ++k) {
        // QFile::copy never replaces: a file of that name already there stays as it is.
        QFile::copy(files.at(k - 1), target + QFileInfo(files.at(k - 1)).fileName());
        showProgress(k * 100.0 / n);
        Q_EMIT updateObjectsTable(key);
    }
    StoreAddObjectPath(files.last());
    Q_EMIT updateAllTables(key);
    showProgress(0);
}

void TAddFiles::newCadProject()
{
    if (links.newCadProject)
        links.newCadProject();
    reject();
}
