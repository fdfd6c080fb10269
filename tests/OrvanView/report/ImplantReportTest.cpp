// The implant report end to end: fixture documents in, a PDF out through the save dialog,
// checked by its page count, page size, page pictures and text (poppler's tools), and the
// composed pages by their items.
#include "OrvanView/report/implant/ImplantReportLayout.h"
#include "OrvanView/report/implant/TImplantReportAdvanced.h"
#include "OrvanView/report/implant/TImplantReportPage.h"
#include "common/CXml.h"
#include "common/ModalDialogRunner.h"
#include "common/Settings.h"
#include "common/UserDataFolder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QImage Picture(int w, int h, const QColor &colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QString RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Settings and data documents of a plan, saved into a private folder; the temporary folder
// is private too, so that what the report leaves there can be seen.
class ImplantReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        QDir().mkpath(GetUserDataFolder());
        SetSettingsFolder(GetUserDataFolder());
        OpenOptionsIni();
        QSettings ini(GetUserDataFolder() + QStringLiteral("implantSettings.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("PatientName"), QStringLiteral("Jane Roe"));
        ini.setValue(QStringLiteral("ProjectName"), QStringLiteral("Upper jaw"));
        ini.setValue(QStringLiteral("DoctorName"), QStringLiteral("Dr. Smith"));
        settings.SetString("DOB", "1970-01-02");
        settings.SetString("FontColor", "#204060");
        settings.SetString("ImplantType", "Acme Custom");
        data.SetImage("FRONTAL", Picture(300, 200, Qt::red));
        data.SetImage("CPR_IMAGE", Picture(600, 200, Qt::gray));
        data.SetImage("PLANNING_SCHEME::IMAGE", Picture(400, 400, Qt::lightGray));
        data.SetImage("PLANNING_SCHEME::IMAGE_PIN", Picture(400, 400, Qt::lightGray));
    }

    void TearDown() override
    {
        CloseOptionsIni();
        qputenv("TMPDIR", m_oldTemp);
    }

    void AddImplant(int i, const QString &number, int status)
    {
        const QString p = QStringLiteral("IMPLANT_%1::").arg(i);
        data.SetString(p + QStringLiteral("NUMBER"), number);
        data.SetString(p + QStringLiteral("MODEL"), "Generic Tapered");
        data.SetString(p + QStringLiteral("MANUFACTURER"), "Acme");
        data.SetString(p + QStringLiteral("SIZE"), "phi4.1 x 10");
        data.SetString(p + QStringLiteral("SLEEVE"), "S5 (from Project)");
        data.SetString(p + QStringLiteral("SLEEVE_SELLING_CODE"), "SL-5");
        data.SetString(p + QStringLiteral("SLEEVE_TOP_HEIGHT"), "4.5");
        data.SetInt(p + QStringLiteral("COLLISION_STATUS"), status);
        const double position[3] = {100.0 + 40 * i, 200, 0};
        data.SetDoubleArray((p + QStringLiteral("PLANNING_SCHEME::IMPLANT_POSITION")).toLatin1().constData(), position,
                            3);
        data.SetDoubleArray((p + QStringLiteral("3D_VIEW_IMPLANT_POSITION")).toLatin1().constData(), position, 3);
        for (const char *key : {"3D_VIEW", "TANGENT_VIEW", "CROSS_SECTION_0", "CROSS_SECTION_1", "CROSS_SECTION_2",
                                "DENSITY_GRAPH_OUTSIDE", "DENSITY_GRAPH_INSIDE"})
            data.SetImage((p + QLatin1String(key)).toLatin1().constData(), Picture(200, 300, Qt::darkCyan));
        data.SetInt("IMPLANT_COUNT", i + 1);
    }

    void AddPin(int i, double x, double y)
    {
        const QString p = QStringLiteral("PIN_%1::").arg(i);
        data.SetString(p + QStringLiteral("NUMBER"), QStringLiteral("Pin%1").arg(i));
        data.SetString(p + QStringLiteral("MODEL"), "Fix pin");
        const double position[3] = {x, y, 0};
        data.SetDoubleArray((p + QStringLiteral("PLANNING_SCHEME::PIN_POSITION")).toLatin1().constData(), position, 3);
        for (const char *key : {"3D_VIEW", "AXIAL", "CROSS_SECTION"})
            data.SetImage((p + QLatin1String(key)).toLatin1().constData(), Picture(200, 200, Qt::darkGreen));
        data.SetInt("PIN_COUNT", i + 1);
    }

    // Saves both documents and generates; the save dialog gets the answers in turn (an
    // empty answer cancels), message boxes are recorded and confirmed.
    bool Generate(TImplantReportAdvanced &report, const QStringList &answers)
    {
        const QString settingsPath = m_dir.filePath(QStringLiteral("implantSettings.xml"));
        const QString dataPath = m_dir.filePath(QStringLiteral("implantReport.xml"));
        EXPECT_EQ(settings.SaveToFile(settingsPath), 1);
        EXPECT_EQ(data.SaveToFile(dataPath), 1);
        int asked = 0;
        ScopedModalResponder responder([&](QDialog &dialog) {
            if (auto *files = qobject_cast<QFileDialog *>(&dialog)) {
                const QString answer = asked < answers.size() ? answers.at(asked) : QString();
                ++asked;
                if (answer.isEmpty()) {
                    files->reject();
                } else {
                    files->selectFile(answer);
                    static_cast<QDialog *>(files)->done(QDialog::Accepted);
                }
            } else if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
                boxes << box->windowTitle() + QLatin1Char('|') + box->text();
                box->done(QMessageBox::Ok);
            } else {
                dialog.reject();
            }
        });
        praxolite::test::AllowModalDialogs allow;
        const bool saved = report.Generate(settingsPath, dataPath);
        dialogsAsked = asked;
        return saved;
    }

    QString Target(const QString &name) const { return m_dir.filePath(name); }
    QStringList LeftInTemp() const { return QDir(m_temp.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }

    CXml settings, data;
    QStringList boxes;
    int dialogsAsked = 0;

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_temp;
    QByteArray m_oldTemp;
};

