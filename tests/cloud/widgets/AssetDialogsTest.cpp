// The asset dialogs against the loopback HTTPS server: the guide files brought up to date
// (failed downloads tried again after a pause, given up after five), and the STL libraries
// a project needs.
#include "cloud/widgets/AssetDialogs.h"
#include "cloud/widgets/ProjectSTLLibraries.h"
#include "cloud/CloudClient.h"
#include "cloud/HttpRequest.h"
#include "common/CXml.h"
#include "common/ModalDialogRunner.h"
#include "support/TestSupport.h"

#include "../LoopbackHttpsServer.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <mutex>

namespace {

class AssetDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ruz::HttpRequest::SetCertificateAuthorityFile(m_server.caFile());
        m_server.server().Post("/api/user/login", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(R"({"success":true,"sessionid":"s-1","user":{"name":"Dr","username":"dr"}})",
                            "application/json");
        });
        m_server.server().Get("/api/asset/list", [this](const httplib::Request &req, httplib::Response &res) {
            const std::string pool = req.get_param_value("pool");
            std::string list = "[";
            for (const char *name : pool == "stl" ? std::vector<const char *>{"Pins", "Vonlark", "Acme"}
                                                  : std::vector<const char *>{"models.imp", "models.pin"})
                list += std::string(list.size() > 1 ? "," : "") + R"({"name":")" + name + R"(","pool":")" + pool +
                        R"(","file":{"changeDate":"2023-05-02T10:07:09Z"}})";
            res.set_content(list + "]", "application/json");
        });
        m_server.server().Get("/api/asset", [this](const httplib::Request &req, httplib::Response &res) {
            const std::string name = req.get_param_value("name");
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_hits[name];
            if (m_hits[name] <= m_failFirst[name]) {
                res.status = 500;
                return;
            }
            res.set_header("Last-Modified", "Tue, 02 May 2023 10:07:09 GMT");
            res.set_content("content of " + name, "application/octet-stream");
        });
        m_client.OpenAssetCache(m_dir.filePath("asset_cache").toStdString());
        auto done = std::make_shared<std::promise<bool>>();
        m_client.SendRequest(m_client.OpenSession("dr@x", "pw", m_server.baseUrl() + "/api"),
                             [done](const ruz::ClientEvent &event) { done->set_value(event.success); });
        ASSERT_TRUE(done->get_future().get());
    }
    void TearDown() override { ruz::HttpRequest::SetCertificateAuthorityFile(std::string()); }

    int hits(const std::string &name)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_hits[name];
    }
    // Waits for self-closing dialogs as a user would; answers message boxes with OK.
    ModalResponder waitingUser(QStringList &messages)
    {
        return [&messages](QDialog &dialog) {
            if (auto *text = dialog.findChild<QLabel *>("errorLbl")) {
                messages << text->text();
                dialog.accept();
                return;
            }
            praxolite::test::WaitFor([&] { return !dialog.isVisible(); }, 120000);
        };
    }

    QTemporaryDir m_dir;
    LoopbackHttpsServer m_server;
    ruz::Client m_client;
    std::mutex m_lock;
    std::map<std::string, int> m_hits;
    std::map<std::string, int> m_failFirst;
};

