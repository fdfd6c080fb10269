#include "cloud/HttpRequest.h"
#include "cloud/RecordReaders.h"
#include "cloud/ReplyRules.h"

#include <json/reader.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

Json::Value parseJson(const std::string &text)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text;
    return value;
}

// A finished request as the transport leaves it.
std::unique_ptr<ruz::HttpRequest> finished(const std::string &body, unsigned status = 200, bool usable = true)
{
    auto request = std::make_unique<ruz::HttpRequest>("https://127.0.0.1/api");
    request->status = status;
    request->replyOk = usable;
    if (!body.empty())
        request->reply = parseJson(body);
    return request;
}

TEST(ReplyRules, SuccessIsTheTextTrueOnly)
{
    struct Case {
        const char *body;
        bool succeeded;
    } cases[] = {{R"({"success":"true"})", true}, {R"({"success":true})", true},  {R"({"success":1})", false},
                 {R"({"success":"TRUE"})", false}, {R"({"success":[true]})", false}, {R"([true])", false},
                 {R"({})", false}};
    for (const Case &c : cases) {
        EXPECT_EQ(ruz::ReplySucceeded(*finished(c.body)), c.succeeded) << c.body;
        EXPECT_EQ(ruz::ReadResult(*finished(c.body)), c.succeeded ? ruz::Done : ruz::Refused) << c.body;
    }
    EXPECT_EQ(ruz::ReadResult(*finished("", 200, false)), ruz::NoReply);
}

TEST(ReplyRules, LoginTakesSessionUserAndFlags)
{
    auto request = finished(R"({"success":true,"sessionid":"s1","user":{"name":"Dr A","username":"a",
        "additionalData":{"job":"surgeon"}},"featureFlags":{"download_resume":1,"beta":true}})");
    request->AddParam("username", "a@x");
    const ruz::LoginResult login = ruz::ReadLoginReply(*request);
    EXPECT_EQ(login.status, ruz::Done);
    EXPECT_EQ(login.sessionId, "s1");
    EXPECT_EQ(login.userName, "a@x");
    EXPECT_EQ(login.user.job, "surgeon");
    EXPECT_TRUE(login.user.receiveEmailNotifications);
    EXPECT_EQ(login.user.featureFlags.at("download_resume"), "1");
    EXPECT_EQ(login.user.featureFlags.at("beta"), "true");

    const ruz::LoginResult noSession = ruz::ReadLoginReply(*finished(R"({"success":true})"));
    EXPECT_EQ(noSession.status, ruz::Done);
    EXPECT_EQ(noSession.sessionId, "");
    EXPECT_EQ(ruz::ReadLoginReply(*finished("", 403, false)).status, ruz::Refused); // an HTML page
    EXPECT_EQ(ruz::ReadLoginReply(*finished("", 500, false)).status, ruz::NoReply);
    EXPECT_EQ(ruz::ReadLoginReply(*finished(R"({"success":false})")).status, ruz::Refused);
    EXPECT_EQ(ruz::ReadSessionReply(*finished(R"({"success":true,"sessionid":"s"})")).sessionId, "");
}