namespace {

QStringList Texts(const TImplantReportPage &page, int kind)
{
    QStringList texts;
    for (const auto &item : page.items())
        if (item->kind == kind)
            texts << item->text;
    return texts;
}

} // namespace

TEST_F(ImplantReportTest, PlanWithoutImplantsGivesTwoPagesAtTheChosenPath)
{
    TImplantReportAdvanced report;
    QProgressBar progress;
    report.SetProgressBar(&progress);
    QSignalSpy done(&report, &TImplantReportAdvanced::settingsDialogDone);
    const QString target = Target(QStringLiteral("plan.pdf"));
    ASSERT_TRUE(Generate(report, {target}));
    EXPECT_EQ(progress.value(), 100);
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(report.SavedPath(), target);
    ASSERT_EQ(report.Pages().size(), 2u);
    // The overview's table has its header only.
    EXPECT_EQ(Texts(*report.Pages()[1], 5).size(), 8);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();

    const QString info = RunTool(QStringLiteral("pdfinfo"), {target});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+(842|841\\.89) x (595|595\\.276) pts"))))
        << info.toStdString();
    const QString text = RunTool(QStringLiteral("pdftotext"), {target, QStringLiteral("-")});
    for (const char *expected : {"Page 1/2", "Page 2/2", "Patient Information", "Jane Roe", "Dr. Smith",
                                 "Immediate loading:", "Planning scheme: Implants", "Collision warnings"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;

    // Nothing left behind, nothing world-writable; the folder is remembered.
    EXPECT_TRUE(LeftInTemp().isEmpty()) << LeftInTemp().join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(QFileInfo(target).permissions() & QFileDevice::WriteOther);
    EXPECT_EQ(ReadStringSetting(QStringLiteral("ImplantReport"), QStringLiteral("LastDirectory"), QString()),
              QFileInfo(target).absolutePath());
    EXPECT_EQ(ReadStringSetting(QStringLiteral("ReportLogo"), QStringLiteral("DefaultPatientName"), QString()),
              QStringLiteral("Jane Roe"));
    EXPECT_EQ(ReadIntSetting(QStringLiteral("ReportLogo"), QStringLiteral("BaseFontSize"), 0), 10);
}

TEST_F(ImplantReportTest, FiveImplantsAndSevenPinsGiveSixteenNumberedPicturePages)
{
    const int statuses[5] = {0, 1, 4, 6, 16};
    for (int i = 0; i < 5; ++i)
        AddImplant(i, QString::number(11 + i), statuses[i]);
    for (int i = 0; i < 7; ++i)
        AddPin(i, 50.0 * i, 10.0 * (i % 3));
    settings.SetInt("ShowCollisionWarnings", 0);
    TImplantReportAdvanced report;
    const QString target = Target(QStringLiteral("full.pdf"));
    ASSERT_TRUE(Generate(report, {target}));
    const auto &pages = report.Pages();
    ASSERT_EQ(pages.size(), 16u);

    // first, overview, 2 + 2 implant schemes, 2 pin schemes, 5 implant and 3 pin pages.
    const QStringList schemeTitles = {"Planning scheme: Implants", "Planning scheme: Implants",
                                      "Planning scheme: Implants", "Planning scheme: Implants",
                                      "Planning scheme: Pins",     "Planning scheme: Pins"};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(Texts(*pages[2 + i], 10).contains(schemeTitles[i])) << i;
    EXPECT_EQ(Texts(*pages[3], 3).size(), 2); // one box and one label
    EXPECT_TRUE(Texts(*pages[2], 3).contains(QStringLiteral("Implant number: 11")));
    // Pins by descending scheme x, the smaller y first in each pair: 6 5 3 4 | 1 2 0.
    EXPECT_EQ(Texts(*pages[6], 3).at(1), QStringLiteral("Pin name: Pin6"));
    EXPECT_EQ(Texts(*pages[6], 3).at(5), QStringLiteral("Pin name: Pin3"));
    EXPECT_EQ(Texts(*pages[7], 3).at(5), QStringLiteral("Pin name: Pin0"));
    EXPECT_EQ(Texts(*pages[15], 5).at(5), QStringLiteral("Pin0"));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Texts(*pages[8 + i], 10).contains(QString::number(11 + i))) << i;
    const int pinsPerPage[3] = {3, 3, 1};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Texts(*pages[13 + i], 5).size(), 10 * pinsPerPage[i]) << i;

    // The overview table: eight columns despite "ShowCollisionWarnings" 0, names cleaned.
    const QStringList cells = Texts(*pages[1], 5);
    ASSERT_EQ(cells.size(), 8 * 6);
    EXPECT_EQ(cells[7], QStringLiteral("Collision warnings"));
    EXPECT_EQ(cells[8 + 2], QStringLiteral("Tapered"));
    EXPECT_EQ(cells[8 + 3], QString(QChar(0x03A6)) + QStringLiteral("4.1 x 10"));
    EXPECT_EQ(cells[8 + 6], QStringLiteral("S5\n[SL-5]"));
    EXPECT_EQ(cells[8 * 3 + 7], QStringLiteral("Implant too near\nto another implant\n"));
    // Each implant page ends its row with the sleeve top height.
    EXPECT_EQ(Texts(*pages[8], 5).at(15), QStringLiteral("4.5 mm"));

    // Every block above the page frame stays above its separator line (the tables run
    // on by their own rule: rows start up to 85 %).
    for (const auto &page : pages) {
        for (const auto &item : page->items()) {
            if (item->kind != 5 && item->percentRect.top() < 89.5) {
                EXPECT_LE(item->percentRect.bottom(), 89.5 + 1e-9) << item->text.toStdString();
            }
        }
    }

    const QString info = RunTool(QStringLiteral("pdfinfo"), {target});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+16\\n")))) << info.toStdString();
    const QStringList images =
        RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), target}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int pagePictures = 0;
    for (const QString &line : images.mid(2)) {
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() > 4 && f[2] == QLatin1String("image") && f[3] == QLatin1String("2104") &&
            f[4] == QLatin1String("1488"))
            ++pagePictures;
    }
    EXPECT_EQ(pagePictures, 16);
    const QString text = RunTool(QStringLiteral("pdftotext"), {target, QStringLiteral("-")});
    for (const char *expected : {"Page 3/16", "Page 16/16", "Collision with implant", "No collision", "Pins"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
}

TEST_F(ImplantReportTest, TableColoursAndTheNinthImplantOnAContinuationPage)
{
    const int statuses[9] = {0, 1, 4, 6, 2, 8, 32, 16, 1};
    for (int i = 0; i < 9; ++i)
        AddImplant(i, QString::number(21 + i), statuses[i]);
    TImplantReportAdvanced report;
    ASSERT_FALSE(Generate(report, {QString()}));
    const auto &pages = report.Pages();
    // first, overview + continuation, 3 + 3 implant schemes, 9 implant pages.
    ASSERT_EQ(pages.size(), 18u);
    const QColor green(213, 230, 169), red(229, 123, 133), darkYellow(Qt::darkYellow);
    const QColor expected[8] = {green, green, darkYellow, red, red, red, red, red};
    std::vector<TImplantReportItem *> collisionCells;
    for (const auto &item : pages[1]->items())
        if (item->kind == 5 && item->percentRect.x() > 84)
            collisionCells.push_back(item.get());
    ASSERT_EQ(collisionCells.size(), 9u); // header and eight rows
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(collisionCells[row + 1]->backgroundColour, expected[row]) << row;
        EXPECT_NEAR(collisionCells[row + 1]->percentRect.y(), 37 + 6.8 * row, 1e-9);
    }
    std::vector<const TImplantReportItem *> continuation;
    for (const auto &item : pages[2]->items())
        if (item->kind == 5)
            continuation.push_back(item.get());
    ASSERT_EQ(continuation.size(), 16u);
    EXPECT_DOUBLE_EQ(continuation[0]->percentRect.y(), 19);
    EXPECT_DOUBLE_EQ(continuation[8]->percentRect.y(), 27);
    EXPECT_EQ(continuation[8]->text, QStringLiteral("29"));
    EXPECT_EQ(continuation[8]->backgroundColour, QColor(240, 241, 241)); // index 8: even
    EXPECT_EQ(Texts(*pages[17], 12), QStringList{QStringLiteral("Page 18/18")});
}

