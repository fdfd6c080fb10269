// The browser's cloud session as a user meets it: the offline warning of a first start, a
// login through the dialog against the loopback HTTPS server, the remembered login at the
// next start, logout, the cloud's patients in the studies list, downloaded archives, and
// the tab titles and format toggle of the projects page.
#include "browser/TOrvanViewImpl.h"
#include "browser/crypto/SecureStore.h"
#include "browser/window/TOrvanOpenToolbar.h"
#include "browser/database/DatabaseFolder.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/window/TSeriesTable.h"
#include "browser/window/TSeriesTableItem.h"
#include "browser/window/WidgetKit.h"
#include "browser/window/TStudiesTable.h"
#include "browser/window/TStudiesTableItem.h"
#include "browser/window/TProjectTableItem.h"
#include "browser/window/TProjectsTable.h"
#include "cloud/CloudClient.h"
#include "cloud/QOrvanRUZDelegate.h"
#include "cloud/HttpRequest.h"
#include "cloud/widgets/ChatWidgets.h"
#include "cloud/widgets/TLoginStatusWidget.h"
#include "common/CXml.h"
#include "common/ModalDialogRunner.h"
#include "common/Settings.h"
#include "common/UserDataFolder.h"
#include "support/TestSupport.h"

#include "../cloud/LoopbackHttpsServer.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <chrono>
#include <memory>

namespace {

class CloudSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString user = GetUserDataFolder();
        QFile::remove(SecureStorePath());
        QFile::remove(user + "OrvanOpen.ini");
        QSettings options(user + "options.ini", QSettings::IniFormat);
        options.setValue("MainSettings/AskedForResolutionAdjust", 1);
        options.setValue("Cloud/CloudServerName", QString::fromStdString(m_server.baseUrl() + "/api"));
        options.sync();
        ruz::HttpRequest::SetCertificateAuthorityFile(m_server.caFile());
        m_server.server().Post("/api/user/login", [this](const httplib::Request &req, httplib::Response &res) {
            ++m_logins;
            const bool ok = req.get_file_value("username").content == "dr@clinic.example" &&
                            req.get_file_value("password").content == "pw-123" &&
                            req.get_file_value("client_module").content == "desktop";
            res.set_content(ok ? R"({"success":true,"sessionid":"s-9","user":{"name":"Dr","username":"dr",
                                       "additionalData":{"doctorCode":"DC-7"}}})"
                               : R"({"success":false})",
                            "application/json");
        });
    }
    void TearDown() override
    {
        m_window.reset();
        ruz::HttpRequest::SetCertificateAuthorityFile(std::string());
    }
    TOrvanViewImpl &NewWindow()
    {
        m_window.reset();
        m_window = std::make_unique<TOrvanViewImpl>();
        return *m_window;
    }
    TLoginStatusWidget &Status() { return *m_window->toolbar->loginStatus(); }
    // The test user's credentials as a remembered login of the secure store.
    void RememberLogin()
    {
        WriteSecureValue("UserName", "dr@clinic.example");
        WriteSecureValue("Password", "pw-123");
        WriteSecureValue("Server", QString::fromStdString(m_server.baseUrl() + "/api"));
    }
    bool WaitOnline()
    {
        return praxolite::test::WaitFor([&] { return Status().stateText() == "Online"; }, 60000);
    }
    // A started window of the remembered test user, once it is online.
    bool StartOnline()
    {
        RememberLogin();
        NewWindow().finishStartup();
        return WaitOnline();
    }

    LoopbackHttpsServer m_server;
    std::atomic<int> m_logins{0};
    std::unique_ptr<TOrvanViewImpl> m_window;
};

TEST_F(CloudSession, FirstStartWarnsOnceThenLogsInAndTheNextStartLogsInAlone)
{
    QStringList seen;
    ScopedModalResponder answer([&](QDialog &dialog) {
        auto *title = dialog.findChild<QLabel *>("titleLbl");
        seen << dialog.objectName() + ":" + (title ? title->text() : dialog.windowTitle());
        if (dialog.objectName() != "loginform") {
            dialog.accept();
            return;
        }
        // The configured server is shown, not edited; nothing is remembered yet.
        auto *server = dialog.findChild<QLineEdit *>("servernameLineEdit");
        EXPECT_FALSE(server->isEnabled());
        EXPECT_EQ(server->text().toStdString(), m_server.baseUrl() + "/api");
        EXPECT_TRUE(dialog.findChild<QLineEdit *>("usernameLineEdit")->text().isEmpty());
        dialog.findChild<QLineEdit *>("usernameLineEdit")->setText("dr@clinic.example");
        dialog.findChild<QLineEdit *>("passwordLineEdit")->setText("pw-123");
        ClickDialogButton(dialog, "btnLoginLogout");
        // The login result closes the dialog.
        EXPECT_TRUE(praxolite::test::WaitFor([&] { return dialog.result() == QDialog::Accepted; }, 60000));
    });
    TOrvanViewImpl &window = NewWindow();
    EXPECT_EQ(Status().stateText(), "Offline");
    EXPECT_TRUE(window.transferPoll().isActive()) << "the poll runs from the start";
    window.show();
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return seen.size() >= 2; }, 60000));
    EXPECT_TRUE(seen[0].endsWith(":Warning!")) << seen.join(", ").toStdString();
    EXPECT_TRUE(seen[1].startsWith("loginform:"));
    ASSERT_TRUE(WaitOnline());
    EXPECT_EQ(Status().userName(), "dr@clinic.example");
    EXPECT_EQ(window.cloudClient()->SessionId(), "s-9");
    // Remember was off: the user and server are kept, the password is not.
    EXPECT_EQ(ReadSecureValue("UserName"), "dr@clinic.example");
    EXPECT_TRUE(ReadSecureValue("Password").isEmpty());
    EXPECT_EQ(CountRememberedLogins(), 1);

    // Shown again (after the viewer closed): no second warning.
    window.hide();
    window.show();
    QTest::qWait(1500);
    EXPECT_EQ(seen.size(), 2);

    // The next start with the password remembered logs in without any dialog.
    WriteSecureValue("Password", "pw-123");
    seen.clear();
    const int before = m_logins;
    NewWindow().show();
    ASSERT_TRUE(WaitOnline());
    EXPECT_EQ(m_logins, before + 1);
    QTest::qWait(1500);
    EXPECT_TRUE(seen.isEmpty()) << seen.join(", ").toStdString();
}

