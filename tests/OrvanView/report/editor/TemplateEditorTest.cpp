// The report editor as the reports panel opens it: the viewer report adopted with the last
// template, templates and reports saved and read back, the save questions, the title and
// page counter, the settings dialog, and hostile report files.
#include "OrvanView/TMainForm.h"
#include "OrvanView/chrome/TUpperToolbar.h"
#include "OrvanView/panels/TCustomReportsWizard.h"
#include "OrvanView/report/ViewerReport.h"
#include "OrvanView/report/document/ReportSettingsFile.h"
#include "OrvanView/report/editor/ReportEditor.h"
#include "OrvanView/report/editor/ReportHeaderInfo.h"
#include "OrvanView/report/editor/ReportSettingsForm.h"
#include "OrvanView/report/editor/TReportMainToolbar.h"
#include "OrvanView/report/editor/TTemplateEditor.h"
#include "OrvanView/report/images/TImageList.h"
#include "OrvanView/report/pages/TPageData.h"
#include "OrvanView/report/pages/TPageItem.h"
#include "OrvanView/report/pages/TPageTemplate.h"
#include "browser/kit/TSwitcher.h"
#include "common/CXml.h"
#include "common/ModalDialogRunner.h"
#include "common/UserDataFolder.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

namespace {

// Answers the dialogs the way a user would, in the order given; records what was asked.
class DialogScript
{
public:
    using Step = std::function<void(QDialog &)>;
    explicit DialogScript(std::vector<Step> steps)
        : m_steps(std::move(steps)), m_responder([this](QDialog &dialog) { Answer(dialog); })
    {}
    QStringList asked;
    bool Done() const { return m_next == m_steps.size(); }

private:
    void Answer(QDialog &dialog)
    {
        QString text = dialog.windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(&dialog))
            text += QLatin1Char('|') + box->text();
        for (QLabel *label : dialog.findChildren<QLabel *>(QStringLiteral("errorLbl")))
            text += QLatin1Char('|') + label->text();
        asked << text;
        if (m_next < m_steps.size())
            m_steps[m_next++](dialog);
        else
            dialog.reject();
    }
    std::vector<Step> m_steps;
    size_t m_next = 0;
    praxolite::test::AllowModalDialogs m_allow;
    ScopedModalResponder m_responder;
};

DialogScript::Step Press(QMessageBox::StandardButton which)
{
    return [which](QDialog &dialog) {
        auto &box = static_cast<QMessageBox &>(dialog);
        box.button(which)->click();
    };
}

DialogScript::Step PressCaption(const QString &caption)
{
    return [caption](QDialog &dialog) {
        for (QAbstractButton *b : dialog.findChildren<QAbstractButton *>())
            if (b->text() == caption && !b->isHidden()) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no button " << caption.toStdString();
        dialog.reject();
    };
}

DialogScript::Step ChooseFile(const QString &path)
{
    return [path](QDialog &dialog) {
        auto &files = static_cast<QFileDialog &>(dialog);
        files.selectFile(path);
        static_cast<QDialog &>(files).done(QDialog::Accepted);
    };
}

DialogScript::Step TypeName(const QString &name)
{
    return [name](QDialog &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("projectNameLbl"))->setText(name);
        ClickDialogButton(dialog, QStringLiteral("okButton"));
    };
}

DialogScript::Step Cancel()
{
    return [](QDialog &dialog) { dialog.reject(); };
}

class TemplateEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = GetUserDataFolder();
        QDir(folder).removeRecursively();
        QDir().mkpath(folder + QStringLiteral("templates"));
        ReportHeaderInfo::SetTexts({});
        viewer = std::make_unique<ViewerReport>();
        ViewerReport::SetInstance(viewer.get());
        viewer->SetInfo({QStringLiteral("Jane Roe"), QStringLiteral("P1"), QStringLiteral("19800131"),
                         QStringLiteral("CBCT"), QStringLiteral("2023/10/16"), QStringLiteral("Clinic"),
                         QStringLiteral("Dr. Who")},
                        0);
        viewer->Document().SetInt("IMAGES::IMAGE_COUNT", 1);
        viewer->Document().SetString("IMAGES::IMAGE_0::IMAGE_TYPE", "AXIAL");
        workArea = std::make_unique<QWidget>();
        workArea->resize(1200, 900);
        panel = std::make_unique<TCustomReportsWizard>(workArea.get());
    }

    void TearDown() override
    {
        panel.reset();
        workArea.reset();
        ViewerReport::SetInstance(nullptr);
        viewer.reset();
        EXPECT_EQ(TTemplateEditor::Instance, nullptr);
    }

    TTemplateEditor *Open()
    {
        panel->Activate();
        return TTemplateEditor::Instance;
    }

    QString PageLabel() const { return TTemplateEditor::Instance->pageLabel()->text(); }
    QString Title() const { return panel->reportEditor()->centralArea()->windowTitle(); }
    QList<TPageData *> &Pages() const { return TTemplateEditor::Instance->pageTemplate()->pages(); }

    // A template file of n pages; the listed pages are auto-created.
    void WriteTemplate(const QString &name, int pages, const QList<int> &autoCreated = {})
    {
        CXml document;
        document.SetInt("PAGES", pages);
        for (int i = 0; i < pages; ++i) {
            document.SetInt((QStringLiteral("PAGE_%1::ITEM_COUNT").arg(i)).toUtf8().constData(), 0);
            document.SetInt((QStringLiteral("PAGE_%1::AUTOCREATED").arg(i)).toUtf8().constData(),
                            autoCreated.contains(i) ? 1 : 0);
        }
        ASSERT_EQ(document.SaveToFile(folder + QStringLiteral("templates/") + name), 1);
    }

    static std::unique_ptr<CXml> Read(const QString &path)
    {
        auto document = std::make_unique<CXml>();
        EXPECT_EQ(document->LoadFromFile(path), 0) << path.toStdString();
        return document;
    }

    QString folder;
    QTemporaryDir scratch;
    std::unique_ptr<ViewerReport> viewer;
    std::unique_ptr<QWidget> workArea;
    std::unique_ptr<TCustomReportsWizard> panel;
};

TEST_F(TemplateEditorTest, OpeningAdoptsTheViewerReportAndTheLastTemplate)
{
    // No last template: one page, report mode, the viewer report's patient block.
    TTemplateEditor *editor = Open();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->reportDocument(), &viewer->Document());
    EXPECT_EQ(editor->reportPath, folder + QStringLiteral("autosave.rpt"));
    EXPECT_EQ(ReportHeaderInfo::PatientName, QStringLiteral("Jane Roe"));
    EXPECT_EQ(editor->imageList()->count(), 1);
    EXPECT_EQ(Pages().size(), 1);
    EXPECT_FALSE(editor->templateEditMode);
    EXPECT_EQ(PageLabel(), QStringLiteral("1/1"));
    EXPECT_EQ(Title(), QStringLiteral("ReportEditor autosave"));
    EXPECT_TRUE(panel->reportEditor()->isVisible() || !panel->reportEditor()->isHidden());
    // A second creation changes nothing.
    panel->reportEditor()->createEditor(panel->imageList());
    EXPECT_EQ(TTemplateEditor::Instance, editor);
    panel->Deactivate();
    EXPECT_TRUE(panel->reportEditor()->isHidden());
}

