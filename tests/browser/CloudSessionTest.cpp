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
#include "cloud/CloudClient.h"
#include "cloud/QOrvanRUZDelegate.h"
#include "cloud/HttpRequest.h"
#include "cloud/widgets/TLoginStatusWidget.h"
#include "common/ModalDialogRunner.h"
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
            res.set_content(ok ? R"({"success":true,"sessionid":"s-9","user":{"name":"Dr","username":"dr"}})"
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
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return Status().stateText() == "Online"; }, 60000));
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
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return Status().stateText() == "Online"; }, 60000));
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
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return Status().stateText() == "Online"; }, 60000));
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
    WriteSecureValue("UserName", "dr@clinic.example");
    WriteSecureValue("Password", "pw-123");
    WriteSecureValue("Server", QString::fromStdString(m_server.baseUrl() + "/api"));
    TOrvanViewImpl &window = NewWindow();
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return Status().stateText() == "Online"; }, 60000));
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
    WriteSecureValue("UserName", "dr@clinic.example");
    WriteSecureValue("Password", "pw-123");
    WriteSecureValue("Server", QString::fromStdString(m_server.baseUrl() + "/api"));
    TOrvanViewImpl &window = NewWindow();
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return Status().stateText() == "Online"; }, 60000));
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

TEST_F(CloudSession, ASeriesRowUploadsItsFolderToTheStudysCloudProject)
{
    const QString folder = GetUserDataFolder() + "../Praxolite50-DB/";
    {
        TStudyDatabase database;
        database.Open(folder);
        TRowValues study;
        AddFieldValue("study_instance_UID", "S-up", study);
        AddFieldValue("patient_name", "Upload Ann", study);
        database.AddStudyRow(study);
        TRowValues series;
        AddFieldValue("study_instance_UID", "S-up", series);
        AddFieldValue("series_instance_UID", "SER9", series);
        AddFieldValue("images_count", "1", series);
        database.AddSeriesRow(series);
        TRowValues image;
        AddFieldValue("study_instance_UID", "S-up", image);
        AddFieldValue("series_instance_UID", "SER9", image);
        AddFieldValue("image_filename", "img1.dcm", image);
        AddFieldValue("image_instance_number", "1", image);
        database.AddImageRow(image);
        database.Save(folder);
        QDir().mkpath(folder + "Storage/S-up/SER9");
        QFile slice(folder + "Storage/S-up/SER9/img1.dcm");
        ASSERT_TRUE(slice.open(QIODevice::WriteOnly));
        slice.write(QByteArray(200000, 's'));
    }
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
    WriteSecureValue("UserName", "dr@clinic.example");
    WriteSecureValue("Password", "pw-123");
    WriteSecureValue("Server", QString::fromStdString(m_server.baseUrl() + "/api"));
    TOrvanViewImpl &window = NewWindow();
    window.finishStartup();
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return Status().stateText() == "Online"; }, 60000));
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

} // namespace
