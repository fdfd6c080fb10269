// ruz::Client: the browser's cloud client. Requests are prepared first (each operation
// returns a request id and sends nothing) and sent later by SendRequest with a completion
// function, which is called once with the request's event.
//
// A sent request goes to Transmit, the one place where a transport carries it out. Without
// a server address (SetServer) every request completes at once with a failure (status -1):
// the browser then shows its offline message. With one, the request is built into an
// HTTPS request of its kind and run by the client's TransferEngine (network and
// completion threads); completions run on the completion thread. Downloads go to
// "<localPath>.tmp" and are renamed into place when whole; a broken download is retried
// up to five times and, when the session user's "download_resume" switch is on, continues
// from its partial file as long as the server's Last-Modified is unchanged.
//
// The client's state is guarded by its mutex, which is never held while a transport or a
// completion runs, so completions may prepare and send further requests. Any thread.
#pragma once

#include "cloud/LocalCache.h"
#include "cloud/Records.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Json {
class Value;
}

namespace ruz {

class HttpRequest;
class TransferEngine;

using RequestId = std::string; // empty: no request
class Client;
class ClientDelegate;
class MultiDelegate;

struct ClientEvent {
    RequestId id;
    int kind = 0;
    int finished = 1; // 0 for progress reports
    double total = 0, current = 0; // bytes, progress reports only
    double rate = 0;               // bytes per second of this transfer, progress reports only
    bool success = false;
    int status = 0; // the reply rules' codes; -1 when there is no server to send to
    std::uint64_t userData = 0; // the caller's value (WithUserData)
    const Client *client = nullptr;
};

struct ClientProjectListEvent : ClientEvent {
    std::vector<Project> projects; // the client's current list, also after a failure
};

struct ClientProjectFileEvent : ClientEvent {
    std::string projectName, fileName, localPath, fileType;
};

struct ClientAssetFileEvent : ClientEvent {
    std::string pool, name, localPath;
    DateTime cacheDate; // the asset's date in the cache; unset in progress reports
};

struct ClientRegisterUserEvent : ClientEvent {
    bool sentActivationLink = false;
};

struct ClientAssetListEvent : ClientEvent {
    std::string pool;
    std::vector<AssetFile> assets; // the list the client holds for the pool (empty when none)
};

struct ClientChatGetEvent : ClientEvent {
    std::string projectName, fileName;
    std::vector<ChatMessage> messages;
};

struct ClientAddProjectFileShareEvent : ClientEvent {
    std::string projectName, fileName, withUser, shareId, prescriptionUrl;
    bool editable = false;
    bool sharedWithStart = false;
};

struct ClientAddDrillReportEvent : ClientEvent {
    std::string reportUrl;
};
using Completion = std::function<void(const ClientEvent &)>;

// What moves now: rates in bytes per second summed over the running transfers.
struct TransferSummary {
    double downloadRate = 0, uploadRate = 0;
    int runningDownloads = 0, runningUploads = 0;
    int waitingDownloads = 0, waitingUploads = 0;
};

struct Request {
    enum Kind {
        RegisterUserKind = 0,
        OpenSessionKind = 1,
        CloseSessionKind = 2,
        GetProjectsKind = 3,
        AddProjectKind = 4,
        RemoveProjectKind = 5,
        ArchiveProjectKind = 6,
        GetProjectFileKind = 7,
        UploadKind = 8,
        CopyProjectFileKind = 9,
        RemoveProjectFileKind = 10,
        SetProjectFileStatusKind = 11,
        PasswordResetKind = 12,
        AddProjectFileShareKind = 13,
        EnableEditableWithStartKind = 14,
        AddProjectShareKind = 15,
        ChatAddKind = 16,
        ChatGetKind = 17,
        SetNotificationIdKind = 18,
        UploadServerLogKind = 19,
        GetAssetListKind = 20,
        GetAssetFileKind = 21,
        UserEventKind = 22,
        SetEditableAsProKind = 23,
        SetProjectOwnerKind = 24,
        SetUserDataKind = 25,
        DrillReportKind = 26,
        GetServerListKind = 27,
        GetLiabilityPdfKind = 28,
        GetSessionKind = 29,
    };
    int kind = 0;
    std::string id;          // set when prepared
    Project project;         // AddProject
    std::string projectName; // file requests
    std::string fileName;
    std::string localPath; // upload source, download destination
    std::string type;      // "project", "mobile"
    int status = 0;
    DateTime created;
    std::string userName; // OpenSession
    std::string password;
    int retryCount = 0; // downloads: attempts after the first
    std::uint64_t userData = 0;
    std::int64_t expectedSize = 0; // project file downloads: the size the project list shows
    std::string withUser; // shares, password reset
    std::string message;  // share message; the liability PDF's language
    std::string text;     // the liability PDF's last-modified text; the server log
    bool anonymize = false;
    bool editable = false;
    RegisterUserData registerData;
};

// What some kinds' replies add to their events.
struct ReplyExtras {
    bool sentActivationLink = false;
    std::string shareId, prescriptionUrl, reportUrl;
    bool sharedWithStart = false;
    std::vector<ChatMessage> messages;
    DateTime cacheDate;
};

class Client
{
public:
    Client();
    virtual ~Client();
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    // The service's base address ("https://host/api"); empty: offline.
    void SetServer(const std::string &address);
    std::string Server() const;
    // Sent with the login: client module, device id, version, build date.
    void SetClientInfo(const std::string &module, const std::string &deviceId, const std::string &version,
                       const std::string &buildDate);

