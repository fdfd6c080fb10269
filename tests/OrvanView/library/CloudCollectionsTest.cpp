// The cloud service's "stl" collections in the maker list, against the loopback HTTPS
// server: merged with the local makers, downloaded from their row with progress shown.
#include "LibraryBrowserSupport.h"

#include "OrvanCAD/components/TestLibrary.h"
#include "OrvanCAD/panels/STLListWidgetRemoteItem.h"
#include "cloud/CloudClient.h"
#include "cloud/HttpRequest.h"
#include "support/TestSupport.h"

#include "cloud/LoopbackHttpsServer.h"

#include <QProgressBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <future>
#include <mutex>

using namespace library_test;

namespace {

class CloudCollections : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_library::WriteTwoMakerLibrary(data.library()));
        ruz::HttpRequest::SetCertificateAuthorityFile(m_server.caFile());
        m_server.server().Post("/api/user/login", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(R"({"success":true,"sessionid":"s-1","user":{"name":"Dr","username":"dr"}})",
                            "application/json");
        });
        m_server.server().Get("/api/asset/list", [](const httplib::Request &req, httplib::Response &res) {
            std::string list = "[";
            for (const char *name : {"Pins", "Vonlark", "acme", "Bravo", "Zeta", "Pins"})
                list += std::string(list.size() > 1 ? "," : "") + R"({"name":")" + name + R"(","pool":")" +
                        req.get_param_value("pool") + R"(","file":{"changeDate":"2023-05-02T10:07:09Z"}})";
            res.set_content(list + "]", "application/json");
        });
        m_server.server().Get("/api/asset", [this](const httplib::Request &req, httplib::Response &res) {
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_requested.push_back(req.get_param_value("name"));
            }
            res.set_header("Last-Modified", "Tue, 02 May 2023 10:07:09 GMT");
            res.set_content(std::string(200000, 'z'), "application/octet-stream");
        });
        m_client.OpenAssetCache(data.dir.filePath("asset_cache").toStdString());
        auto done = std::make_shared<std::promise<bool>>();
        m_client.SendRequest(m_client.OpenSession("dr@x", "pw", m_server.baseUrl() + "/api"),
                             [done](const ruz::ClientEvent &event) { done->set_value(event.success); });
        ASSERT_TRUE(done->get_future().get());
    }
    void TearDown() override { ruz::HttpRequest::SetCertificateAuthorityFile(std::string()); }

    std::vector<std::string> requested()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_requested;
    }

    DataFolderScope data;
    LoopbackHttpsServer m_server;
    ruz::Client m_client;
    std::mutex m_lock;
    std::vector<std::string> m_requested;
};

QStringList RemoteNames(const STLListWidget *list)
{
    QStringList names;
    for (QWidget *widget : list->RemoteWidgets())
        names << qobject_cast<STLListWidgetRemoteItem *>(widget)->GetName();
    return names;
}

} // namespace

TEST_F(CloudCollections, ListedCollectionsJoinTheMakersAndDownloadFromTheirRow)
{
    RecordingBrowser browser(&m_client);
    STLListWidget *makers = browser.form().listwidget_manufacturer;
    ASSERT_TRUE(ClickRow(makers, "Acme"));
    EXPECT_TRUE(makers->RemoteItems().isEmpty()) << "no list has arrived yet";

    m_client.SendRequest(m_client.GetAssetList("stl"), nullptr);
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return !makers->RemoteItems().isEmpty(); }, 20000));
    // Local makers win over collections of the same name in another case; an abutment-only
    // maker's collection and the first "Pins" are left out.
    EXPECT_EQ(RemoteNames(makers), (QStringList{"Pins", "Vonlark", "Zeta"}));
    EXPECT_EQ(makers->item(0)->text(), QStringLiteral("Acme"));
    EXPECT_EQ(makers->count(), 4);
    EXPECT_EQ(Current(makers), QStringLiteral("Acme")) << "the current maker stays current";

    auto *zeta = qobject_cast<STLListWidgetRemoteItem *>(makers->RemoteWidgets().at(2));
    QTest::mouseClick(zeta->downloadButton(), Qt::LeftButton);
    QTest::mouseClick(zeta->downloadButton(), Qt::LeftButton);
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return !zeta->progressBar()->isHidden(); }, 20000))
        << "download progress reaches the row";
    EXPECT_TRUE(zeta->downloadButton()->isHidden());
    praxolite::test::WaitFor([&] { return !m_client.IsAssetDownloadPending("stl", "Zeta"); }, 20000);
    EXPECT_EQ(requested(), std::vector<std::string>{"Zeta"}) << "a second click while it runs starts nothing";
}