TEST_F(ImplantReportTest, CancelLeavesNothingAndAnUnreplaceableTargetIsAskedAgain)
{
    {
        TImplantReportAdvanced report;
        EXPECT_FALSE(Generate(report, {QString()}));
        EXPECT_EQ(dialogsAsked, 1);
        EXPECT_TRUE(LeftInTemp().isEmpty()) << LeftInTemp().join(QLatin1Char(' ')).toStdString();
    }
    // A folder where the file should go cannot be replaced by it.
    const QString folder = Target(QStringLiteral("taken.pdf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString second = Target(QStringLiteral("second.pdf"));
    TImplantReportAdvanced report;
    EXPECT_TRUE(Generate(report, {folder, second}));
    EXPECT_EQ(dialogsAsked, 2);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral(
        "Implant Report Error|File can not be overwritten! Please select another file! Reported error: ")))
        << boxes[0].toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_GT(QFileInfo(second).size(), 1000);
    EXPECT_TRUE(LeftInTemp().isEmpty());

    // An existing file is replaced whole.
    const QString existing = Target(QStringLiteral("old.pdf"));
    ASSERT_TRUE(praxolite::test::WriteAll(existing, "old"));
    TImplantReportAdvanced again;
    EXPECT_TRUE(Generate(again, {existing}));
    EXPECT_TRUE(praxolite::test::ReadAll(existing).startsWith("%PDF"));
}