TEST_F(TemplateEditorTest, LastUsedTemplateAndCounterFollowTheMode)
{
    WriteTemplate(QStringLiteral("Two"), 2);
    report_settings::WriteText(report_settings::FilePath(), "LastUsedTemplate", folder + QStringLiteral("templates/Two"));
    TTemplateEditor *editor = Open();
    EXPECT_EQ(Pages().size(), 2);
    EXPECT_EQ(panel->templateBox()->currentText(), QStringLiteral("Two"));

    // A report of two template pages and three auto-created ones: 1/5 in report mode, 1/2
    // while the template is edited.
    CXml report;
    report.SetInt("PAGES", 5);
    for (int i = 0; i < 5; ++i)
        report.SetInt(QStringLiteral("PAGE_%1::AUTOCREATED").arg(i).toUtf8().constData(), i >= 2 ? 1 : 0);
    const QString path = scratch.filePath(QStringLiteral("case12.rpt"));
    ASSERT_EQ(report.SaveToFile(path), 1);
    {
        DialogScript script({ChooseFile(path)});
        editor->loadReportSlot();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(Pages().size(), 5);
    EXPECT_EQ(PageLabel(), QStringLiteral("1/5"));
    panel->reportEditor()->toolbar()->editButtonSlt(true);
    EXPECT_TRUE(editor->templateEditMode);
    EXPECT_EQ(PageLabel(), QStringLiteral("1/2"));
    editor->templateModified = true;
    editor->UpdateWindowTitle();
    EXPECT_EQ(Title(), QStringLiteral("ReportEditor case12 - template edit mode [template modified]"));
    // Navigation in edit mode stops before the auto-created pages.
    editor->nextPageBtnPressed();
    editor->nextPageBtnPressed();
    EXPECT_EQ(editor->getCurrentPageNumber(), 1);
    EXPECT_EQ(editor->getNumberOfPages(), 4);
}

TEST_F(TemplateEditorTest, TemplateKeepsItsOwnPagesReportKeepsEverything)
{
    TTemplateEditor *editor = Open();
    panel->reportEditor()->toolbar()->editButtonSlt(true);
    editor->headerBtnPressed();
    editor->logoBtnPressed();
    editor->newPageBtnPressed();
    editor->newPageBtnPressed();
    editor->commentBtnPressed(); // on the third page
    Pages()[1]->autoCreated = true; // a continuation page made by a drop
    ASSERT_EQ(Pages().size(), 3);
    EXPECT_EQ(Pages()[2]->items.size(), 3u + 0u); // header, logo and the comment

    {
        DialogScript script({TypeName(QStringLiteral("Layout1"))});
        EXPECT_TRUE(editor->saveAsTemplateSlot());
    }
    const QString templateFile = folder + QStringLiteral("templates/Layout1");
    std::unique_ptr<CXml> savedFile = Read(templateFile);
    CXml &saved = *savedFile;
    int pages = 0, shown = -1, items = -1;
    saved.GetInt("PAGES", pages);
    EXPECT_EQ(pages, 2);
    for (const char *absent : {"INFO", "IMAGES", "TAB_COUNT", "OBJECTS", "IMPORTED_IMAGES", "PAGE_2"})
        EXPECT_FALSE(saved.TagExists(absent)) << absent;
    EXPECT_TRUE(saved.TagExists("HEADER"));
    EXPECT_TRUE(saved.TagExists("LOGO"));
    saved.GetInt("PAGE_0::SHOW_HEADER", shown);
    EXPECT_EQ(shown, 1);
    saved.GetInt("PAGE_1::SHOW_HEADER", shown);
    EXPECT_EQ(shown, 0);
    saved.GetInt("PAGE_1::ITEM_COUNT", items);
    EXPECT_EQ(items, 1); // the comment; header and logo are not counted
    EXPECT_EQ(editor->templateList()->currentText(), QStringLiteral("Layout1"));
    EXPECT_FALSE(editor->templateModified);

    // The report keeps all three pages and the viewer report's content.
    panel->reportEditor()->toolbar()->editButtonSlt(false);
    const QString reportFile = scratch.filePath(QStringLiteral("out.rpt"));
    {
        DialogScript script({ChooseFile(reportFile)});
        EXPECT_TRUE(editor->saveAsReportSlot());
    }
    std::unique_ptr<CXml> reportRead = Read(reportFile);
    CXml &report = *reportRead;
    report.GetInt("PAGES", pages);
    EXPECT_EQ(pages, 3);
    int autoCreated = 0;
    report.GetInt("PAGE_1::AUTOCREATED", autoCreated);
    EXPECT_EQ(autoCreated, 1);
    QString name;
    report.GetString("INFO::PATIENT_NAME", name);
    EXPECT_EQ(name, QStringLiteral("Jane Roe"));
    EXPECT_TRUE(report.TagExists("IMAGES::IMAGE_0"));
    EXPECT_TRUE(report.TagExists("IMPORTED_IMAGES::IMAGE_COUNT"));

    // Reading the template back drops the auto-created page and restores the shared items
    // on every page.
    EXPECT_EQ(editor->availTemplatesChanged(QStringLiteral("Layout1")), 0);
    ASSERT_EQ(Pages().size(), 2);
    EXPECT_TRUE(editor->pageTemplate()->hasHeader);
    EXPECT_TRUE(Pages()[1]->items.contains(Pages()[0]->items.first()));
}

TEST_F(TemplateEditorTest, PageSettingsComeBackInWholeMillimetres)
{
    CXml document;
    document.SetInt("PAGES", 1);
    document.SetDouble("PAGE_0::WIDTH_MM", 2159.4);
    document.SetInt("PAGE_0::GRID_SIZE", 5);
    document.SetInt("PAGE_0::FONT_SIZE", 14);
    document.SetString("PAGE_0::BACKGROUND_COLOR", "#204060");
    ASSERT_EQ(document.SaveToFile(folder + QStringLiteral("templates/Wide")), 1);
    TTemplateEditor *editor = Open();
    EXPECT_EQ(editor->availTemplatesChanged(QStringLiteral("Wide")), 0);
    TPageData *page = Pages().first();
    EXPECT_EQ(page->WIDTH_MM, 2150);
    EXPECT_EQ(page->gridSize, 5);
    EXPECT_EQ(page->fontSize, 14);
    EXPECT_EQ(page->scoutDensity, 6);
    EXPECT_EQ(page->scoutColor, QColor(Qt::darkCyan));
    EXPECT_EQ(editor->pageTemplate()->backgroundColor, QColor(QStringLiteral("#204060")));
    EXPECT_EQ(editor->settingsForm().widthTxt_2->text(), QStringLiteral("215.94"));
    // The template load leaves "reports.ini" following it.
    EXPECT_EQ(report_settings::Read(report_settings::FilePath()).gridSize, 5);
    EXPECT_EQ(report_settings::ReadText(report_settings::FilePath(), "LastUsedTemplate"),
              folder + QStringLiteral("templates/Wide"));
}

TEST_F(TemplateEditorTest, CancelInASaveQuestionChangesNothing)
{
    WriteTemplate(QStringLiteral("Three"), 3);
    TTemplateEditor *editor = Open();
    editor->reportModified = true;
    const QString before = editor->templatePath;
    // Cancel in the question; Save and then Cancel in the file dialog.
    for (auto steps : std::vector<std::vector<DialogScript::Step>>{{Press(QMessageBox::Cancel)},
                                                                   {Press(QMessageBox::Save), Cancel()}}) {
        DialogScript script(steps);
        EXPECT_EQ(editor->availTemplatesChanged(QStringLiteral("Three")), -1);
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(editor->reportModified);
        EXPECT_EQ(editor->templatePath, before);
        EXPECT_EQ(Pages().size(), 1);
        EXPECT_EQ(editor->reportPath, folder + QStringLiteral("autosave.rpt"));
    }
    // Discard loads the template.
    {
        DialogScript script({Press(QMessageBox::Discard)});
        EXPECT_EQ(editor->availTemplatesChanged(QStringLiteral("Three")), 0);
    }
    EXPECT_FALSE(editor->reportModified);
    EXPECT_EQ(Pages().size(), 3);

    // The template question in edit mode: Cancel keeps it; leaving edit mode changes the mode
    // all the same.
    panel->reportEditor()->toolbar()->editButtonSlt(true);
    editor->templateModified = true;
    {
        DialogScript script({PressCaption(QStringLiteral("Cancel"))});
        EXPECT_EQ(editor->availTemplatesChanged(QString()), -1);
    }
    EXPECT_TRUE(editor->templateModified);
    {
        DialogScript script({PressCaption(QStringLiteral("Cancel"))});
        panel->reportEditor()->toolbar()->editButtonSlt(false);
    }
    EXPECT_FALSE(editor->templateEditMode);
    EXPECT_TRUE(editor->templateModified);
}

TEST_F(TemplateEditorTest, ClosingAsksAndKeepsTheWindowOpenOnNoOrCancel)
{
    TTemplateEditor *editor = Open();
    ReportEditor *window = panel->reportEditor();
    {
        DialogScript script({Press(QMessageBox::No)});
        EXPECT_FALSE(window->close());
    }
    editor->reportModified = true;
    {
        DialogScript script({Press(QMessageBox::Yes), Press(QMessageBox::Cancel)});
        EXPECT_FALSE(window->close());
        EXPECT_TRUE(script.Done());
    }
    editor->reportModified = false;
    {
        DialogScript script({Press(QMessageBox::Yes)});
        EXPECT_TRUE(window->close());
    }
}

TEST_F(TemplateEditorTest, ClearingKeepsThePatientBlockAndStartsAnew)
{
    viewer->Document().SetString("INFO::STUDY_ID", "S-9");
    TTemplateEditor *editor = Open();
    CXml dummy;
    ASSERT_EQ(dummy.SaveToFile(folder + QStringLiteral("autosave.rpt")), 1);
    panel->clearAll();
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("autosave.rpt")));
    CXml &document = viewer->Document();
    EXPECT_EQ(editor->reportDocument(), &document);
    EXPECT_FALSE(document.TagExists("IMAGES"));
    EXPECT_FALSE(document.TagExists("INFO::STUDY_ID"));
    for (const char *key : {"INFO::PATIENT_NAME", "INFO::PATIENT_ID", "INFO::PATIENT_DOB", "INFO::STUDY_NAME",
                            "INFO::STUDY_DATE", "INFO::INSTITUTION_NAME", "INFO::REF_PHYSICIAN"})
        EXPECT_TRUE(document.TagExists(key)) << key;
    EXPECT_EQ(editor->imageList()->count(), 0);
    EXPECT_EQ(ReportHeaderInfo::PatientName, QStringLiteral("Jane Roe"));

    // Cleared from the upper toolbar alone: the editor reaches the new document, not the old.
    TUpperToolbar::clearReportEditor();
    EXPECT_EQ(editor->reportDocument(), &viewer->Document());
    EXPECT_TRUE(editor->saveReportSlot());
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("autosave.rpt")));
}