    RequestId OpenSession(const std::string &userName, const std::string &password, const std::string &server);
    RequestId CloseSession();
    RequestId AddProject(const Project &project);
    RequestId AddProjectFile(const std::string &projectName, const std::string &fileName, const std::string &localPath,
                             const std::string &type, int status, const DateTime &created);
    RequestId RemoveProjectFile(const std::string &projectName, const std::string &fileName);
    RequestId GetProjects();
    // Always sets the server address, also to empty.
    RequestId RegisterUser(const RegisterUserData &data, const std::string &server);
    RequestId RemoveProject(const std::string &projectName);
    RequestId ArchiveProject(const std::string &projectName);
    RequestId RequestPasswordReset(const std::string &userName);
    RequestId AddProjectFileShare(const std::string &projectName, const std::string &fileName,
                                  const std::string &withUser, const std::string &message, bool anonymize,
                                  bool editable);
    RequestId AddProjectShare(const std::string &projectName, const std::string &withUser, const std::string &message,
                              bool anonymize, bool editable);
    RequestId ChatAdd(const std::string &projectName, const std::string &fileName, const std::string &text);
    RequestId ChatGet(const std::string &projectName, const std::string &fileName, const DateTime &since);
    RequestId GetAssetList(const std::string &pool);
    // Downloads an asset into the asset cache, or serves it from there when the cached copy
    // has the date of the asset list.
    RequestId GetAssetFile(const std::string &pool, const std::string &name);
    // The folder of the asset cache, shared by all users.
    void OpenAssetCache(const std::string &folder);
    RequestId SendUserEvent(const std::string &type, const std::string &data);
    RequestId SetEditableAsPro(const std::string &projectName, const std::string &fileName, bool editable);
    RequestId SetProjectOwner(const std::string &projectName, const std::string &owner);
    // Sends the one-member JSON object { "key" : "value" }.
    RequestId SetUserData(const std::string &key, const std::string &value);
    RequestId SetUserLanguage(const std::string &language);
    // Uploads a drill report file for a patient.
    RequestId AddDrillReport(const std::string &localPath, const std::string &patientName);
    RequestId GetSession();
    // Copies a project file on the server under a new name.
    RequestId CopyProjectFile(const std::string &projectName, const std::string &fileName,
                              const std::string &newFileName);
    RequestId SetProjectFileStatus(const std::string &projectName, const std::string &fileName, int status);
    RequestId EnableEditableWithStart(const std::string &projectName, const std::string &fileName,
                                      const std::string &withUser);
    // The device's push notification id.
    RequestId SetNotificationId(const std::string &notificationId);
    // Sends lines of the client's log to the service.
    RequestId UploadServerLog(const std::string &logText);
    // The list of service addresses from the configured address (no session needed); the
    // client keeps the answer (Servers).
    RequestId GetServerList(const std::string &listAddress);
    std::vector<ServerInfo> Servers() const;
    // Downloads the liability PDF of a patient's project to localPath.
    RequestId GetLiabilityPdf(const std::string &doctorName, const std::string &patientName,
                              const std::string &projectName, const std::string &lastModified,
                              const std::string &language, const std::string &localPath);
    // Downloads a project file to localPath (through "<localPath>.tmp").
    RequestId GetProjectFile(const std::string &projectName, const std::string &fileName, const std::string &localPath);
    // Downloads a project file into the session's cache, or serves it from there when the
    // cached copy has the date of the project list. A name that would leave the cache folder
    // fails the request (status 2).
    RequestId GetProjectFile(const std::string &projectName, const std::string &fileName);
    // The folder holding one project cache per user name; the session's cache opens in it.
    void SetCacheRoot(const std::string &folder);
    // The cache file of a project file; empty without an open cache or for an unsafe name.
    std::string ProjectFileCachePath(const std::string &projectName, const std::string &fileName) const;
    // Sends a prepared request (an empty or unknown id sends nothing).
    void SendRequest(const RequestId &id, Completion completion);
    // Gives a prepared request the caller's value, returned in all its events; the id again.
    RequestId WithUserData(const RequestId &id, std::uint64_t userData);
    // When first completes, sends the prepared followUp: always, or only when first
    // succeeded (otherwise followUp is dropped unsent). Several may follow one request.
    void RunAfter(const RequestId &first, const RequestId &followUp, bool always);
    // Kinds of the requests running or waiting for a transfer slot.
    std::vector<int> GetRunningRequestKinds() const;
    // Stops a sent request; it completes with status 4. False when it has already ended.
    bool Cancel(const RequestId &id);
    // Stops the upload of that project file: a running or waiting one completes with status
    // 4, a prepared one is dropped unsent. False when there is none.
    bool CancelUpload(const std::string &projectName, const std::string &fileName);