TEST_F(CloudSession, AWrongPasswordSaysLoginFailedAndLogoutGoesOffline)
{
    WriteSecureValue("UserName", "dr@clinic.example");
    WriteSecureValue("Password", "wrong");
    WriteSecureValue("Server", QString::fromStdString(m_server.baseUrl() + "/api  "));
    NewWindow();
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return Status().stateText() == "Login failed"; }, 60000));
    EXPECT_EQ(m_logins, 1) << "the trimmed server answered";

    m_window->cloudLogin("dr@clinic.example", "pw-123", QString::fromStdString(m_server.baseUrl() + "/api"));
    EXPECT_EQ(Status().stateText(), "Connecting");
    ASSERT_TRUE(WaitOnline());
    m_window->pollTransferStatus();
    EXPECT_TRUE(Status().transfersShown());
    EXPECT_EQ(Status().downloadText(), "Downloading 0 of 0 (0.00 kb/s)");

    // Logging out from the dialog: offline, no transfer lines, no poll.
    ScopedModalResponder answer([&](QDialog &dialog) {
        auto *button = dialog.findChild<QPushButton *>("btnLoginLogout");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), "Logout");
        button->click();
        EXPECT_EQ(button->text(), "Login");
        dialog.reject();
    });
    m_window->showCloudLoginDlg();
    EXPECT_EQ(Status().stateText(), "Offline");
    EXPECT_FALSE(Status().transfersShown());
    EXPECT_FALSE(m_window->transferPoll().isActive());
    EXPECT_FALSE(m_window->hasCloudSession());
}

TEST_F(CloudSession, TabTitlesAreLabelsAndTheFormatToggleIsStored)
{
    WriteSecureValue("UserName", "someone@example.com");
    WriteSecureValue("Password", "x");
    TOrvanViewImpl &window = NewWindow();
    window.resize(1400, 900);
    window.show();
    QTabBar *bar = window.tabWidget()->tabBar();
    for (int i = 0; i < bar->count(); ++i)
        EXPECT_TRUE(bar->tabText(i).isEmpty());
    auto *projects = bar->findChild<QLabel *>("tabTitle0");
    ASSERT_NE(projects, nullptr);
    EXPECT_EQ(window.tabCaption(1), "DICOM Images");
    // Adjustment off: 15 px right of the tab's left edge, 20 px below the top of tab 0.
    EXPECT_EQ(projects->pos(), QPoint(bar->tabRect(0).left() + 15, bar->tabRect(0).top() + 20));
    // A bar too narrow for the last title cuts it to the room left.
    bar->resize(bar->tabRect(5).left() + 40, bar->height());
    window.positionSmallFormatBtn(-1);
    auto *last = bar->findChild<QLabel *>("tabTitle5");
    EXPECT_LE(last->width(), 20);

    // The grid toggle switches to the Projects page and stores the choice; the list back.
    window.tabWidget()->setCurrentIndex(2);
    auto *grid = bar->findChild<QPushButton *>("gridFormatButton");
    auto *list = bar->findChild<QPushButton *>("listFormatButton");
    ASSERT_TRUE(grid && list);
    EXPECT_TRUE(list->isChecked());
    grid->click();
    EXPECT_EQ(window.tabWidget()->currentIndex(), 0);
    EXPECT_EQ(window.openOpenIni()->value("MainSettings/SmallProjectFormat").toInt(), 1);
    list->click();
    EXPECT_EQ(window.openOpenIni()->value("MainSettings/SmallProjectFormat").toInt(), 0);
}

TEST_F(CloudSession, TheCloudListFillsTheStudiesAndOnlySmallPreviewsComeOnTheirOwn)
{
    std::mutex lock;
    QStringList fetched;
    m_server.server().Get("/api/project", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(R"([{"name":"CLOUD-1","changeDate":"2024-02-03T04:05:06Z",
            "patientData":{"firstName":"Eva","lastName":"Long","extra":{"patientID":"P-9"}},
            "files":[{"name":"plan.zip.mobile","type":"mobile","file":{"size":10,"changeDate":"2024-02-03T04:05:06Z"}},
                     {"name":"small.png","type":"image","file":{"size":4124672,"changeDate":"2024-02-03T04:05:06Z"}},
                     {"name":"huge.png","type":"image","file":{"size":5000000000,"changeDate":"2024-02-03T04:05:06Z"}}]}])",
                        "application/json");
    });
    m_server.server().Get("/api/project/file", [&](const httplib::Request &req, httplib::Response &res) {
        {
            std::lock_guard<std::mutex> guard(lock);
            fetched << QString::fromStdString(req.get_param_value("file_name"));
        }
        res.set_header("Last-Modified", "Sat, 03 Feb 2024 04:05:06 GMT");
        res.set_content("bytes", "application/octet-stream");
    });
    RememberLogin();
    TOrvanViewImpl &window = NewWindow();
    ASSERT_TRUE(WaitOnline());
    ASSERT_TRUE(praxolite::test::WaitFor(
        [&] {
            std::lock_guard<std::mutex> guard(lock);
            return fetched.size() >= 2 && window.cloudClient()->GetRunningRequestKinds().empty();
        },
        60000));
    {
        std::lock_guard<std::mutex> guard(lock);
        fetched.sort();
        EXPECT_EQ(fetched, QStringList({"plan.zip.mobile", "small.png"})) << "a 5 GB image is never fetched alone";
    }
    // The cloud switch lists the cloud's patients.
    ASSERT_TRUE(window.toolbar->cloudButton()->isEnabled());
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return !window.studiesTable->cloudStudies().isEmpty(); }, 60000));
    window.toolbar->cloudButton()->click();
    const TStudy listed = window.studiesTable->studyRecord("CLOUD-1");
    EXPECT_EQ(listed.patient_name, "Eva Long");
    EXPECT_EQ(listed.patient_id_num, "P-9");
    EXPECT_EQ(listed.study_datetime, "20240203");
    window.toolbar->cloudButton()->click();
    EXPECT_TRUE(window.studiesTable->studyRecord("CLOUD-1").study_instance_UID.isEmpty());
}

// A ZIP archive of one-byte entries, as the server sends it.
std::string ZipOf(const QString &path, std::initializer_list<const char *> names)
{
    struct archive *writer = archive_write_new();
    archive_write_set_format_zip(writer);
    archive_write_open_filename(writer, QFile::encodeName(path).constData());
    for (const char *name : names) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, name);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_size(entry, 1);
        archive_write_header(writer, entry);
        archive_write_data(writer, "x", 1);
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    QFile zip(path);
    zip.open(QIODevice::ReadOnly);
    return zip.readAll().toStdString();
}