TEST(ReplyRules, MessagesMapToTheirCodes)
{
    auto reply = [](const char *message, unsigned status = 200) {
        return finished(std::string(R"({"success":false,"message":")") + message + "\"}", status);
    };
    EXPECT_EQ(ruz::ReadAddProjectReply(*reply("project-exists")), ruz::ProjectExists);
    EXPECT_EQ(ruz::ReadAddProjectReply(*reply("too-many-projects")), ruz::TooManyProjects);
    EXPECT_EQ(ruz::ReadAddProjectReply(*reply("project-exists ")), ruz::Refused);
    EXPECT_EQ(ruz::ReadCopyFileReply(*reply("file-exists")).status, ruz::FileExists);
    EXPECT_EQ(ruz::ReadCopyFileReply(*reply("user-not-project-owner")).status, ruz::UserNotProjectOwner);
    EXPECT_EQ(ruz::ReadCopyFileReply(*reply("file-not-editable")).status, ruz::FileNotEditable);
    EXPECT_EQ(ruz::ReadCopyFileReply(*reply("other", 404)).status, ruz::FileNotProject);
    EXPECT_EQ(ruz::ReadFileShareReply(*reply("already-shared")).status, ruz::AlreadyShared);
    EXPECT_EQ(ruz::ReadFileShareReply(*reply("user-not-found")).status, ruz::UserNotFound);
    EXPECT_EQ(ruz::ReadFileShareReply(*reply("cant-share-with-owner")).status, ruz::CantShareWithOwner);
    EXPECT_EQ(ruz::ReadProjectShareReply(*reply("cant-share-with-self")), ruz::CantShareWithSelf);
    EXPECT_EQ(ruz::ReadProjectShareReply(*reply("user-not-found")), ruz::Refused);
    EXPECT_EQ(ruz::ReadArchiveReply(*finished("", 404, false)), ruz::HttpError);
    EXPECT_EQ(ruz::ReadArchiveReply(*finished("", 403, false)), ruz::Refused);

    const ruz::FileShareResult share = ruz::ReadFileShareReply(
        *finished(R"({"success":true,"shareId":7,"prescriptionUrl":"https://p","sharedWithStart":true})"));
    EXPECT_EQ(share.shareId, "7");
    EXPECT_EQ(share.prescriptionUrl, "https://p");
    EXPECT_TRUE(share.sharedWithStart);
    const ruz::DatedResult upload = ruz::ReadAddProjectFileReply(*finished(R"({"success":true,"date":"2024-03-04T05:06:07Z"})"));
    EXPECT_EQ(upload.date, (ruz::DateTime{2024, 3, 4, 5, 6, 7}));
}

TEST(ReplyRules, ListsDownloadsAndServers)
{
    EXPECT_EQ(ruz::ReadProjectListReply(*finished(R"([{"name":"p"}])", 403)).status, ruz::Refused);
    const ruz::ProjectListResult notModified = ruz::ReadProjectListReply(*finished("", 304));
    EXPECT_EQ(notModified.status, ruz::NotModified);
    EXPECT_TRUE(ruz::IsSuccess(notModified.status));
    EXPECT_TRUE(notModified.projects.empty());
    EXPECT_EQ(ruz::ReadProjectListReply(*finished(R"({"name":"p"})")).status, ruz::Refused);
    EXPECT_EQ(ruz::ReadProjectListReply(*finished("null")).status, ruz::Done);

    auto resumed = finished("", 206);
    EXPECT_EQ(ruz::ReadDownloadReply(*resumed), ruz::HttpError); // a range nobody asked for
    resumed->resumeOffset = 1000;
    EXPECT_EQ(ruz::ReadDownloadReply(*resumed), ruz::Done);
    EXPECT_EQ(ruz::ReadDownloadReply(*finished("", 404)), ruz::HttpError);

    EXPECT_EQ(ruz::ReadServerListReply(*finished(R"([{"url":"u","name":"n"},2])")).servers.size(), 1u);
    EXPECT_EQ(ruz::ReadServerListReply(*finished(R"({"url":"u"})")).status, ruz::HttpError);
    EXPECT_EQ(ruz::ReadServerListReply(*finished("[]", 500)).status, ruz::HttpError);
    EXPECT_EQ(ruz::ReadChatReply(*finished("[]", 201)).status, ruz::Refused);
}

TEST(RecordReaders, ProjectSharesAreMergedAndListedOnce)
{
    ruz::Project project;
    ASSERT_TRUE(ruz::readProject(parseJson(R"({"name":"P","shares":[{"withUser":{"username":"u","name":"U"}}],
        "files":[{"name":"a","editable":true,"file":{"size":5000000000},
                  "shares":[{"withUser":{"username":"u","name":"U"},"editable":true},{"withUser":{"username":"v"}}]},
                 {"name":"b"}]})"),
                                 project));
    ASSERT_EQ(project.files.size(), 2u);
    EXPECT_EQ(project.files[0].size, 5000000000);
    ASSERT_EQ(project.files[0].shares.size(), 2u); // u once, from the file's own list
    EXPECT_TRUE(project.files[0].shares[0].editable);
    ASSERT_EQ(project.files[1].shares.size(), 1u);
    EXPECT_FALSE(project.files[1].editable);
    ASSERT_EQ(project.sharedWith.size(), 2u);
    EXPECT_EQ(project.sharedWith[0].username, "u");
    EXPECT_EQ(project.sharedWith[1].username, "v");

    ASSERT_TRUE(ruz::readProject(parseJson(R"({"name":"Q","shares":[{"withUser":{"username":"w"}}]})"), project));
    EXPECT_TRUE(project.files.empty());
    ASSERT_EQ(project.sharedWith.size(), 1u);
    EXPECT_TRUE(project.mine);

    // A bad project is skipped, the list goes on.
    std::vector<ruz::Project> projects;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(ruz::readProjectList(parseJson(R"([{"name":["x"]},{"name":"ok"}])"), projects));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("failed to parse project from json item 0"),
              std::string::npos);
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects[0].name, "ok");
}

