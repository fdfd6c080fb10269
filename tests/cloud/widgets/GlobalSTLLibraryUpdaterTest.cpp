// The library update offer after a login, against the loopback HTTPS server: nothing is
// asked without a local catalogue; declining warns and downloads nothing; agreeing brings
// every listed library that is out of date.
#include "cloud/widgets/GlobalSTLLibraryUpdater.h"
#include "OrvanCAD/components/TestLibrary.h"
#include "cloud/CloudClient.h"
#include "cloud/HttpRequest.h"
#include "common/ModalDialogRunner.h"
#include "support/TestSupport.h"

#include "../LoopbackHttpsServer.h"

#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <mutex>

namespace {

class LibraryUpdateOffer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ruz::HttpRequest::SetCertificateAuthorityFile(m_server.caFile());
        m_server.server().Post("/api/user/login", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(R"({"success":true,"sessionid":"s-1","user":{"name":"Dr","username":"dr"}})",
                            "application/json");
        });
        m_server.server().Get("/api/asset/list", [](const httplib::Request &req, httplib::Response &res) {
            std::string list = "[";
            for (const char *name : {"Pins", "Vonlark", "Acme", "Elsewhere"})
                list += std::string(list.size() > 1 ? "," : "") + R"({"name":")" + name + R"(","pool":")" +
                        req.get_param_value("pool") + R"(","file":{"changeDate":"2023-05-02T10:07:09Z"}})";
            res.set_content(list + "]", "application/json");
        });
        m_server.server().Get("/api/asset", [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_hits[req.get_param_value("name")];
            res.set_header("Last-Modified", "Tue, 02 May 2023 10:07:09 GMT");
            res.set_content("library", "application/octet-stream");
        });
        m_client.OpenAssetCache(m_dir.filePath("asset_cache").toStdString());
        auto done = std::make_shared<std::promise<bool>>();
        m_client.SendRequest(m_client.OpenSession("dr@x", "pw", m_server.baseUrl() + "/api"),
                             [done](const ruz::ClientEvent &event) { done->set_value(event.success); });
        ASSERT_TRUE(done->get_future().get());
        // The list held at the start of a check is the one fetched at login.
        auto listed = std::make_shared<std::promise<bool>>();
        m_client.SendRequest(m_client.GetAssetList("stl"),
                             [listed](const ruz::ClientEvent &event) { listed->set_value(event.success); });
        ASSERT_TRUE(listed->get_future().get());
    }
    void TearDown() override { ruz::HttpRequest::SetCertificateAuthorityFile(std::string()); }

    int hits(const std::string &name)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_hits[name];
    }
    // Answers the styled questions with the given button and waits for the other dialogs
    // (the list refresh, the downloads) to close themselves.
    ModalResponder user(QStringList &questions, bool agree)
    {
        return [&questions, agree](QDialog &dialog) {
            if (auto *text = dialog.findChild<QLabel *>("errorLbl")) {
                questions << text->text();
                ClickDialogButton(dialog, agree ? "okButton" : "cancelButton");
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
};

} // namespace

TEST_F(LibraryUpdateOffer, AnEmptyLibraryFolderAsksNothing)
{
    QStringList questions;
    ScopedModalResponder answer(user(questions, true));
    TGlobalSTLAssetUpdaterDialog dialog(&m_client);
    EXPECT_EQ(dialog.jobState().names, (std::vector<std::string>{"Pins", "Vonlark"}));
    dialog.CheckForUpdates(m_dir.filePath("no_library").toStdString());
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(hits("Pins") + hits("Vonlark"), 0);
}

TEST_F(LibraryUpdateOffer, DecliningWarnsAndAgreeingDownloadsTheListedLibraries)
{
    const QString library = m_dir.filePath("stldb");
    ASSERT_TRUE(test_library::WriteTwoMakerLibrary(library));
    for (const bool agree : {false, true}) {
        QStringList questions;
        ScopedModalResponder answer(user(questions, agree));
        TGlobalSTLAssetUpdaterDialog dialog(&m_client);
        dialog.CheckForUpdates(library.toStdString());
        EXPECT_EQ(dialog.jobState().names, (std::vector<std::string>{"Pins", "Vonlark", "Acme"}))
            << "Acme is queued once although it makes implants and abutments; Bravo is not listed";
        ASSERT_GE(questions.size(), 1);
        EXPECT_EQ(questions[0], QStringLiteral("Updated STL Libraries are available on the server. Do you want to "
                                               "update them now?"));
        if (!agree) {
            ASSERT_EQ(questions.size(), 2);
            EXPECT_TRUE(questions[1].startsWith(QStringLiteral("SOME IMPLANT OR PIN LIBRARIES")));
        }
        EXPECT_EQ(hits("Acme"), agree ? 1 : 0);
        EXPECT_EQ(hits("Pins"), agree ? 1 : 0);
        EXPECT_EQ(hits("Elsewhere"), 0);
    }
}