TEST_F(CloudSession, AHostileProjectArchiveWritesNothingOutsideTheStudy)
{
    std::map<std::string, std::string> served;
    served["good.zip"] = ZipOf(QString::fromStdString(m_server.path("good.zip")), {"good.pr", "good.prinfo"});
    served["plan.zip"] = ZipOf(QString::fromStdString(m_server.path("plan.zip")), {"plan.pr", "../../escaped.txt"});
    m_server.server().Get("/api/project/file", [&](const httplib::Request &req, httplib::Response &res) {
        res.set_content(served[req.get_param_value("file_name")], "application/zip");
    });
    RememberLogin();
    TOrvanViewImpl &window = NewWindow();
    ASSERT_TRUE(WaitOnline());
    // The bridge's spy records after the window's queued slot was posted: one pass of the
    // event loop then runs the slot.
    QSignalSpy downloaded(window.cloudBridge(), &QOrvanRUZDelegate::signalGetProjectFileEvent);
    const QString projects = DatabaseFolder() + "/Storage/S7/Projects/";
    TGenericFile file;
    file.study = "S7";
    for (const char *name : {"good.zip", "plan.zip"}) {
        file.name = name;
        window.downloadFilePressed(file, "project");
        ASSERT_TRUE(praxolite::test::WaitFor([&] { return downloaded.count() >= 1; }, 60000)) << name;
        downloaded.clear();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(QFileInfo::exists(projects + "good.pr")) << "a sound archive is unpacked into the study";
    EXPECT_FALSE(QFileInfo::exists(projects + "plan.pr")) << "nothing of a refused archive is unpacked";
    EXPECT_FALSE(QFileInfo::exists(DatabaseFolder() + "/Storage/escaped.txt"));
    EXPECT_FALSE(QFileInfo::exists(DatabaseFolder() + "/escaped.txt"));
    EXPECT_EQ(QDir(DatabaseFolder() + "/Storage/S7").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Projects"})
        << "no private unpacking folder is left";
}


TEST_F(CloudSession, ANewUserRegistersFromTheLoginDialog)
{
    std::mutex lock;
    std::string registered;
    m_server.server().Post("/api/user/register", [&](const httplib::Request &req, httplib::Response &res) {
        {
            std::lock_guard<std::mutex> guard(lock);
            registered = req.get_file_value("email").content;
        }
        res.set_content(R"({"success":true,"sentActivationLink":true})", "application/json");
    });
    WriteSecureValue("UserName", "someone@example.com");
    WriteSecureValue("Password", "x");
    TOrvanViewImpl &window = NewWindow();
    QStringList messages;
    ScopedModalResponder answer([&](QDialog &dialog) {
        if (dialog.objectName() == "loginform") {
            ClickDialogButton(dialog, "btnRegNewUser");
            dialog.reject();
        } else if (dialog.objectName() == "registerdialog") {
            const std::pair<const char *, const char *> fields[] = {
                {"firstNameLineEdit", "Ann"},        {"surnameLineEdit", "Lee"},
                {"emailAddressLineEdit", "ann@clinic.example"}, {"passwordLineEdit", "secret1"},
                {"retypePasswordLineEdit", "secret1"}, {"origanizationCompanyUniversityNameLineEdit", "Clinic"}};
            for (const auto &field : fields)
                dialog.findChild<QLineEdit *>(field.first)->setText(field.second);
            ClickDialogButton(dialog, "btnRegister");
        } else {
            auto *title = dialog.findChild<QLabel *>("titleLbl");
            messages << (title ? title->text() : dialog.windowTitle());
            dialog.accept();
        }
    });
    // The server shown in the dialog is the configured one.
    window.showCloudLoginDlg();
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return !messages.isEmpty(); }, 60000));
    EXPECT_EQ(messages, QStringList{"Success"});
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(registered, "ann@clinic.example");
}

// The study database the window opens. Files seeded before the window exists go here: the
// program's database folder is set only once a window starts.
QString TestDatabaseFolder()
{
    return GetUserDataFolder() + "../Praxolite50-DB/";
}

// A study of the local database with one series of one slice (none without a series id).
void SeedStudy(const QString &studyId, const QString &seriesId)
{
    const QString folder = TestDatabaseFolder();
    TStudyDatabase database;
    database.Open(folder);
    TRowValues study;
    AddFieldValue("study_instance_UID", studyId, study);
    AddFieldValue("patient_name", "Upload Ann", study);
    database.AddStudyRow(study);
    if (seriesId.isEmpty()) {
        database.Save(folder);
        return;
    }
    TRowValues series;
    AddFieldValue("study_instance_UID", studyId, series);
    AddFieldValue("series_instance_UID", seriesId, series);
    AddFieldValue("images_count", "1", series);
    database.AddSeriesRow(series);
    TRowValues image;
    AddFieldValue("study_instance_UID", studyId, image);
    AddFieldValue("series_instance_UID", seriesId, image);
    AddFieldValue("image_filename", "img1.dcm", image);
    AddFieldValue("image_instance_number", "1", image);
    database.AddImageRow(image);
    database.Save(folder);
    QDir().mkpath(folder + "Storage/" + studyId + "/" + seriesId);
    QFile slice(folder + "Storage/" + studyId + "/" + seriesId + "/img1.dcm");
    ASSERT_TRUE(slice.open(QIODevice::WriteOnly));
    slice.write(QByteArray(200000, 's'));
}

TEST_F(CloudSession, ASeriesRowUploadsItsFolderToTheStudysCloudProject)
{
    SeedStudy("S-up", "SER9");
    std::mutex lock;
    QStringList received;
    m_server.server().Post("/api/project", [&](const httplib::Request &req, httplib::Response &res) {
        std::lock_guard<std::mutex> guard(lock);
        received << "project " + QString::fromStdString(req.get_file_value("project_name").content);
        res.set_content(R"({"success":true})", "application/json");
    });
    m_server.server().Post("/api/project/file", [&](const httplib::Request &req, httplib::Response &res) {
        std::lock_guard<std::mutex> guard(lock);
        received << "file " + QString::fromStdString(req.get_file_value("file_name").content) + " " +
                        QString::fromStdString(req.get_file_value("type").content);
        res.set_content(R"({"success":true})", "application/json");
    });
    ASSERT_TRUE(StartOnline());
    TOrvanViewImpl &window = *m_window;
    window.studySelected("S-up");
    TSeriesTableItem *row = window.seriesTable->findSeriesItem("SER9");
    ASSERT_NE(row, nullptr);
    QSignalSpy uploaded(window.cloudBridge(), &QOrvanRUZDelegate::signalAddProjectFileEvent);
    row->button("uploadBtn")->click();
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return uploaded.count() >= 1; }, 60000));
    QCoreApplication::processEvents();
    {
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_EQ(received, QStringList({"project S-up", "file series_SER9.zip document"}));
    }
    EXPECT_TRUE(row->findChild<QLabel *>("labelUploadProgress")->isHidden()) << "a finished upload shows no progress";
    EXPECT_FALSE(row->button("uploadBtn")->isHidden());
}