TEST(RecordReaders, ChatPatientAndAssetFields)
{
    std::vector<ruz::ChatMessage> chat;
    ASSERT_TRUE(ruz::readChatList(parseJson(R"([{"type":1},{"type":"1"},{"type":"01"},{}])"), chat));
    ASSERT_EQ(chat.size(), 4u);
    EXPECT_TRUE(chat[0].system);
    EXPECT_TRUE(chat[1].system);
    EXPECT_FALSE(chat[2].system);
    EXPECT_FALSE(chat[3].mine);
    EXPECT_EQ(chat[3].id, 0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ruz::readChatList(parseJson(R"([{"mine":"yes"}])"), chat));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("readChatList: "), std::string::npos);

    ruz::PatientData patient;
    ASSERT_TRUE(ruz::readPatient(parseJson(R"({"lastName":"L","extra":{"a":"1","n":2}})"), patient));
    EXPECT_EQ(patient.extra.size(), 1u);

    ruz::AssetFile asset;
    ASSERT_TRUE(ruz::readAssetFile(parseJson(R"({"name":"n","updaterMetadata":{"uploadDate":1700000000000}})"), asset));
    EXPECT_EQ(asset.metadata.uploadDate, (ruz::DateTime{2023, 11, 14, 22, 13, 20}));
}

TEST(RecordWriters, PatientAndRegistrationObjects)
{
    ruz::PatientData patient;
    patient.firstName = "F";
    patient.dateOfBirth = ruz::DateTime{1970, 1, 2, 0, 0, 0};
    patient.extra = {{"kept", "v"}, {"empty", ""}};
    const Json::Value written = ruz::writePatient(patient);
    EXPECT_EQ(written["dateOfBirth"].asString(), "1970-01-02T00:00:00Z");
    EXPECT_EQ(written["extra"].getMemberNames(), std::vector<std::string>{"kept"});

    ruz::RegisterUserData data;
    data.email = data.username = data.password = "secret";
    data.city = "C";
    const Json::Value registration = ruz::writeRegisterUserData(data);
    EXPECT_EQ(registration.size(), 13u);
    EXPECT_EQ(ruz::JsonText(registration).find("secret"), std::string::npos);
    EXPECT_EQ(registration["city"].asString(), "C");
}

TEST(Records, OrderingAndEquality)
{
    ruz::Project may, april, early;
    may.changeDate = ruz::DateTime{2024, 5, 1, 0, 0, 0};
    april.changeDate = ruz::DateTime{2024, 4, 30, 23, 59, 59};
    early.changeDate = may.changeDate;
    may.patient.lastName = "b";
    early.patient.lastName = "B"; // bytes: "B" < "b"
    std::vector<ruz::Project> list{april, may, early};
    std::sort(list.begin(), list.end(), ruz::ProjectLess());
    EXPECT_EQ(list[0].patient.lastName, "B");
    EXPECT_EQ(list[1].patient.lastName, "b");
    EXPECT_EQ(list[2].changeDate, april.changeDate);

    ruz::Project a = may, b = may;
    b.patient.extra["x"] = "y";
    EXPECT_TRUE(a == b);
    b.files.emplace_back();
    EXPECT_FALSE(a == b);
    a.files.emplace_back();
    a.files[0].editableAsPro = true; // not compared
    EXPECT_TRUE(a == b);
    a.files[0].size = 1;
    EXPECT_FALSE(a == b);

    ruz::ProjectListChanges changes;
    changes.removed = {"gone"};
    EXPECT_TRUE(changes.Contains("gone"));
    EXPECT_FALSE(changes.Contains("gon"));
}

} // namespace