TEST_F(TemplateEditorTest, SettingsDefaultsAndTheHeaderTabDates)
{
    TTemplateEditor *editor = Open();
    ReportSettingsForm &f = editor->settingsForm();
    // No "reports.ini" is there: the defaults (a document read afterwards brings its own).
    editor->loadDefaultIniSettings();
    EXPECT_EQ(editor->pageTemplate()->scoutDensity, 5);
    EXPECT_EQ(editor->pageTemplate()->gridSize, 10);
    EXPECT_EQ(f.dpiTxt->text(), QStringLiteral("300"));
    EXPECT_EQ(f.heightTxt_2->text(), QStringLiteral("297"));
    EXPECT_FALSE(f.useManualCB->isChecked());
    EXPECT_TRUE(f.printAllPages->isChecked());
    EXPECT_TRUE(f.nameCB->isChecked() && f.studyIDCB->isChecked());
    EXPECT_TRUE(editor->logoPath.isEmpty());

    // The dialog shows the stored dates day first; 31/02/1980 stores an empty birth date, a
    // study date comes back as it was.
    QString shownBirth, shownStudy;
    DialogScript script({[&](QDialog &dialog) {
        shownBirth = f.dobTxt->text();
        shownStudy = f.studyDateTxt->text();
        f.tabWidget->setCurrentWidget(f.headerTab);
        f.dobTxt->setText(QStringLiteral("31/02/1980"));
        f.nameTxt->setText(QStringLiteral("John Doe"));
        f.applyBtn->click();
        f.cancelButton->click();
        (void)dialog;
    }});
    editor->settingsBtnPressed();
    EXPECT_EQ(shownBirth, QStringLiteral("31/01/1980"));
    EXPECT_EQ(shownStudy, QStringLiteral("16/10/2023"));
    EXPECT_EQ(ReportHeaderInfo::DateOfBirth, QString());
    EXPECT_EQ(ReportHeaderInfo::StudyDate, QStringLiteral("2023/10/16"));
    EXPECT_EQ(ReportHeaderInfo::PatientName, QStringLiteral("John Doe"));
    EXPECT_TRUE(editor->reportModified);
    EXPECT_TRUE(Title().endsWith(QStringLiteral(" [report modified]")));
    EXPECT_TRUE(QFileInfo::exists(report_settings::FilePath()));
}