// Records what the server was asked for by a study job; project creation can be held back.
struct StudyJobServer {
    std::mutex lock;
    QStringList received;                   // "project <name>", "file <name> <type>", "share ..."
    std::map<std::string, std::string> dates; // file name -> local_create_date
    std::atomic<bool> holdCreate{false};
    std::atomic<int> creates{0};
    std::string shareReply = R"({"success":true})";

    void install(httplib::SSLServer &server)
    {
        server.Post("/api/project", [this](const httplib::Request &req, httplib::Response &res) {
            ++creates;
            for (int i = 0; holdCreate && i < 6000; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            add("project " + QString::fromStdString(req.get_file_value("project_name").content));
            res.set_content(R"({"success":true})", "application/json");
        });
        server.Post("/api/project/file", [this](const httplib::Request &req, httplib::Response &res) {
            const std::string name = req.get_file_value("file_name").content;
            {
                std::lock_guard<std::mutex> guard(lock);
                dates[name] = req.get_file_value("local_create_date").content;
            }
            add("file " + QString::fromStdString(name) + " " +
                QString::fromStdString(req.get_file_value("type").content));
            res.set_content(R"({"success":true})", "application/json");
        });
        server.Post("/api/project/file/share", [this](const httplib::Request &req, httplib::Response &res) {
            add("fileshare " + QString::fromStdString(req.get_file_value("file_name").content) + " " +
                QString::fromStdString(req.get_file_value("with_username").content));
            res.set_content(R"({"success":true})", "application/json");
        });
        server.Post("/api/project/share", [this](const httplib::Request &req, httplib::Response &res) {
            add("share " + QString::fromStdString(req.get_file_value("with_username").content) + " " +
                QString::fromStdString(req.get_file_value("message").content));
            std::lock_guard<std::mutex> guard(lock);
            res.set_content(shareReply, "application/json");
        });
    }
    void add(const QString &line)
    {
        std::lock_guard<std::mutex> guard(lock);
        received << line;
    }
    QStringList seen()
    {
        std::lock_guard<std::mutex> guard(lock);
        return received;
    }
};

// Selects the study and gives its row with its buttons made (null when the table lacks it).
TStudiesTableItem *SelectedStudyRow(TOrvanViewImpl &window, const QString &study)
{
    window.studySelected(study);
    TStudiesTableItem *row = window.studiesTable->studyItem(study);
    if (row)
        row->ensureForm();
    return row;
}

void WriteStudyFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST_F(CloudSession, AStudyUploadSendsItsFilesOneAfterAnotherThenItsSeries)
{
    SeedStudy("S-all", "SER9");
    const QString storage = TestDatabaseFolder() + "Storage/S-all/";
    WriteStudyFile(storage + "Documents/report.pdf", "%PDF-1.4");
    WriteStudyFile(storage + "Projects/crown.stl", QByteArray(84, '\0'));
    WriteStudyFile(storage + "Projects/crown.stl..png", "png");
    WriteStudyFile(storage + "Projects/plan.pr", "project");
    StudyJobServer server;
    server.install(m_server.server());
    ASSERT_TRUE(StartOnline());
    TOrvanViewImpl &window = *m_window;
    TStudiesTableItem *row = SelectedStudyRow(window, "S-all");
    ASSERT_NE(row, nullptr);
    row->button("uploadBtn")->click();
    row->button("uploadBtn")->click(); // a second press while the job runs changes nothing
    EXPECT_FALSE(row->button("cancelBtn")->isHidden()) << "the row shows the transfer";
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return window.cloudBridge()->jobsByStudy.isEmpty(); }, 120000));
    const QStringList seen = server.seen();
    // The job's own requests arrive strictly in order; the project's archive follows its
    // own project creation, the preview travels beside its mesh.
    QStringList tracked;
    for (const QString &line : seen)
        if (!line.contains(".thumb") && !line.contains(".mobile"))
            tracked << line;
    EXPECT_EQ(tracked, QStringList({"project S-all", "file report.pdf document", "file crown.stl stl", "project S-all",
                                    "file plan.zip project", "file series_SER9.zip document"}))
        << seen.join(", ").toStdString();
    EXPECT_TRUE(seen.contains("file crown.stl.thumb thumb"));
    {
        std::lock_guard<std::mutex> guard(server.lock);
        EXPECT_FALSE(server.dates["crown.stl"].empty());
        EXPECT_EQ(server.dates["crown.stl.thumb"], server.dates["crown.stl"]) << "both carry the mesh's time";
        EXPECT_TRUE(server.dates["series_SER9.zip"].empty());
    }
    EXPECT_TRUE(window.cloudBridge()->jobsByRequest.isEmpty()) << "an ended job leaves no request behind";
    EXPECT_TRUE(row->button("cancelBtn")->isHidden());
    EXPECT_FALSE(row->uploadTextShown);
    EXPECT_TRUE(QDir::temp().entryList({"series_SER9_*.zip"}).isEmpty()) << "the temporary archive is removed";
}

TEST_F(CloudSession, CancellingAStudyUploadEndsItWithoutSendingItsFiles)
{
    SeedStudy("S-cancel", "SER1");
    WriteStudyFile(TestDatabaseFolder() + "Storage/S-cancel/Documents/report.pdf", "%PDF-1.4");
    StudyJobServer server;
    server.install(m_server.server());
    server.holdCreate = true;
    ASSERT_TRUE(StartOnline());
    TOrvanViewImpl &window = *m_window;
    TStudiesTableItem *row = SelectedStudyRow(window, "S-cancel");
    ASSERT_NE(row, nullptr);
    row->button("uploadBtn")->click();
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return server.creates >= 1; }, 60000));
    row->button("cancelBtn")->click();
    EXPECT_TRUE(row->button("cancelBtn")->isHidden());
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return window.cloudBridge()->jobsByStudy.isEmpty(); }, 60000));
    server.holdCreate = false;
    QTest::qWait(300);
    for (const QString &line : server.seen())
        EXPECT_FALSE(line.startsWith("file")) << line.toStdString();
    EXPECT_TRUE(window.cloudBridge()->jobsByRequest.isEmpty());
}

