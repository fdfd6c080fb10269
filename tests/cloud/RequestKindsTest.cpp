#include "CloudTestFiles.h"
#include "LoopbackHttpsServer.h"
#include "cloud/ClientDelegate.h"
#include "cloud/CloudClient.h"
#include "cloud/HttpRequest.h"
#include "cloud/ReplyRules.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <vector>
#include <future>
#include <mutex>
#include <string>

namespace {

// Every request kind's method, path and parameters as the service receives them (parameters
// sorted by name, values as sent; the session id of the login below is "s").
TEST(RequestKinds, EachKindSendsItsEndpointAndParameters)
{
    LoopbackHttpsServer server;
    ruz::HttpRequest::SetCertificateAuthorityFile(server.caFile());
    std::mutex mutex;
    std::string seen;
    auto record = [&](const httplib::Request &req, httplib::Response &res) {
        std::string line = req.method + " " + req.path;
        for (const auto &param : req.params)
            line += " " + param.first + "=" + param.second;
        for (const auto &field : req.files)
            line += " " + field.first + "=" + (field.first == "file" ? std::to_string(field.second.content.size()) : field.second.content);
        {
            std::lock_guard<std::mutex> lock(mutex);
            seen = line;
        }
        // Replies carry what the kinds' events report.
        const std::map<std::string, std::string> replies = {
            {"/api/user/login", R"({"success":true,"sessionid":"s","user":{"name":"n"}})"},
            {"/api/user/register", R"({"success":true,"sentActivationLink":false})"},
            {"/api/project/file/share", R"({"success":true,"shareId":7,"prescriptionUrl":"https://p","sharedWithStart":true})"},
            {"/api/asset/list", R"([{"name":"a","pool":"stl"}])"},
            {"/api/drillReport", R"({"success":true,"reportUrl":"https://r"})"},
            {"/servers", R"([{"name":"eu","url":"https://eu.example/api/"}])"}};
        const auto found = replies.find(req.path);
        const bool chat = req.method == "GET" && req.path == "/api/project/chat";
        res.set_content(chat ? R"([{"text":"hi","type":"1"}])" : found != replies.end() ? found->second : R"({"success":true})",
                        "application/json");
    };
    server.server().Get(".*", record);
    server.server().Post(".*", record);
    server.server().Delete(".*", record);
    const std::string report = server.path("report.pdf");
    cloud_test::writeFile(report, "1234");

    // The typed events, as a listener sees them.
    struct Typed : ruz::ClientDelegate {
        std::mutex mutex;
        std::vector<std::string> seen;
        void note(const std::string &line)
        {
            std::lock_guard<std::mutex> lock(mutex);
            seen.push_back(line);
        }
        void onRegisterUserEvent(const ruz::ClientRegisterUserEvent &e) override
        {
            note("register " + std::to_string(e.sentActivationLink));
        }
        void onRemoveProjectEvent(const ruz::ClientEvent &e) override { note("removed " + std::to_string(e.success)); }
        void onAddProjectFileShareEvent(const ruz::ClientAddProjectFileShareEvent &e) override
        {
            note("share " + e.withUser + " " + e.shareId + " " + e.prescriptionUrl + " " + std::to_string(e.sharedWithStart));
        }
        void onChatGetEvent(const ruz::ClientChatGetEvent &e) override
        {
            note("chat " + e.fileName + " " + std::to_string(e.messages.size()) +
                 (e.messages.empty() ? "" : " " + e.messages[0].text + " " + std::to_string(e.messages[0].system)));
        }
        void onGetAssetListEvent(const ruz::ClientAssetListEvent &e) override
        {
            note("assets " + e.pool + " " + std::to_string(e.assets.size()));
        }
        void onAddDrillReportEvent(const ruz::ClientAddDrillReportEvent &e) override { note("report " + e.reportUrl); }
    } typed;
    ruz::Client client;
    client.AddDelegate(&typed);
    auto send = [&](const ruz::RequestId &id) {
        auto promise = std::make_shared<std::promise<ruz::ClientEvent>>();
        client.SendRequest(id, [promise](const ruz::ClientEvent &event) { promise->set_value(event); });
        auto future = promise->get_future();
        EXPECT_EQ(future.wait_for(std::chrono::seconds(120)), std::future_status::ready);
        const ruz::ClientEvent event = future.get();
        EXPECT_TRUE(event.success) << event.kind << " " << event.status;
        std::lock_guard<std::mutex> lock(mutex);
        return seen;
    };
    ruz::RegisterUserData data;
    data.email = "e@x";
    data.password = "pw";
    data.city = "C";
    const std::string registered = send(client.RegisterUser(data, server.baseUrl() + "/api"));
    EXPECT_EQ(registered.rfind("POST /api/user/register data={\n\t\"address1\" : \"\",", 0), 0u) << registered;
    EXPECT_NE(registered.find("\"city\" : \"C\""), std::string::npos);
    EXPECT_NE(registered.find(" email=e@x password=pw"), std::string::npos);
    EXPECT_EQ(send(client.OpenSession("u", "p", "")),
              "POST /api/user/login client_build_date= client_device_id= client_module= client_platform=linux "
              "client_version= password=p username=u");
    struct Case {
        ruz::RequestId id;
        const char *expected;
    } cases[] = {
        {client.RemoveProject("P"), "DELETE /api/project project_name=P session_id=s"},
        {client.ArchiveProject("P"), "POST /api/project/archive project_name=P session_id=s"},
        {client.RequestPasswordReset("u"), "POST /api/user/requestPasswordReset username=u"},
        {client.AddProjectFileShare("P", "f", "o", "hi", true, false),
         "POST /api/project/file/share anonymize=true editable=false file_name=f message=hi project_name=P "
         "session_id=s with_username=o"},
        {client.AddProjectShare("P", "o", "m", false, true),
         "POST /api/project/share anonymize=false editable=true message=m project_name=P session_id=s with_username=o"},
        {client.ChatAdd("P", "f", "t"), "POST /api/project/chat file_name=f project_name=P session_id=s text=t"},
        {client.ChatGet("P", "f", {}),
         "GET /api/project/chat file_name=f project_name=P session_id=s since=0000-00-00T00:00:00Z"},
        {client.GetAssetList("stl"), "GET /api/asset/list pool=stl session_id=s"},
        {client.SendUserEvent("t", "d"), "POST /api/user/event event_data=d event_type=t session_id=s"},
        {client.SetEditableAsPro("P", "f", true),
         "POST /api/project/file/setEditableAsPro editable=true file_name=f project_name=P session_id=s"},
        {client.SetProjectOwner("P", "o"), "POST /api/project/setOwner owner=o project_name=P session_id=s"},
        {client.SetUserData("k\"", "v"), "POST /api/user/data data={ \"k\\\"\" : \"v\" } session_id=s"},
        {client.SetUserLanguage("de"), "POST /api/user/data data={ \"language\" : \"de\" } session_id=s"},
        {client.AddDrillReport(report, "Pat"), "POST /api/drillReport file=4 patient_name=Pat session_id=s"},
        {client.GetSession(), "GET /api/user/session session_id=s"},
        {client.CopyProjectFile("P", "f", "g"),
         "POST /api/project/file/copy file_name=f new_file_name=g project_name=P session_id=s"},
        {client.SetProjectFileStatus("P", "f", 3), "POST /api/project/file file_name=f project_name=P session_id=s status=3"},
        {client.EnableEditableWithStart("P", "f", "o"),
         "POST /api/project/file/share/enableEditableWithStart file_name=f project_name=P session_id=s with_username=o"},
        {client.SetNotificationId("n"), "POST /api/user/notificationId notification_id=n session_id=s"},
        {client.UploadServerLog("line"), "POST /api/user/logs logs=line session_id=s"},
        {client.GetLiabilityPdf("Dr", "Pat", "P", "2024", "it", server.path("liability.pdf")),
         "GET /api/pdf/liability doctor_name=Dr language=it last_modified=2024 patient_name=Pat project_name=P "
         "session_id=s"},
        {client.GetServerList(server.baseUrl() + "/servers"), "GET /servers"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(send(c.id), c.expected);
    EXPECT_EQ(client.Servers().size(), 1u);
    EXPECT_EQ(cloud_test::readFile(server.path("liability.pdf")).substr(0, 1), "{") << "the reply went to the file";
    // A list address that is not https is never asked.
    ruz::ClientEvent plain;
    client.SendRequest(client.GetServerList("http://127.0.0.1:1/servers"), [&](const ruz::ClientEvent &e) { plain = e; });
    EXPECT_FALSE(plain.success);
    client.RemoveDelegate(&typed);
    EXPECT_EQ(typed.seen, (std::vector<std::string>{"register 0", "removed 1", "share o 7 https://p 1",
                                                    "chat f 1 hi 1", "assets stl 1", "report https://r"}));
    ruz::HttpRequest::SetCertificateAuthorityFile(std::string());
}

} // namespace