TEST_F(TemplateEditorTest, AnUnwritableTargetKeepsTheFlagsAndSaysSo)
{
    TTemplateEditor *editor = Open();
    editor->reportModified = true;
    const QString blocker = scratch.filePath(QStringLiteral("plain-file"));
    ASSERT_TRUE(praxolite::test::WriteAll(blocker, "x"));
    editor->reportPath = blocker + QStringLiteral("/x.rpt"); // a folder that is a file
    DialogScript script({Press(QMessageBox::Ok)});
    EXPECT_FALSE(editor->saveReportSlot());
    EXPECT_TRUE(editor->reportModified);
    ASSERT_EQ(script.asked.size(), 1);
    EXPECT_TRUE(script.asked.first().contains(QStringLiteral("could not be written")));
}

TEST_F(TemplateEditorTest, HostileReportsOpenClampedOrAreRefused)
{
    TTemplateEditor *editor = Open();
    CXml hostile;
    hostile.SetInt("PAGES", std::numeric_limits<int>::max());
    hostile.SetString("PAGE_0::WIDTH_MM", "0");
    hostile.SetString("PAGE_0::DPI", "nan");
    hostile.SetInt("PAGE_0::GRID_SIZE", 0);
    hostile.SetInt("PAGE_0::ITEM_COUNT", std::numeric_limits<int>::max());
    hostile.SetString("PAGE_0::ITEM_5::TYPE", "COMMENT");
    hostile.SetString("PAGE_0::TEMPLATE_NAME", "../x");
    hostile.SetInt("PAGE_1::AUTOCREATED", 1);
    const QString path = scratch.filePath(QStringLiteral("hostile.rpt"));
    ASSERT_EQ(hostile.SaveToFile(path), 1);
    {
        DialogScript script({ChooseFile(path)});
        editor->loadReportSlot();
    }
    ASSERT_EQ(Pages().size(), 2);
    EXPECT_EQ(Pages()[0]->WIDTH_MM, 2100);
    EXPECT_EQ(Pages()[0]->gridSize, 10);
    EXPECT_EQ(Pages()[0]->items.size(), 1u);
    EXPECT_EQ(editor->reportPath, path);
    EXPECT_FALSE(editor->templatePath.contains(QStringLiteral("..")));
    EXPECT_EQ(editor->templateList()->findText(QStringLiteral("../x")), -1);

    // A template saved now goes into the templates folder, nowhere else.
    panel->reportEditor()->toolbar()->editButtonSlt(true);
    editor->templatePath.clear();
    QDir().mkpath(scratch.filePath(QStringLiteral("elsewhere")));
    {
        DialogScript script({ChooseFile(scratch.filePath(QStringLiteral("elsewhere/Outside.rmp")))});
        EXPECT_TRUE(editor->saveTemplateSlot());
    }
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("templates/Outside.rmp")));
    EXPECT_FALSE(QFileInfo::exists(scratch.filePath(QStringLiteral("elsewhere/Outside.rmp"))));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("x")));
    {
        DialogScript script({Press(QMessageBox::Ok)});
        EXPECT_EQ(editor->availTemplatesChanged(QStringLiteral("../x")), -1);
        EXPECT_EQ(script.asked.size(), 1);
    }

    // A report whose imported picture cannot be restored is refused: the open one stays.
    CXml broken;
    broken.SetInt("PAGES", 1);
    broken.SetInt("IMPORTED_IMAGES::IMAGE_COUNT", std::numeric_limits<int>::max());
    broken.SetData("IMPORTED_IMAGES::IMPORTED_IMAGE_0::IMAGE_DATA", "garbage", 7, "PutNodeMark");
    const QString brokenPath = scratch.filePath(QStringLiteral("broken.rpt"));
    ASSERT_EQ(broken.SaveToFile(brokenPath), 1);
    panel->reportEditor()->toolbar()->editButtonSlt(false);
    CXml *open = editor->reportDocument();
    {
        DialogScript script({ChooseFile(brokenPath), Press(QMessageBox::Ok)});
        editor->loadReportSlot();
        ASSERT_EQ(script.asked.size(), 2);
        EXPECT_TRUE(script.asked.last().contains(QStringLiteral("cannot be opened")));
    }
    EXPECT_EQ(editor->reportDocument(), open);
    EXPECT_EQ(editor->reportPath, path);
    EXPECT_EQ(Pages().size(), 2);
}