TEST_F(CloudSession, SharingAStudyReportsTheServersAnswer)
{
    SeedStudy("S-share", "SER2");
    StudyJobServer server;
    server.install(m_server.server());
    ASSERT_TRUE(StartOnline());
    TOrvanViewImpl &window = *m_window;
    TStudiesTableItem *row = SelectedStudyRow(window, "S-share");
    ASSERT_NE(row, nullptr);
    const std::pair<const char *, const char *> cases[] = {
        {R"({"success":false,"message":"cant-share-with-self"})", "Share failed:Can't share patient with yourself"},
        {R"({"success":true})", "Share successful:Patient share succesful"}};
    for (const auto &c : cases) {
        {
            std::lock_guard<std::mutex> guard(server.lock);
            server.shareReply = c.first;
            server.received.clear();
        }
        QStringList messages;
        ScopedModalResponder answer([&](QDialog &dialog) {
            if (dialog.objectName() == "projectsharedialog") {
                // A study goes to another user only.
                EXPECT_FALSE(dialog.findChild<QPushButton *>("btnShareProd")->isEnabled());
                EXPECT_TRUE(dialog.findChild<QPushButton *>("btnShareUser")->isChecked());
                dialog.findChild<QLineEdit *>("lineeditEmail")->setText("colleague@clinic.example");
                dialog.findChild<QPlainTextEdit *>("textEditMessage")->setPlainText("Please look");
                ClickDialogButton(dialog, "btnOk");
                return;
            }
            auto *title = dialog.findChild<QLabel *>("titleLbl");
            auto *text = dialog.findChild<QLabel *>("errorLbl");
            messages << (title ? title->text() : dialog.windowTitle()) + ":" + (text ? text->text() : QString());
            dialog.accept();
        });
        row->button("sharePatientBtn")->click();
        ASSERT_TRUE(praxolite::test::WaitFor([&] { return !messages.isEmpty(); }, 60000)) << c.second;
        EXPECT_EQ(messages, QStringList{c.second});
        EXPECT_EQ(server.seen(), QStringList({"project S-share", "share colleague@clinic.example Please look"}))
            << "no changed files: the project creation and the share only";
        EXPECT_TRUE(window.cloudBridge()->jobsByStudy.isEmpty());
    }
}

TEST_F(CloudSession, ArchivingAndFetchingAgainWorkOnlyForCloudPatients)
{
    std::atomic<int> archived{0};
    m_server.server().Get("/api/project", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(R"([{"name":"CLOUD-1","changeDate":"2024-02-03T04:05:06Z",
            "patientData":{"firstName":"Eva","lastName":"Long"},"files":[]}])",
                        "application/json");
    });
    m_server.server().Post("/api/project/archive", [&](const httplib::Request &req, httplib::Response &res) {
        if (req.get_file_value("project_name").content == "CLOUD-1")
            ++archived;
        res.set_content(R"({"success":true})", "application/json");
    });
    ASSERT_TRUE(StartOnline());
    TOrvanViewImpl &window = *m_window;
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return !window.studiesTable->cloudStudies().isEmpty(); }, 60000));
    QStringList messages;
    ScopedModalResponder answer([&](QDialog &dialog) {
        auto *text = dialog.findChild<QLabel *>("errorLbl");
        messages << (text ? text->text() : dialog.windowTitle());
        dialog.accept();
    });
    window.patientArchivePressed("CLOUD-1");
    EXPECT_EQ(messages, QStringList{"This action is only available for cloud patients"});
    window.downloadStdPressed("NOT-THERE");
    EXPECT_EQ(messages.last(), "Unable to download patient");

    window.toolbar->cloudButton()->click();
    TStudiesTableItem *row = window.studiesTable->studyItem("CLOUD-1");
    ASSERT_NE(row, nullptr);
    row->ensureForm();
    QAction *archive = nullptr;
    for (QAction *action : row->toolsMenu()->actions())
        if (action->data().toString() == "archive")
            archive = action;
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(archive->isEnabled());
    messages.clear();
    archive->trigger();
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return !messages.isEmpty(); }, 60000));
    EXPECT_EQ(messages, QStringList{"Archive successful"});
    EXPECT_EQ(archived, 1);

    // A patient removed from this workstation is listed again.
    window.cloudClient()->SetLocalIntParam("CLOUD-1", "deleted", 1);
    window.downloadStdPressed("CLOUD-1");
    EXPECT_EQ(window.cloudClient()->GetLocalIntParam("CLOUD-1", "deleted"), 0);
    EXPECT_TRUE(window.cloudBridge()->projectList.empty()) << "the next list counts every project as new";
}

