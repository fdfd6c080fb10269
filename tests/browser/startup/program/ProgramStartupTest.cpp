// Starts the real program as a new user would, on the test's X display, and checks what
// a user sees and what the program leaves in the user data folder.
#include "browser/crypto/SecureStore.h"
#include "browser/database/TStudyDatabase.h"
#include "common/UserDataFolder.h"
#include "common/SingleInstance.h"
#include "support/TestSupport.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString UserDataFolderOf(const QString &home)
{
    // The program's settings live under XDG_CONFIG_HOME; the data folder is the one
    // folder there whose name starts with "Praxolite" (the study database's default folder,
    // "Praxolite50-DB", lies beside it).
    QStringList found = QDir(home + "/.config").entryList({"Praxolite*"}, QDir::Dirs);
    found.removeAll(QStringLiteral("Praxolite50-DB"));
    return found.isEmpty() ? QString() : home + "/.config/" + found.first() + "/";
}

QString ReadText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

// Grabs the whole display; an empty image when the grab fails.
QImage GrabScreen(const QString &path)
{
    QProcess grab;
    grab.start("import", {"-window", "root", path});
    if (!grab.waitForFinished(30000) || grab.exitCode() != 0)
        return QImage();
    return QImage(path);
}

class ProgramStartup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (the test command runs under Xvfb)";
        ASSERT_TRUE(m_home.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_home.path());
        env.insert("XDG_CONFIG_HOME", m_home.path() + "/.config");
        env.insert("XDG_DATA_HOME", m_home.path() + "/.local/share");
        env.insert("XDG_CACHE_HOME", m_home.path() + "/.cache");
        env.insert("QT_QPA_PLATFORM", "xcb");
        m_program.setProcessEnvironment(env);
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    void TearDown() override
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.terminate();
            if (!m_program.waitForFinished(5000))
                m_program.kill();
            m_program.waitForFinished(5000);
        }
    }

    QTemporaryDir m_home;
    QProcess m_program;
};

TEST_F(ProgramStartup, ShowsTheBrowserAndWritesTheUserDataFolder)
{
    m_program.start(QStringLiteral(PRAXOLITE_PROGRAM), QStringList());
    ASSERT_TRUE(m_program.waitForStarted(10000));

    // The splash screen holds the GUI thread for two seconds before the browser shows.
    QString folder;
    ASSERT_TRUE(praxolite::test::WaitFor(
        [&] {
            folder = UserDataFolderOf(m_home.path());
            return !folder.isEmpty() && ReadText(folder + "logOpen.txt").contains("Program START");
        },
        30000))
        << "no user data folder with a started log";
    EXPECT_TRUE(ReadText(folder + "logOpen.txt").section('\n', 0, 0).endsWith(":: Log Started"));
    EXPECT_TRUE(praxolite::test::WaitFor([&] { return QFile::exists(folder + "options.ini"); }, 30000));

    // Screenshots of the whole display until the browser window is on it (a loaded machine
    // takes its time after the splash), not a blank screen.
    const QString shot = m_home.path() + "/screen.png";
    QImage image;
    int colours = 0;
    int nonBlack = 0;
    praxolite::test::WaitFor(
        [&] {
            image = GrabScreen(shot);
            if (image.isNull())
                return false;
            QSet<QRgb> seen;
            nonBlack = 0;
            for (int y = 0; y < image.height(); y += 4)
                for (int x = 0; x < image.width(); x += 4) {
                    const QRgb pixel = image.pixel(x, y) & 0xffffff;
                    seen.insert(pixel);
                    nonBlack += pixel != 0;
                }
            colours = seen.size();
            return colours > 3 && nonBlack > image.width() * image.height() / 16 / 10;
        },
        60000);
    ASSERT_EQ(m_program.state(), QProcess::Running);
    ASSERT_FALSE(image.isNull()) << "the display could not be grabbed";
    EXPECT_GT(colours, 3) << "the screen shows no window";
    EXPECT_GT(nonBlack, image.width() * image.height() / 16 / 10) << "less than a tenth of the screen is drawn";
    image.save(qEnvironmentVariable("PRAXOLITE_SCREENSHOT_OUT", m_home.path() + "/kept.png"));
}