TEST_F(TemplateEditorTest, ImportedPicturesTravelWithTheReport)
{
    TTemplateEditor *editor = Open();
    QImage a(6, 4, QImage::Format_RGB32), b(3, 3, QImage::Format_RGB32), c(2, 5, QImage::Format_RGB32);
    a.fill(Qt::red);
    b.fill(Qt::green);
    c.fill(Qt::blue);
    TImageList *list = editor->imageList();
    list->addImported(a);
    TListItem *second = list->addImported(b);
    list->addImported(c);
    list->removeImported(second);
    const QString path = scratch.filePath(QStringLiteral("pictures.rpt"));
    {
        DialogScript script({ChooseFile(path)});
        EXPECT_TRUE(editor->saveAsReportSlot());
    }
    {
        DialogScript script({ChooseFile(path)});
        editor->loadReportSlot();
    }
    QStringList keys;
    QList<QSize> sizes;
    for (TListItem *item : editor->imageList()->thumbnails())
        if (item->imported) {
            keys << item->key;
            sizes << item->picture.size();
        }
    EXPECT_EQ(sizes, (QList<QSize>{QSize(6, 4), QSize(2, 5)}));
    EXPECT_EQ(keys, (QStringList{QStringLiteral("IMPORTED_IMAGE_0"), QStringLiteral("IMPORTED_IMAGE_1")}));
    // Reading left the document as it was: a save right after writes the same pictures.
    EXPECT_TRUE(editor->saveReportSlot());
    std::unique_ptr<CXml> againRead = Read(path);
    CXml &again = *againRead;
    int count = 0;
    again.GetInt("IMPORTED_IMAGES::IMAGE_COUNT", count);
    EXPECT_EQ(count, 2);
}