TEST_F(AssetDialogs, GuideFilesAreFetchedAgainAfterFailuresAndInstalledThenLeftAlone)
{
    m_failFirst["models.imp"] = 2;
    QFile old(m_dir.filePath("models.pin"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QStringList messages;
    ScopedModalResponder answer(waitingUser(messages));
    {
        TProjectGuideAssetDownloaderDialog dialog(&m_client);
        dialog.settingsFolder = m_dir.path();
        dialog.retryDelayMs = 10;
        EXPECT_FALSE(dialog.updateGuideFiles()) << "every file arrived";
        EXPECT_EQ(dialog.jobState().names, (std::vector<std::string>{"models.imp", "models.pin"}))
            << "sleeves are not in the pool's list";
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(", ").toStdString();
    EXPECT_EQ(hits("models.imp"), 3) << "two failures, then the download";
    for (const char *name : {"models.imp", "models.pin"}) {
        QFile installed(m_dir.filePath(name));
        ASSERT_TRUE(installed.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(installed.readAll().toStdString(), std::string("content of ") + name);
    }
    // Everything current now: nothing is fetched and no dialog is shown.
    TProjectGuideAssetDownloaderDialog again(&m_client);
    again.settingsFolder = m_dir.path();
    EXPECT_FALSE(again.updateGuideFiles());
    EXPECT_TRUE(again.jobState().names.empty());
    EXPECT_EQ(hits("models.imp"), 3);
}

TEST_F(AssetDialogs, AnAssetThatKeepsFailingIsGivenUpAfterFiveAttempts)
{
    m_failFirst["models.imp"] = 1000;
    QStringList messages;
    ScopedModalResponder answer(waitingUser(messages));
    TProjectGuideAssetDownloaderDialog dialog(&m_client);
    dialog.settingsFolder = m_dir.path();
    dialog.retryDelayMs = 10;
    EXPECT_TRUE(dialog.updateGuideFiles()) << "the dialog ended without success";
    QCoreApplication::processEvents();
    EXPECT_EQ(hits("models.imp"), TProjectBaseAssetDownloaderDialog::kMaxFailures);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("models.imp could not be downloaded")) << messages[0].toStdString();
    EXPECT_FALSE(QFile::exists(m_dir.filePath("models.imp")));
}

TEST_F(AssetDialogs, AProjectsLibrariesAreFetchedOnlyWhenTheUserAgrees)
{
    CXml project;
    project.SetInt("COLLECTION_3D::OBJECTS_COUNT", 4);
    project.SetInt("COLLECTION_3D::OBJECT_0::OBJECT_TYPE", 8);
    project.SetString("COLLECTION_3D::OBJECT_0::IMPLANT::MANUFACTURER_NAME", "Acme");
    project.SetString("COLLECTION_3D::OBJECT_0::IMPLANT::NAME", "A-4");
    project.SetInt("COLLECTION_3D::OBJECT_1::OBJECT_TYPE", 3); // a nerve: skipped, still counted
    project.SetInt("COLLECTION_3D::OBJECT_2::OBJECT_TYPE", 8);
    project.SetString("COLLECTION_3D::OBJECT_2::IMPLANT::MANUFACTURER_NAME", "Acme");
    project.SetString("COLLECTION_3D::OBJECT_2::ABUTMENT::NAME", "Ab");
    project.SetInt("COLLECTION_3D::OBJECT_3::OBJECT_TYPE", 8);
    project.SetString("COLLECTION_3D::OBJECT_3::IMPLANT::MANUFACTURER_NAME", "Unknown Co");
    const std::vector<ProjectImplantInfo> implants = ReadProjectImplants(project);
    ASSERT_EQ(implants.size(), 3u);
    EXPECT_EQ(implants[0].implantName, "A-4");
    EXPECT_TRUE(implants[0].abutmentName.empty());
    EXPECT_EQ(implants[1].abutmentName, "Ab");
    EXPECT_TRUE(ReadProjectImplants(CXml()).empty());
    const QString path = m_dir.filePath("plan.pr");
    ASSERT_EQ(project.SaveToFile(path), 1);

    // Fetch the pool's list first (the dialog's constructor looks at the list it holds).
    {
        TAssetEntriesUpdaterDialog refresher(&m_client, "stl");
        QStringList none;
        ScopedModalResponder answer(waitingUser(none));
        ASSERT_TRUE(refresher.refresh());
    }
    for (const bool agree : {false, true}) {
        QStringList questions;
        ScopedModalResponder answer([&](QDialog &dialog) {
            if (auto *text = dialog.findChild<QLabel *>("errorLbl")) {
                questions << text->text();
                ClickDialogButton(dialog, agree ? "okButton" : "cancelButton");
                return;
            }
            praxolite::test::WaitFor([&] { return !dialog.isVisible(); }, 120000);
        });
        TProjectSTLAssetDownloaderDialog dialog(&m_client);
        const int result = dialog.downloadProjectLibraries(path);
        EXPECT_EQ(dialog.jobState().names, (std::vector<std::string>{"Pins", "Vonlark", "Acme"}))
            << "the constructor's two, then one name per manufacturer the pool has";
        EXPECT_EQ(questions, QStringList{"This project requires additional STL libraries, do you want to download "
                                         "them now?"});
        EXPECT_EQ(result, agree ? 0 : 2);
        EXPECT_EQ(hits("Acme"), agree ? 1 : 0);
    }
}

} // namespace