TEST_F(ProgramStartup, ListsTheStudiesOfTheLocalDatabaseAndRunsOnce)
{
    // The default database folder lies beside the user data folder.
    const QString database = m_home.path() + "/.config/Praxolite50-DB/";
    {
        TStudyDatabase studies;
        studies.Open(database);
        const char *const rows[][4] = {{"S1", "Zeller Anna", "19800102", "implant plan"},
                                       {"S2", "Adams Bob", "19700506", "second opinion"},
                                       {"S3", "Smith John", "19900101", "follow-up"}};
        for (const auto &row : rows) {
            TRowValues values;
            AddFieldValue("study_instance_UID", row[0], values);
            AddFieldValue("patient_name", row[1], values);
            AddFieldValue("patient_dob", row[2], values);
            AddFieldValue("study_description", row[3], values);
            studies.AddStudyRow(values);
        }
        studies.Save(database);
        // The first study has a planning project, a picture and a document.
        const QString study = database + "Storage/S1/";
        QDir().mkpath(study + "Projects");
        QDir().mkpath(study + "SavedImages");
        QDir().mkpath(study + "Documents");
        QFile project(study + "Projects/Implant plan.pr");
        project.open(QIODevice::WriteOnly);
        project.write("<DESCRIPTION>Two implants, lower jaw</DESCRIPTION>\n");
        project.close();
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(QColor(200, 180, 150));
        picture.save(study + "SavedImages/screenshot.png");
        QFile(study + "Documents/referral.pdf").open(QIODevice::WriteOnly);
    }
    // A remembered cloud user (no server configured), so no offline warning covers the list:
    // the store and its key are sealed here and placed in the program's user data folder.
    WriteSecureValue("UserName", "tester@example.com");
    WriteSecureValue("Password", "secret");
    const QString ours = GetUserDataFolder();
    const QString theirs = m_home.path() + "/.config/" + QDir(ours).dirName() + "/";
    QDir().mkpath(theirs);
    for (const char *name : {"local_data.set", "local_data.key"})
        ASSERT_TRUE(QFile::copy(ours + name, theirs + name)) << name;
    m_program.start(QStringLiteral(PRAXOLITE_PROGRAM), QStringList());
    ASSERT_TRUE(m_program.waitForStarted(10000));
    QString folder;
    ASSERT_TRUE(praxolite::test::WaitFor(
        [&] {
            folder = UserDataFolderOf(m_home.path());
            return !folder.isEmpty() && ReadText(folder + "logOpen.txt").contains("selected study S1");
        },
        30000))
        << "the first study is never selected";
    QTest::qWait(1500);

    const QImage image = GrabScreen(m_home.path() + "/studies.png");
    ASSERT_FALSE(image.isNull());
    image.save(qEnvironmentVariable("PRAXOLITE_STUDIES_SCREENSHOT_OUT", m_home.path() + "/studies-kept.png"));
    // The studies column is drawn in the colour scheme's list colour (18, 33, 52).
    int listPixels = 0;
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width() / 3; x += 8)
            listPixels += (image.pixel(x, y) & 0xffffff) == 0x122134;
    EXPECT_GT(listPixels, 1000) << "no studies column on the screen";

    // While it runs, nobody else gets the user data folder's lock; once it has died (no
    // clean exit), its lock no longer blocks a start.
    EXPECT_FALSE(AcquireSingleInstanceLock(folder));
    m_program.kill();
    ASSERT_TRUE(m_program.waitForFinished(10000));
    EXPECT_TRUE(QFileInfo::exists(folder + "praxolite.lock")) << "a killed program leaves its lock file";
    EXPECT_TRUE(AcquireSingleInstanceLock(folder));
    ReleaseSingleInstanceLock();
}

TEST_F(ProgramStartup, BatchRequestEndsWithoutEventLoopAndAnEmptyListExportsNothing)
{
    const QString list = m_home.path() + "/files.txt";
    QFile(list).open(QIODevice::WriteOnly);
    const QString cdFolder = m_home.path() + "/cd";
    QDir().mkpath(cdFolder);

    m_program.start(QStringLiteral(PRAXOLITE_PROGRAM), QStringList{"-burntofolder", cdFolder, list});
    ASSERT_TRUE(m_program.waitForFinished(60000)) << "a batch request must not enter the event loop";
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 1) << "no DICOM file listed: nothing exported, and the exit code says so";
    EXPECT_TRUE(QDir(cdFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    const QString folder = UserDataFolderOf(m_home.path());
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(ReadText(folder + "logOpen.txt").contains("Program START"));
}

} // namespace