// The main window takes its widgets down in either order: the work area (with the editor)
// before the panel (with the image list), or the other way round.
TEST_F(TemplateEditorTest, PanelAndWorkAreaGoInEitherOrder)
{
    Open();
    workArea.reset();
    EXPECT_EQ(TTemplateEditor::Instance, nullptr);
    EXPECT_EQ(panel->reportEditor(), nullptr);
    panel->Activate();
    panel->Deactivate();
    EXPECT_EQ(TTemplateEditor::Instance, nullptr);
    EXPECT_EQ(panel->reportImageAdded(QStringLiteral("IMAGES::")), nullptr);
}

TEST_F(TemplateEditorTest, CapturedImagesFillTheTemplatesItemsByKind)
{
    // A template whose image item wants a panoramic image.
    CXml layout;
    layout.SetInt("PAGES", 1);
    layout.SetInt("PAGE_0::ITEM_COUNT", 1);
    layout.SetString("PAGE_0::ITEM_0::CONTENT_TYPE", "CPR");
    ASSERT_EQ(layout.SaveToFile(folder + QStringLiteral("templates/Pano")), 1);
    report_settings::WriteText(report_settings::FilePath(), "LastUsedTemplate", folder + QStringLiteral("templates/Pano"));
    TTemplateEditor *editor = Open();
    ASSERT_EQ(Pages()[0]->items.size(), 1u);
    TPageItem *item = Pages()[0]->items.first();
    EXPECT_TRUE(item->imageKey().isEmpty()); // only an axial image so far

    // The view captures a panoramic image into a new tab set; the panel adds it.
    TMainForm::OpenReportImageSet(viewer.get(), QStringLiteral("CPR_Cross_Section"));
    EXPECT_EQ(viewer->ImagePrefix(), QStringLiteral("TAB_0::IMAGES::"));
    CXml &document = viewer->Document();
    document.SetInt("TAB_0::IMAGES::IMAGE_COUNT", 1);
    document.SetString("TAB_0::IMAGES::IMAGE_0::IMAGE_TYPE", "CPR");
    TListItem *added = panel->reportImageAdded(viewer->ImagePrefix());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->property("xml").toString(), QStringLiteral("TAB_0::IMAGES::IMAGE_0"));
    EXPECT_EQ(item->imageKey(), QStringLiteral("TAB_0::IMAGES::IMAGE_0"));
    TMainForm::OpenReportImageSet(viewer.get(), QStringLiteral("Axial_Cross_Section"));
    int tabs = 0;
    document.GetInt("TAB_COUNT", tabs);
    EXPECT_EQ(tabs, 2);
    EXPECT_EQ(viewer->ObjectPrefix(), QStringLiteral("TAB_1::OBJECTS::"));
    EXPECT_EQ(panel->reportImageAdded(viewer->ImagePrefix()), nullptr); // the new set is empty
    (void)editor;
}