TEST_F(CloudSession, TheStudysChatIsShownCountedPostedAndPolled)
{
    SeedStudy("S-chat", QString()); // no series: nothing to preview
    std::mutex lock;
    int chatGets = 0, listGets = 0;
    QStringList posted;
    m_server.server().Get("/api/project", [&](const httplib::Request &, httplib::Response &res) {
        {
            std::lock_guard<std::mutex> guard(lock);
            ++listGets;
        }
        res.set_content(R"([{"name":"S-chat","changeDate":"2024-02-03T04:05:06Z",
            "patientData":{"firstName":"Eva","lastName":"Long"},"files":[]}])",
                        "application/json");
    });
    m_server.server().Get("/api/project/chat", [&](const httplib::Request &, httplib::Response &res) {
        std::lock_guard<std::mutex> guard(lock);
        ++chatGets;
        std::string list = R"([{"id":3,"fromUser":"nurse","text":"three","date":"2024-03-04T10:20:30Z"},
            {"id":5,"fromUser":"nurse","text":"five","date":"2024-03-04T10:21:30Z","type":"1"},
            {"id":4,"fromUser":"nurse","text":"four","date":"2024-03-04T10:22:30Z"})";
        for (const QString &text : posted)
            list += R"(,{"id":9,"mine":true,"fromUser":"dr","text":")" + text.toStdString() +
                    R"(","date":"2024-03-04T10:30:00Z"})";
        res.set_content(list + "]", "application/json");
    });
    m_server.server().Post("/api/project/chat", [&](const httplib::Request &req, httplib::Response &res) {
        std::lock_guard<std::mutex> guard(lock);
        posted << QString::fromStdString(req.get_file_value("text").content);
        res.set_content(R"({"success":true})", "application/json");
    });
    RememberLogin();
    // Showing the window previews the first listed study; the slices other tests seeded are
    // not readable images, which the viewer says. Nothing else may ask.
    QStringList said;
    ScopedModalResponder answer([&](QDialog &dialog) {
        auto *text = dialog.findChild<QLabel *>("errorLbl");
        said << (text ? text->text() : dialog.metaObject()->className());
        dialog.accept();
    });
    TOrvanViewImpl &window = NewWindow();
    qint64 now = 100; // the injected poll clock, in ms
    window.chatPollClock = [&] { return now; };
    window.finishStartup();
    ASSERT_TRUE(WaitOnline());
    window.show(); // the poll runs only while the window is shown
    // The messages take their patient's name from the project list.
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return !window.cloudClient()->GetProjectList().empty(); }, 60000));
    window.toolbar->cloudButton()->click();
    window.studySelected("S-chat");
    TChatNotificationWidget *chat = window.findChild<TChatNotificationWidget *>();
    ASSERT_NE(chat, nullptr);
    // Ids 3, 5, 4: 4 is not above the highest shown (5) and stays out.
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return chat->messageCount() == 2; }, 60000));
    EXPECT_EQ(chat->messageWidgets()[0]->view().text, "three");
    EXPECT_EQ(chat->messageWidgets()[0]->view().projectTitle, "Eva Long");
    EXPECT_EQ(chat->messageWidgets()[1]->view().isNotification, 1);
    EXPECT_EQ(window.tabCaption(5), "Notifications(2)") << "nothing seen yet";
    window.tabWidget()->setCurrentIndex(5);
    window.manageSeenNotifications();
    EXPECT_EQ(window.tabCaption(5), "Notifications");
    EXPECT_EQ(window.cloudClient()->GetLocalIntParam("S-chat", "read_chat_count"), 2);

    // Posting fetches the thread again; only the new message is added.
    chat->findChild<QLineEdit *>("lineEdit")->setText("see you");
    Q_EMIT chat->findChild<QLineEdit *>("lineEdit")->returnPressed();
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return chat->messageCount() == 3; }, 60000));
    EXPECT_TRUE(chat->messageWidgets()[2]->view().mine);

    // The poll: at most one request of a kind outstanding, the chat every 5 s, the list every 12 s.
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return window.cloudClient()->GetRunningRequestKinds().empty(); }, 60000));
    const auto counts = [&] {
        std::lock_guard<std::mutex> guard(lock);
        return std::make_pair(chatGets, listGets);
    };
    const auto settle = [&] {
        praxolite::test::WaitFor([&] { return window.cloudClient()->GetRunningRequestKinds().empty(); }, 60000);
        QCoreApplication::processEvents();
    };
    window.updateChatTimer(); // both were due at the first tick in session (100 ms)
    settle();
    const auto before = counts();
    const std::pair<qint64, std::pair<int, int>> ticks[] = {
        {5099, {0, 0}},  // the chat is 1 ms short of its 5 s
        {5100, {1, 0}},  // the chat now
        {12099, {2, 0}}, // the list is 1 ms short of its 12 s; the chat is due again
        {12100, {2, 1}}, // the list now
    };
    for (const auto &tick : ticks) {
        now = tick.first;
        window.updateChatTimer();
        settle();
        const auto seen = counts();
        EXPECT_EQ(seen.first - before.first, tick.second.first) << "chat at " << tick.first;
        EXPECT_EQ(seen.second - before.second, tick.second.second) << "list at " << tick.first;
    }
    // A tick while the chat request is still out sends none, however late.
    now = 100000;
    window.updateChatTimer();
    window.updateChatTimer();
    settle();
    EXPECT_EQ(counts().first - before.first, 3);
    for (const QString &text : said)
        EXPECT_TRUE(text.startsWith("Could not read")) << text.toStdString();
}

TEST_F(CloudSession, RemoteFilesPairWithPreviewsByTheirFirstNamePartAndShowTheirState)
{
    m_server.server().Get("/api/project", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(R"([{"name":"CLOUD-2","changeDate":"2024-02-03T04:05:06Z","patientData":{"firstName":"Eva"},
            "files":[{"name":"crown.v2.stl","type":"stl","file":{"size":10,"changeDate":"2024-02-03T04:05:06Z"},
                      "uploadedBy":{"name":"Dr","username":"dr"}},
                     {"name":"bridge.stl","type":"stl","file":{"size":10,"changeDate":"2024-02-03T04:05:06Z"}},
                     {"name":"crown.stl.thumb","type":"thumb","file":{"size":10,"changeDate":"2024-02-03T04:05:06Z"}},
                     {"name":"report.pdf","type":"document","file":{"size":10,"changeDate":"2024-02-03T04:05:06Z"}}]}])",
                        "application/json");
    });
    m_server.server().Get("/api/project/file", [](const httplib::Request &, httplib::Response &res) {
        res.set_header("Last-Modified", "Sat, 03 Feb 2024 04:05:06 GMT");
        res.set_content("bytes", "application/octet-stream");
    });
    RememberLogin();
    TOrvanViewImpl &window = NewWindow();
    ASSERT_TRUE(WaitOnline());
    ASSERT_TRUE(praxolite::test::WaitFor(
        [&] {
            return window.cloudClient()->IsProjectFileCached("CLOUD-2", "crown.stl.thumb") &&
                   window.cloudClient()->GetRunningRequestKinds().empty();
        },
        60000));
    QCoreApplication::processEvents();
    // "crown.v2.stl" pairs with "crown.stl.thumb" (both "crown"); "bridge.stl" has no preview.
    const std::vector<TGenericFile> meshes = window.getRemoteFilesWithThumbsForType("CLOUD-2", "stl", "thumb");
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].name, "crown.v2.stl");
    EXPECT_TRUE(meshes[0].remote);
    EXPECT_FALSE(meshes[0].previewPath.isEmpty()) << "the preview came on its own and is cached";
    EXPECT_TRUE(meshes[0].remoteInfo.onCloud);
    EXPECT_TRUE(meshes[0].remoteInfo.uploadedByMe) << "uploaded by the logged-in user";
    EXPECT_FALSE(meshes[0].remoteInfo.downloaded) << "the mesh itself was never fetched";
    const std::vector<TGenericFile> documents = window.getRemoteFilesType("CLOUD-2", "document");
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].name, "report.pdf");
    EXPECT_EQ(RemoteFileStatusText(documents[0].remoteInfo), "Waiting for download");
    // A local file the cloud lacks is ready to upload; one the cloud has unchanged is not.
    const TRemoteFileInfo absent = window.getRemoteInfo("CLOUD-2", "other.pdf", "");
    EXPECT_FALSE(absent.onCloud);
    EXPECT_TRUE(absent.mine);
    // Removed from this workstation: nothing listed though the cloud still has it.
    window.cloudClient()->SetLocalIntParam("CLOUD-2", "deleted", 1);
    EXPECT_TRUE(window.getRemoteFilesType("CLOUD-2", "document").empty());
    EXPECT_TRUE(window.getRemoteFilesWithThumbsForType("CLOUD-2", "stl", "thumb").empty());
}