TEST_F(ImplantReportTest, CaptureSizesFollowTheLayoutOnTheLandscapePage)
{
    TImplantReportAdvanced report;
    const auto sizes = report.GetCaptureSizes();
    const double w = 297 / 25.4 * 180, h = 210 / 25.4 * 180;
    const QRectF views = FindLayoutRect(DefaultImplantReportLayoutPath(), 0, QStringLiteral("SCOUT"));
    EXPECT_NEAR(sizes[5].width(), views.width() * w / 100, 0.5);
    EXPECT_NEAR(sizes[5].height(), views.height() * h / 100, 0.5);
    EXPECT_NEAR(sizes[1].width(), 0.193 * w, 0.5);
    EXPECT_NEAR(sizes[2].height(), 0.255 * h, 0.5);
    report.SetLayoutFile(Target(QStringLiteral("no-layout.xml")));
    EXPECT_EQ(report.GetCaptureSizes()[0], QSizeF(0, 0));
}

TEST_F(ImplantReportTest, MissingLayoutLeavesBlocksEmptyAndStillWritesThePdf)
{
    AddImplant(0, QStringLiteral("11"), 1);
    TImplantReportAdvanced report;
    report.SetLayoutFile(Target(QStringLiteral("no-layout.xml")));
    const QString target = Target(QStringLiteral("nolayout.pdf"));
    ASSERT_TRUE(Generate(report, {target}));
    ASSERT_EQ(report.Pages().size(), 5u);
    const TImplantReportPage &first = *report.Pages()[0];
    EXPECT_EQ(first.itemOfKind(0)->percentRect, QRectF(0, 0, 0, 4)); // the logo: (h + 5) x 0.8
    for (const auto &item : first.items()) {
        if (item->text == QLatin1String("Patient Information")) {
            EXPECT_EQ(item->percentRect, QRectF(0, -1, 4, 4));
        }
    }
    EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {target}).contains(QRegularExpression(QStringLiteral("Pages:\\s+5\\n"))));
}