TEST_F(TemplateEditorTest, ObjectSwitchAndScoutDensityFromTheOptionsTab)
{
    TTemplateEditor *editor = Open();
    ReportSettingsForm &f = editor->settingsForm();
    DialogScript script({[&](QDialog &) {
        f.tabWidget->setCurrentWidget(f.optionsTab);
        f.show3DCB->setChecked(false);
        f.scoutDensitySpinBox->setValue(9);
        f.applyBtn->click();
        f.cancelButton->click();
    }});
    editor->settingsBtnPressed();
    EXPECT_FALSE(editor->pageTemplate()->show2D);
    EXPECT_FALSE(editor->pageTemplate()->show3D);
    EXPECT_FALSE(editor->imageList()->show3DLibrary());
    const report_settings::Values stored = report_settings::Read(report_settings::FilePath());
    EXPECT_FALSE(stored.show2D || stored.show3D || stored.show2DLibrary || stored.show3DLibrary);
    EXPECT_EQ(stored.scoutDensity, 9);
    // A page added afterwards takes the new spacing.
    EXPECT_EQ(editor->newPageBtnPressed()->scoutDensity, 9);
}

TEST_F(TemplateEditorTest, TemplateNamesAsTypedAndAFailedDelete)
{
    TTemplateEditor *editor = Open();
    panel->reportEditor()->toolbar()->editButtonSlt(true);
    for (const QString &name : {QStringLiteral("Layout1"), QStringLiteral("Layout2.rmp")}) {
        DialogScript script({TypeName(name)});
        EXPECT_TRUE(editor->saveAsTemplateSlot());
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("templates/") + name));
        EXPECT_EQ(editor->templateList()->currentText(), name);
    }
    {
        DialogScript script({TypeName(QStringLiteral("../Escape")), Press(QMessageBox::Ok)});
        EXPECT_FALSE(editor->saveAsTemplateSlot());
        EXPECT_TRUE(editor->templatePath.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Escape")));
    editor->templatePath = folder + QStringLiteral("templates/Gone");
    {
        DialogScript script({Press(QMessageBox::Ok)});
        editor->delTemplateBtnPressed();
        ASSERT_EQ(script.asked.size(), 1);
        EXPECT_TRUE(script.asked.first().startsWith(QStringLiteral("Error|Unable to remove template: ")));
    }
    EXPECT_TRUE(editor->templatePath.isEmpty());
    EXPECT_EQ(Pages().size(), 1);
}

} // namespace