TEST_F(CloudSession, TheNotificationsButtonGathersEveryProjectsNotifications)
{
    m_server.server().Get("/api/project", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(R"([{"name":"N-1","changeDate":"2024-02-03T04:05:06Z","patientData":{"firstName":"Eva","lastName":"Long"},"files":[]},
            {"name":"N-2","changeDate":"2024-02-03T04:05:06Z","patientData":{"lastName":"Roe"},"files":[]}])",
                        "application/json");
    });
    m_server.server().Get("/api/project/chat", [](const httplib::Request &req, httplib::Response &res) {
        const bool first = req.get_param_value("project_name") == "N-1";
        res.set_content(first ? R"([{"id":1,"fromUser":"ops","text":"shared with you","type":"1","date":"2024-03-04T10:00:00Z"},
                                    {"id":2,"fromUser":"nurse","text":"a chat","date":"2024-03-04T11:00:00Z"}])"
                              : R"([{"id":7,"fromUser":"ops","text":"archived","type":"1","date":"2024-03-03T09:00:00Z"}])",
                        "application/json");
    });
    RememberLogin();
    TOrvanViewImpl &window = NewWindow();
    EXPECT_FALSE(window.toolbar->notificationsButton()->isEnabled()) << "offline: nothing to gather";
    ASSERT_TRUE(WaitOnline());
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return window.cloudClient()->GetProjectList().size() == 2; }, 60000));
    ASSERT_TRUE(window.toolbar->notificationsButton()->isEnabled());
    QStringList shown;
    ScopedModalResponder answer([&](QDialog &dialog) {
        praxolite::test::AllowModalDialogs allow; // shown while its answers come in
        auto *all = qobject_cast<TAllNotificationDialog *>(&dialog);
        ASSERT_NE(all, nullptr);
        ASSERT_TRUE(praxolite::test::WaitFor([&] { return !all->chatWidget()->isHidden(); }, 60000));
        for (TChatMessageNotificationWidget *bubble : all->chatWidget()->messageWidgets())
            shown << bubble->view().projectTitle + ": " + bubble->view().text;
        dialog.reject();
    });
    window.toolbar->notificationsButton()->click();
    EXPECT_EQ(shown, QStringList({"Roe: archived", "Eva Long: shared with you"})) << "in date order, chats left out";
}

TEST(CloudAddresses, OnlyHttpsOnTheServiceHostOpens)
{
    const std::string server = "https://cloud.example.org/api/";
    const std::pair<const char *, bool> cases[] = {{"https://cloud.example.org/rx/12", true},
                                                   {"https://CLOUD.example.org/rx", true},
                                                   {"http://cloud.example.org/rx", false},
                                                   {"https://cloud.example.org.evil.example/rx", false},
                                                   {"file:///etc/passwd", false},
                                                   {"", false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsServiceAddress(QUrl(c.first), server), c.second) << c.first;
    EXPECT_FALSE(IsServiceAddress(QUrl("https://cloud.example.org/rx"), ""));
}

TEST_F(CloudSession, AProjectRowUploadsItsArchiveShowsTheOutcomeAndSharesItsThreeFiles)
{
    SeedStudy("S-pr", "");
    const QString projects = TestDatabaseFolder() + "Storage/S-pr/Projects/";
    WriteStudyFile(projects + "plan.pr", "project");
    WriteStudyFile(projects + "plan.mobile", "mobile");
    StudyJobServer server;
    server.install(m_server.server());
    ASSERT_TRUE(StartOnline());
    TOrvanViewImpl &window = *m_window;
    EXPECT_EQ(ReadStringSetting("Custom", "DOCTOR_CODE", QString()), "DC-7") << "the login keeps the doctor code";
    window.studySelected("S-pr");
    TProjectTableItem *row = window.projectsTable->findProjectRow("plan");
    ASSERT_NE(row, nullptr);
    row->button("uploadBtn")->click();
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return row->statusText() == "Uploaded"; }, 60000)) << row->statusText().toStdString();
    EXPECT_EQ(row->progressBar()->value(), 100);
    EXPECT_FALSE(row->project().uploading);
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return server.seen().contains("file plan.zip.mobile mobile"); }, 60000));
    QStringList seen = server.seen();
    EXPECT_EQ(seen.mid(0, 2), QStringList({"project S-pr", "file plan.zip project"})) << seen.join(", ").toStdString();

    {
        std::lock_guard<std::mutex> guard(server.lock);
        server.received.clear();
    }
    QStringList messages;
    ScopedModalResponder answer([&](QDialog &dialog) {
        if (dialog.objectName() == "projectsharedialog") {
            // No production centre is configured: only another user can be chosen.
            EXPECT_FALSE(dialog.findChild<QPushButton *>("btnShareProd")->isEnabled());
            dialog.findChild<QLineEdit *>("lineeditEmail")->setText("colleague@clinic.example");
            dialog.findChild<QPlainTextEdit *>("textEditMessage")->setPlainText("Please look");
            ClickDialogButton(dialog, "btnOk");
            return;
        }
        auto *title = dialog.findChild<QLabel *>("titleLbl");
        messages << (title ? title->text() : dialog.windowTitle());
        dialog.accept();
    });
    row = window.projectsTable->findProjectRow("plan");
    ASSERT_NE(row, nullptr);
    row->button("shareBtn")->click();
    // The row first tells that the shared project will not hold the local changes.
    // The two side files' shares are not waited for by the window: the test waits for them.
    ASSERT_TRUE(praxolite::test::WaitFor(
        [&] { return messages.contains("Share successful") && server.seen().size() >= 3; }, 60000))
        << messages.join(", ").toStdString();
    seen = server.seen();
    seen.sort(); // the side files' shares run beside each other
    EXPECT_EQ(seen, QStringList({"fileshare plan.zip colleague@clinic.example",
                                           "fileshare plan.zip.minxml colleague@clinic.example",
                                           "fileshare plan.zip.mobile colleague@clinic.example"}))
        << seen.join(", ").toStdString();
    EXPECT_EQ(messages, QStringList({"Information", "Share successful"}));
}