TEST_F(ImplantReportTest, FirstPageValuesAndImplantPageWithoutBoneDensity)
{
    AddImplant(0, QStringLiteral("36"), 1);
    settings.SetInt("IsFlaplessSurgery", 1);
    settings.SetInt("NumberOfImages", 412);
    settings.SetInt("ShowBoneDensity", 0);
    settings.SetString("ImplantNotes::36", "Check the sinus floor");
    TImplantReportAdvanced report;
    ASSERT_FALSE(Generate(report, {QString()}));
    ASSERT_EQ(report.Pages().size(), 5u);
    const QStringList first = Texts(*report.Pages()[0], 13);
    const QString planning = QStringList{QStringLiteral("Acme Custom"), QStringLiteral("0"), QStringLiteral("Yes"),
                                         QString(), QString(), QStringLiteral("Yes"), QStringLiteral("No"),
                                         QStringLiteral("No"), QStringLiteral("No")}
                                 .join(QLatin1Char('\n'));
    EXPECT_TRUE(first.contains(planning)) << first.join(QStringLiteral("|")).toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Jane Roe\n1970-01-02\nDr. Smith\n\n")));
    EXPECT_TRUE(first.contains(QStringLiteral("\n412\n\n\nUpper jaw\n\n")));

    // The page frame's five items come first.
    const TImplantReportPage &implant = *report.Pages()[4];
    const TImplantReportItem *graph = implant.items()[5].get();
    const TImplantReportItem *caption = implant.items()[6].get();
    const TImplantReportItem *preview = implant.items()[7].get();
    const TImplantReportItem *notes = implant.items()[8].get();
    EXPECT_TRUE(graph->picture.isNull());
    EXPECT_TRUE(caption->text.isEmpty());
    EXPECT_EQ(notes->text, QStringLiteral("Notes: \nCheck the sinus floor"));
    EXPECT_NEAR(notes->percentRect.left(), preview->percentRect.right() + 1.1, 1e-9);
    EXPECT_TRUE(implant.items()[9]->marker); // the 3D view points at the implant
}