    // Empties the cached lists, drops every prepared, waiting and running request (no event
    // is reported for them; partial downloads stay on disk) and forgets the session. True
    // when a session was held. The server is not contacted.
    bool ResetSession();
    // Empties the lists of the session (projects, asset lists).
    void ClearCachedLists();
    // Opens the project cache of the user under the cache root; with an empty name the root
    // itself holds it. A name that would leave the root closes the project cache.
    void OpenUserCache(const std::string &userName);
    TransferSummary GetTransferSummary() const;

    // The last project list (newest first), a project or file of it (empty records when
    // absent), and the asset list the client holds for a pool.
    std::vector<Project> GetProjectList() const { return Projects(); }
    Project FindProject(const std::string &projectName) const;
    ProjectFile FindProjectFile(const std::string &projectName, const std::string &fileName) const;
    std::vector<AssetFile> GetCachedAssetList(const std::string &pool) const;
    // True when the cache holds the version of the file (asset) that the list shows.
    bool IsProjectFileCached(const std::string &projectName, const std::string &fileName) const;
    bool IsAssetCached(const std::string &pool, const std::string &name) const;
    // True while a download (upload) of that file runs or waits for a slot.
    bool IsProjectFileDownloadPending(const std::string &projectName, const std::string &fileName) const;
    bool IsProjectFileUploadPending(const std::string &projectName, const std::string &fileName) const;
    bool IsAssetDownloadPending(const std::string &pool, const std::string &name) const;
    std::string GetUserName() const;
    // Small integers kept per user in "localParams.txt" of the project cache under
    // prefix + "/" + name (0 when absent); a change is written at once.
    int GetLocalIntParam(const std::string &prefix, const std::string &name) const;
    void SetLocalIntParam(const std::string &prefix, const std::string &name, int value);

    bool HasSession() const;
    void SetSession(bool open);
    std::string SessionId() const;
    User GetUser() const;
    // The last project list received, newest first.
    std::vector<Project> Projects() const;
    // Listeners (see ClientDelegate.h); a listener registered twice is called once.
    void AddDelegate(ClientDelegate *listener);
    void RemoveDelegate(ClientDelegate *listener);

    // Processor seconds of the network thread; 0 before the first transfer.
    double NetworkThreadCpuSeconds();
    // Kinds of the prepared requests, in the order they were prepared.
    std::vector<int> GetPendingRequestKinds() const;
    // A copy of a prepared request; false when the id is unknown.
    bool PreparedRequest(const RequestId &id, Request &request) const;

protected:
    // Carries a sent request out and calls done once with its event.
    virtual void Transmit(const Request &request, const Completion &done);

private:
    RequestId Prepare(Request request);
    std::unique_ptr<HttpRequest> Build(const Request &request);
    struct Attempt;
    void StartTransfer(const Request &request, const Completion &done);
    void Complete(const Request &request, HttpRequest &http, bool cancelled, const Attempt &attempt,
                  const Completion &done);
    // Reports a final result: the kind's callback, the completion function, then onEvent.
    void Report(const Request &request, ClientEvent event, const Completion &done, const ReplyExtras &extras = ReplyExtras());
    void ReportProgress(const Request &request, double offset, double total, double current, double rate);
    bool ResumeOn() const;
    void OpenProjectCache();
    void LoadUserFiles();
    bool IsPending(int kind, const std::string &projectName, const std::string &fileName) const;
    void StartFollowUps(const ClientEvent &event);
    bool IsCachedAndCurrent(const Request &request) const;
    TransferEngine &Engine();

    mutable std::mutex m_mutex;
    std::vector<std::pair<RequestId, Request>> m_pending;
    long long m_nextId = 1;
    bool m_session = false;
    std::string m_baseUrl;
    std::string m_sessionId;
    std::string m_userName;
    std::string m_clientInfo[4];
    User m_user;
    std::vector<Project> m_projects;
    std::unordered_map<std::string, std::vector<AssetFile>> m_assetLists;
    std::vector<ServerInfo> m_servers;
    std::string m_projectsLastModified;
    std::unordered_map<std::string, std::string> m_resumeTable; // partial file -> Last-Modified
    struct Running {
        long long transfer = 0;
        int kind = 0;
        double rate = 0; // bytes per second, from its progress reports
        std::string projectName, fileName;
    };
    std::map<RequestId, Running> m_running;
    std::map<RequestId, bool> m_dropped; // running requests a reset dropped: no event
    std::multimap<RequestId, std::pair<RequestId, bool>> m_followUps; // first -> (follow-up, always)
    std::unique_ptr<Json::Value> m_localParams; // an object
    std::string m_cacheRoot;
    LocalCache m_projectCache;
    LocalCache m_assetCache;
    std::unique_ptr<MultiDelegate> m_delegates;
    std::unique_ptr<TransferEngine> m_engine;
    bool m_closing = false; // the destructor runs: nothing new starts
};

} // namespace ruz