TEST_F(CloudSession, AProjectDownloadAsksForItsDescriptorFirstAndUnpacksTheArchiveEvenWithoutIt)
{
    SeedStudy("S-dl", "");
    std::mutex lock;
    QStringList fetched;
    const std::string archive = ZipOf(QString::fromStdString(m_server.path("plan.zip")), {"plan.pr"});
    m_server.server().Get("/api/project", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(R"([{"name":"S-dl","changeDate":"2024-02-03T04:05:06Z","patientData":{"firstName":"Ann"},
            "files":[{"name":"plan.zip","type":"project","editable":true,
                      "file":{"size":10,"changeDate":"2024-02-03T04:05:06Z"}},
                     {"name":"plan.zip.minxml","type":"minxml","file":{"size":10,"changeDate":"2024-02-03T04:05:06Z"}}]}])",
                        "application/json");
    });
    m_server.server().Get("/api/project/file", [&](const httplib::Request &req, httplib::Response &res) {
        const std::string name = req.get_param_value("file_name");
        {
            std::lock_guard<std::mutex> guard(lock);
            fetched << QString::fromStdString(name);
        }
        if (name != "plan.zip") {
            res.status = 404; // the descriptor is missing: the archive still comes
            return;
        }
        res.set_header("Last-Modified", "Sat, 03 Feb 2024 04:05:06 GMT");
        res.set_content(archive, "application/zip");
    });
    ASSERT_TRUE(StartOnline());
    TOrvanViewImpl &window = *m_window;
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return !window.cloudClient()->GetProjectList().empty(); }, 60000));
    window.studySelected("S-dl");
    window.projectPressed("plan", TestDatabaseFolder() + "Storage/S-dl/Projects", DownloadProject);
    const QString unpacked = TestDatabaseFolder() + "Storage/S-dl/Projects/plan.pr";
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return QFileInfo::exists(unpacked); }, 60000));
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(fetched, QStringList({"plan.zip.minxml", "plan.zip"}));
}

TEST_F(CloudSession, TheSupportButtonShowsOnlyForAnHttpsOrMailLink)
{
    const std::pair<const char *, bool> cases[] = {{"", false},
                                                   {"https://help.example.com/desk", true},
                                                   {"mailto:help@example.com", true},
                                                   {"http://help.example.com/", false},
                                                   {"file:///etc/passwd", false},
                                                   {"javascript:alert(1)", false}};
    RememberLogin();
    for (const auto &c : cases) {
        {
            QSettings options(GetUserDataFolder() + "options.ini", QSettings::IniFormat);
            options.setValue("Custom/OnlineSupportLink", c.first);
        }
        EXPECT_EQ(OnlineSupportLink().isValid(), c.second) << c.first;
        TOrvanViewImpl &window = NewWindow();
        EXPECT_EQ(!window.toolbar->supportButton()->isHidden(), c.second) << c.first;
    }
}

TEST_F(CloudSession, SharingWithAThirdPartyUploadsAMarkedCloneInAStudyOfItsOwnAndSharesIt)
{
    SeedStudy("S-src", "");
    const QString projects = TestDatabaseFolder() + "Storage/S-src/Projects/";
    QDir().mkpath(projects);
    {
        CXml document;
        document.SetString("DESCRIPTION", QString("plan"));
        ASSERT_EQ(document.SaveToFile(projects + "plan.pr"), 1);
    }
    WriteStudyFile(projects + "plan.stlinfo", "side");
    StudyJobServer server;
    server.install(m_server.server());
    ASSERT_TRUE(StartOnline());
    TOrvanViewImpl &window = *m_window;
    window.studySelected("S-src");
    int waited = 0;
    QStringList messages;
    ScopedModalResponder answer([&](QDialog &dialog) {
        auto *label = dialog.findChild<QLabel *>("label");
        if (label && label->text() == "Uploading cloned project") {
            ++waited;
            praxolite::test::WaitFor([&] { return !dialog.isVisible(); }, 60000);
            return;
        }
        auto *text = dialog.findChild<QLabel *>("errorLbl");
        messages << (text ? text->text() : dialog.windowTitle());
        dialog.accept();
    });
    window.projectPressed("plan.pr", "third@clinic.example", ShareProjectWithThirdParty);
    EXPECT_EQ(waited, 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(", ").toStdString();

    QList<TStudy> studies;
    window.studyDatabase()->GetStudies("*", studies, false);
    TStudy clone;
    for (const TStudy &study : studies)
        if (study.study_instance_UID != "S-src")
            clone = study;
    ASSERT_FALSE(clone.study_instance_UID.isEmpty());
    EXPECT_EQ(clone.patient_name, "Upload Ann [for third@clinic.example]");
    EXPECT_EQ(clone.is_cloned, "true");
    EXPECT_FALSE(clone.study_instance_UID.contains('/'));
    const QString copied = TestDatabaseFolder() + "Storage/" + clone.study_instance_UID + "/Projects/";
    EXPECT_TRUE(QFileInfo::exists(copied + "plan.stlinfo"));
    CXml document;
    ASSERT_EQ(document.LoadFromFile(copied + "plan.pr"), 0);
    int cloned = 0;
    EXPECT_EQ(document.GetInt("CLONED", cloned), 0);
    EXPECT_EQ(cloned, 1);
    CXml source;
    ASSERT_EQ(source.LoadFromFile(projects + "plan.pr"), 0);
    EXPECT_FALSE(source.TagExists("CLONED")) << "the source project stays as it was";

    ASSERT_TRUE(praxolite::test::WaitFor([&] { return server.seen().filter("fileshare").size() >= 3; }, 60000));
    QStringList seen = server.seen();
    EXPECT_EQ(seen.mid(0, 2), QStringList({"project " + clone.study_instance_UID, "file plan.zip project"}))
        << seen.join(", ").toStdString();
    QStringList shares = seen.filter("fileshare");
    shares.sort();
    EXPECT_EQ(shares, QStringList({"fileshare plan.zip third@clinic.example",
                                   "fileshare plan.zip.minxml third@clinic.example",
                                   "fileshare plan.zip.mobile third@clinic.example"}));
}

} // namespace
