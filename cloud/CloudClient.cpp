#include "cloud/CloudClient.h"
#include "cloud/JsonFiles.h"

#include "cloud/CacheKeys.h"
#include "cloud/ClientDelegate.h"
#include "cloud/HttpRequest.h"
#include "cloud/RecordReaders.h"
#include "cloud/ReplyRules.h"
#include "cloud/TransferEngine.h"

#include <json/writer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <strings.h>
#include <system_error>

namespace ruz {

namespace {

constexpr int MaxDownloadRetries = 5;

bool isDownload(int kind)
{
    return kind == Request::GetProjectFileKind || kind == Request::GetAssetFileKind ||
           kind == Request::GetLiabilityPdfKind;
}

std::string tmpPathOf(const Request &request)
{
    return request.localPath + ".tmp";
}

void sortProjects(std::vector<Project> &projects)
{
    for (Project &project : projects) {
        std::sort(project.files.begin(), project.files.end(), ProjectFileLess());
        for (ProjectFile &file : project.files)
            std::sort(file.shares.begin(), file.shares.end(), ProjectFileShareLess());
        std::sort(project.sharedWith.begin(), project.sharedWith.end(), UserNameLess());
    }
    std::sort(projects.begin(), projects.end(), ProjectLess());
}

} // namespace

// What one attempt of a download learns from the reply's headers (network thread).
struct Client::Attempt {
    std::string expectedLastModified; // empty: a fresh download
    bool checked = false;
    bool mismatch = false; // the server's file changed since the partial file was started
};

Client::Client()
    : m_localParams(std::make_unique<Json::Value>(Json::objectValue)), m_delegates(std::make_unique<MultiDelegate>())
{}

Client::~Client()
{
    // Stops the threads first: completions still pending run while the client is whole.
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closing = true;
    }
    // Joins the threads; transfers still running complete as cancelled meanwhile.
    if (m_engine)
        m_engine.reset();
}

TransferEngine &Client::Engine()
{
    if (!m_engine)
        m_engine = std::make_unique<TransferEngine>();
    return *m_engine;
}

void Client::AddDelegate(ClientDelegate *listener)
{
    m_delegates->AddDelegate(listener);
}

void Client::RemoveDelegate(ClientDelegate *listener)
{
    m_delegates->RemoveDelegate(listener);
}

void Client::Report(const Request &request, ClientEvent event, const Completion &done, const ReplyExtras &extras)
{
    event.id = request.id;
    event.kind = request.kind;
    event.finished = 1;
    event.userData = request.userData;
    event.client = this;
    ClientProjectFileEvent fileEvent;
    static_cast<ClientEvent &>(fileEvent) = event;
    fileEvent.projectName = request.projectName;
    fileEvent.fileName = request.fileName;
    fileEvent.localPath = request.localPath;
    fileEvent.fileType = request.type;
    switch (request.kind) {
    case Request::OpenSessionKind:
        m_delegates->onOpenSessionEvent(event);
        break;
    case Request::GetProjectsKind: {
        ClientProjectListEvent list;
        static_cast<ClientEvent &>(list) = event;
        list.projects = Projects();
        m_delegates->onGetProjectsEvent(list);
        break;
    }
    case Request::AddProjectKind:
        m_delegates->onAddProjectEvent(event);
        break;
    case Request::GetProjectFileKind:
        m_delegates->onGetProjectFileEvent(fileEvent);
        break;
    case Request::UploadKind:
        m_delegates->onAddProjectFileEvent(fileEvent);
        break;
    case Request::RemoveProjectFileKind:
        fileEvent.localPath.clear();
        fileEvent.fileType.clear();
        m_delegates->onRemoveProjectFileEvent(fileEvent);
        break;
    case Request::RegisterUserKind: {
        ClientRegisterUserEvent registered;
        static_cast<ClientEvent &>(registered) = event;
        registered.sentActivationLink = extras.sentActivationLink;
        m_delegates->onRegisterUserEvent(registered);
        break;
    }
    case Request::RemoveProjectKind:
        m_delegates->onRemoveProjectEvent(event);
        break;
    case Request::GetAssetFileKind: {
        ClientAssetFileEvent asset;
        static_cast<ClientEvent &>(asset) = event;
        asset.pool = request.projectName;
        asset.name = request.fileName;
        asset.localPath = request.localPath;
        asset.cacheDate = extras.cacheDate;
        m_delegates->onGetAssetFileEvent(asset);
        break;
    }
    case Request::GetAssetListKind: {
        ClientAssetListEvent list;
        static_cast<ClientEvent &>(list) = event;
        list.pool = request.projectName;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto found = m_assetLists.find(request.projectName);
            if (found != m_assetLists.end())
                list.assets = found->second;
        }
        m_delegates->onGetAssetListEvent(list);
        break;
    }
    case Request::ChatGetKind: {
        ClientChatGetEvent chat;
        static_cast<ClientEvent &>(chat) = event;
        chat.projectName = request.projectName;
        chat.fileName = request.fileName;
        chat.messages = extras.messages;
        m_delegates->onChatGetEvent(chat);
        break;
    }
    case Request::AddProjectFileShareKind: {
        ClientAddProjectFileShareEvent share;
        static_cast<ClientEvent &>(share) = event;
        share.projectName = request.projectName;
        share.fileName = request.fileName;
        share.withUser = request.withUser;
        share.editable = request.editable;
        share.shareId = extras.shareId;
        share.prescriptionUrl = extras.prescriptionUrl;
        share.sharedWithStart = extras.sharedWithStart;
        m_delegates->onAddProjectFileShareEvent(share);
        break;
    }
    case Request::DrillReportKind: {
        ClientAddDrillReportEvent report;
        static_cast<ClientEvent &>(report) = event;
        report.reportUrl = extras.reportUrl;
        m_delegates->onAddDrillReportEvent(report);
        break;
    }
    default:
        break;
    }
    if (done)
        done(event);
    m_delegates->onEvent(event);
    StartFollowUps(event);
}

void Client::StartFollowUps(const ClientEvent &event)
{
    std::vector<std::pair<RequestId, bool>> followUps;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto range = m_followUps.equal_range(event.id);
        for (auto it = range.first; it != range.second; ++it)
            followUps.push_back(it->second);
        m_followUps.erase(range.first, range.second);
    }
    for (const auto &followUp : followUps) {
        if (event.success || followUp.second) {
            SendRequest(followUp.first, nullptr);
            continue;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
            if (it->first == followUp.first) {
                m_pending.erase(it);
                break;
            }
    }
}

RequestId Client::WithUserData(const RequestId &id, std::uint64_t userData)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto &pending : m_pending)
        if (pending.first == id)
            pending.second.userData = userData;
    return id;
}

void Client::RunAfter(const RequestId &first, const RequestId &followUp, bool always)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_followUps.emplace(first, std::make_pair(followUp, always));
}

std::vector<int> Client::GetRunningRequestKinds() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<int> kinds;
    for (const auto &running : m_running)
        kinds.push_back(running.second.kind);
    return kinds;
}

bool Client::IsPending(int kind, const std::string &projectName, const std::string &fileName) const
{
    // Under the client mutex.
    for (const auto &running : m_running)
        if (running.second.kind == kind && running.second.projectName == projectName &&
            running.second.fileName == fileName)
            return true;
    return false;
}

bool Client::IsProjectFileDownloadPending(const std::string &projectName, const std::string &fileName) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return IsPending(Request::GetProjectFileKind, projectName, fileName);
}

bool Client::IsProjectFileUploadPending(const std::string &projectName, const std::string &fileName) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return IsPending(Request::UploadKind, projectName, fileName);
}

bool Client::IsAssetDownloadPending(const std::string &pool, const std::string &name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return IsPending(Request::GetAssetFileKind, pool, name);
}

Project Client::FindProject(const std::string &projectName) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Project &project : m_projects)
        if (project.name == projectName)
            return project;
    return Project();
}

ProjectFile Client::FindProjectFile(const std::string &projectName, const std::string &fileName) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Project &project : m_projects)
        if (project.name == projectName)
            for (const ProjectFile &file : project.files)
                if (file.name == fileName)
                    return file;
    return ProjectFile();
}

std::vector<AssetFile> Client::GetCachedAssetList(const std::string &pool) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_assetLists.find(pool);
    return found == m_assetLists.end() ? std::vector<AssetFile>() : found->second;
}

bool Client::IsProjectFileCached(const std::string &projectName, const std::string &fileName) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Request request;
    request.kind = Request::GetProjectFileKind;
    request.projectName = projectName;
    request.fileName = fileName;
    if (!m_projectCache.IsOpen())
        return false;
    request.localPath = m_projectCache.PathOf(m_projectCache.ProjectFileKey(projectName, fileName));
    return IsCachedAndCurrent(request);
}

bool Client::IsAssetCached(const std::string &pool, const std::string &name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Request request;
    request.kind = Request::GetAssetFileKind;
    request.projectName = pool;
    request.fileName = name;
    if (!m_assetCache.IsOpen())
        return false;
    request.localPath = m_assetCache.PathOf(AssetCacheKey(pool, name));
    return IsCachedAndCurrent(request);
}

std::string Client::GetUserName() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_userName;
}

int Client::GetLocalIntParam(const std::string &prefix, const std::string &name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string key = prefix + "/" + name;
    const Json::Value *value =
        m_localParams->isObject() ? m_localParams->find(key.data(), key.data() + key.size()) : nullptr;
    return value && value->isInt() ? value->asInt() : 0;
}

void Client::SetLocalIntParam(const std::string &prefix, const std::string &name, int value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string key = prefix + "/" + name;
    const Json::Value *current =
        m_localParams->isObject() ? m_localParams->find(key.data(), key.data() + key.size()) : nullptr;
    if (current && current->isInt() && current->asInt() == value)
        return;
    if (!m_localParams->isObject())
        *m_localParams = Json::Value(Json::objectValue);
    (*m_localParams)[key] = value;
    if (!m_projectCache.Path().empty() && m_projectCache.IsOpen())
        writeJsonToFile(*m_localParams, m_projectCache.Path() + "/localParams.txt");
}

void Client::ReportProgress(const Request &request, double offset, double total, double current, double rate)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto running = m_running.find(request.id);
        if (running == m_running.end())
            return; // dropped by a reset
        running->second.rate = rate;
    }
    ClientProjectFileEvent event;
    event.id = request.id;
    event.kind = request.kind;
    event.finished = 0;
    event.userData = request.userData;
    event.total = offset + total;
    event.current = std::min(event.total, offset + current);
    event.rate = rate;
    event.status = NotKnownYet;
    event.client = this;
    event.projectName = request.projectName;
    event.fileName = request.fileName;
    event.localPath = request.localPath;
    if (request.kind == Request::GetProjectFileKind) {
        m_delegates->onGetProjectFileProgressEvent(event);
    } else if (request.kind == Request::UploadKind) {
        event.fileType = request.type;
        m_delegates->onAddProjectFileProgressEvent(event);
    } else if (request.kind == Request::GetAssetFileKind) {
        ClientAssetFileEvent asset;
        static_cast<ClientEvent &>(asset) = event;
        asset.pool = request.projectName;
        asset.name = request.fileName;
        asset.localPath = request.localPath;
        m_delegates->onGetAssetFileProgressEvent(asset);
    }
    m_delegates->onEvent(event);
}

void Client::SetServer(const std::string &address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_baseUrl = address;
    if (!m_baseUrl.empty() && m_baseUrl.back() != '/')
        m_baseUrl += '/';
}

std::string Client::Server() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_baseUrl;
}

void Client::SetClientInfo(const std::string &module, const std::string &deviceId, const std::string &version,
                           const std::string &buildDate)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clientInfo[0] = module;
    m_clientInfo[1] = deviceId;
    m_clientInfo[2] = version;
    m_clientInfo[3] = buildDate;
}

RequestId Client::Prepare(Request request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const RequestId id = std::to_string(m_nextId++);
    request.id = id;
    m_pending.emplace_back(id, std::move(request));
    return id;
}

RequestId Client::OpenSession(const std::string &userName, const std::string &password, const std::string &server)
{
    if (!server.empty())
        SetServer(server);
    Request request;
    request.kind = Request::OpenSessionKind;
    request.userName = userName;
    request.password = password;
    return Prepare(std::move(request));
}

RequestId Client::CloseSession()
{
    Request request;
    request.kind = Request::CloseSessionKind;
    return Prepare(std::move(request));
}

RequestId Client::AddProject(const Project &project)
{
    Request request;
    request.kind = Request::AddProjectKind;
    request.project = project;
    return Prepare(std::move(request));
}

RequestId Client::AddProjectFile(const std::string &projectName, const std::string &fileName,
                                 const std::string &localPath, const std::string &type, int status,
                                 const DateTime &created)
{
    Request request;
    request.kind = Request::UploadKind;
    request.projectName = projectName;
    request.fileName = fileName;
    request.localPath = localPath;
    request.type = type;
    request.status = status;
    request.created = created;
    return Prepare(std::move(request));
}

RequestId Client::RemoveProjectFile(const std::string &projectName, const std::string &fileName)
{
    Request request;
    request.kind = Request::RemoveProjectFileKind;
    request.projectName = projectName;
    request.fileName = fileName;
    return Prepare(std::move(request));
}

RequestId Client::GetProjects()
{
    Request request;
    request.kind = Request::GetProjectsKind;
    return Prepare(std::move(request));
}

RequestId Client::GetProjectFile(const std::string &projectName, const std::string &fileName,
                                 const std::string &localPath)
{
    Request request;
    request.kind = Request::GetProjectFileKind;
    request.projectName = projectName;
    request.fileName = fileName;
    request.localPath = localPath;
    return Prepare(std::move(request));
}

namespace {

Request requestOf(int kind, const std::string &projectName = std::string(), const std::string &fileName = std::string())
{
    Request request;
    request.kind = kind;
    request.projectName = projectName;
    request.fileName = fileName;
    return request;
}

} // namespace

RequestId Client::RegisterUser(const RegisterUserData &data, const std::string &server)
{
    SetServer(server);
    Request request = requestOf(Request::RegisterUserKind);
    request.registerData = data;
    return Prepare(std::move(request));
}

RequestId Client::RemoveProject(const std::string &projectName)
{
    return Prepare(requestOf(Request::RemoveProjectKind, projectName));
}

RequestId Client::ArchiveProject(const std::string &projectName)
{
    return Prepare(requestOf(Request::ArchiveProjectKind, projectName));
}

RequestId Client::RequestPasswordReset(const std::string &userName)
{
    Request request = requestOf(Request::PasswordResetKind);
    request.withUser = userName;
    return Prepare(std::move(request));
}

RequestId Client::AddProjectFileShare(const std::string &projectName, const std::string &fileName,
                                      const std::string &withUser, const std::string &message, bool anonymize,
                                      bool editable)
{
    Request request = requestOf(Request::AddProjectFileShareKind, projectName, fileName);
    request.withUser = withUser;
    request.message = message;
    request.anonymize = anonymize;
    request.editable = editable;
    return Prepare(std::move(request));
}

RequestId Client::AddProjectShare(const std::string &projectName, const std::string &withUser,
                                  const std::string &message, bool anonymize, bool editable)
{
    Request request = requestOf(Request::AddProjectShareKind, projectName);
    request.withUser = withUser;
    request.message = message;
    request.anonymize = anonymize;
    request.editable = editable;
    return Prepare(std::move(request));
}

RequestId Client::ChatAdd(const std::string &projectName, const std::string &fileName, const std::string &text)
{
    Request request = requestOf(Request::ChatAddKind, projectName, fileName);
    request.type = text;
    return Prepare(std::move(request));
}

RequestId Client::ChatGet(const std::string &projectName, const std::string &fileName, const DateTime &since)
{
    Request request = requestOf(Request::ChatGetKind, projectName, fileName);
    request.created = since;
    return Prepare(std::move(request));
}

RequestId Client::GetAssetList(const std::string &pool)
{
    return Prepare(requestOf(Request::GetAssetListKind, pool));
}

RequestId Client::GetAssetFile(const std::string &pool, const std::string &name)
{
    Request request = requestOf(Request::GetAssetFileKind, pool, name);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_assetCache.IsOpen())
            request.localPath = m_assetCache.PathOf(AssetCacheKey(pool, name));
    }
    return Prepare(std::move(request));
}

void Client::OpenAssetCache(const std::string &folder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_assetCache.Open(folder);
}

RequestId Client::SendUserEvent(const std::string &type, const std::string &data)
{
    return Prepare(requestOf(Request::UserEventKind, type, data));
}

RequestId Client::SetEditableAsPro(const std::string &projectName, const std::string &fileName, bool editable)
{
    Request request = requestOf(Request::SetEditableAsProKind, projectName, fileName);
    request.editable = editable;
    return Prepare(std::move(request));
}

RequestId Client::SetProjectOwner(const std::string &projectName, const std::string &owner)
{
    Request request = requestOf(Request::SetProjectOwnerKind, projectName);
    request.userName = owner;
    return Prepare(std::move(request));
}

RequestId Client::SetUserData(const std::string &key, const std::string &value)
{
    const std::string data =
        "{ " + Json::valueToQuotedString(key.c_str()) + " : " + Json::valueToQuotedString(value.c_str()) + " }";
    return Prepare(requestOf(Request::SetUserDataKind, std::string(), data));
}

RequestId Client::SetUserLanguage(const std::string &language)
{
    return SetUserData("language", language);
}

RequestId Client::AddDrillReport(const std::string &localPath, const std::string &patientName)
{
    return Prepare(requestOf(Request::DrillReportKind, patientName, localPath));
}

RequestId Client::GetSession()
{
    return Prepare(requestOf(Request::GetSessionKind));
}

RequestId Client::CopyProjectFile(const std::string &projectName, const std::string &fileName,
                                  const std::string &newFileName)
{
    Request request;
    request.kind = Request::CopyProjectFileKind;
    request.projectName = projectName;
    request.fileName = fileName;
    request.localPath = newFileName;
    return Prepare(std::move(request));
}

RequestId Client::SetProjectFileStatus(const std::string &projectName, const std::string &fileName, int status)
{
    Request request;
    request.kind = Request::SetProjectFileStatusKind;
    request.projectName = projectName;
    request.fileName = fileName;
    request.status = status;
    return Prepare(std::move(request));
}

RequestId Client::EnableEditableWithStart(const std::string &projectName, const std::string &fileName,
                                          const std::string &withUser)
{
    Request request;
    request.kind = Request::EnableEditableWithStartKind;
    request.projectName = projectName;
    request.fileName = fileName;
    request.withUser = withUser;
    return Prepare(std::move(request));
}

RequestId Client::SetNotificationId(const std::string &notificationId)
{
    Request request;
    request.kind = Request::SetNotificationIdKind;
    request.fileName = notificationId;
    return Prepare(std::move(request));
}

RequestId Client::UploadServerLog(const std::string &logText)
{
    Request request;
    request.kind = Request::UploadServerLogKind;
    request.fileName = logText;
    return Prepare(std::move(request));
}

RequestId Client::GetServerList(const std::string &listAddress)
{
    Request request;
    request.kind = Request::GetServerListKind;
    request.text = listAddress;
    return Prepare(std::move(request));
}

std::vector<ServerInfo> Client::Servers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_servers;
}

RequestId Client::GetLiabilityPdf(const std::string &doctorName, const std::string &patientName,
                                  const std::string &projectName, const std::string &lastModified,
                                  const std::string &language, const std::string &localPath)
{
    Request request;
    request.kind = Request::GetLiabilityPdfKind;
    request.userName = doctorName;
    request.fileName = patientName;
    request.projectName = projectName;
    request.text = lastModified;
    request.message = language;
    request.localPath = localPath;
    return Prepare(std::move(request));
}

RequestId Client::GetProjectFile(const std::string &projectName, const std::string &fileName)
{
    return GetProjectFile(projectName, fileName, ProjectFileCachePath(projectName, fileName));
}

void Client::SetCacheRoot(const std::string &folder)
{
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cacheRoot = folder;
    if (!m_userName.empty())
        OpenProjectCache();
}

void Client::OpenUserCache(const std::string &userName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_userName = userName;
    OpenProjectCache();
}

void Client::ClearCachedLists()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_projects.clear();
    m_assetLists.clear();
    m_projectsLastModified.clear();
}

bool Client::ResetSession()
{
    ClearCachedLists();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.clear();
    m_followUps.clear();
    for (const auto &running : m_running) {
        m_dropped[running.first] = true;
        if (m_engine)
            m_engine->Cancel(running.second.transfer);
    }
    m_running.clear();
    const bool held = !m_sessionId.empty();
    m_sessionId.clear();
    m_user = User();
    m_session = false;
    return held;
}

TransferSummary Client::GetTransferSummary() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TransferSummary summary;
    for (const auto &running : m_running) {
        const bool upload = running.second.kind == Request::UploadKind;
        if (!upload && !isDownload(running.second.kind))
            continue;
        const bool waiting = m_engine && m_engine->IsWaiting(running.second.transfer);
        if (upload) {
            summary.uploadRate += waiting ? 0 : running.second.rate;
            ++(waiting ? summary.waitingUploads : summary.runningUploads);
        } else {
            summary.downloadRate += waiting ? 0 : running.second.rate;
            ++(waiting ? summary.waitingDownloads : summary.runningDownloads);
        }
    }
    return summary;
}

void Client::OpenProjectCache()
{
    // Under the client mutex. Without a user the root holds the cache; a user name is a path
    // component too: it must stay inside.
    if (!m_cacheRoot.empty() && m_userName.empty()) {
        m_projectCache.Open(m_cacheRoot);
        return;
    }
    if (m_cacheRoot.empty() || !IsSafeCacheKey(m_userName)) {
        m_projectCache = LocalCache();
        return;
    }
    m_projectCache.Open(m_cacheRoot + "/" + m_userName);
    LoadUserFiles();
}

void Client::LoadUserFiles()
{
    // Under the client mutex: the last project list and the local parameters of the user.
    *m_localParams = Json::Value(Json::objectValue);
    if (!m_projectCache.IsOpen())
        return;
    Json::Value params;
    if (getFileContents(m_projectCache.Path() + "/localParams.txt", params) && params.isObject())
        *m_localParams = params;
    Json::Value list;
    std::vector<Project> projects;
    if (m_projects.empty() && getFileContents(m_projectCache.Path() + "/projectlist.txt", list) &&
        readProjectList(list, projects)) {
        sortProjects(projects);
        m_projects = std::move(projects);
    }
}

std::string Client::ProjectFileCachePath(const std::string &projectName, const std::string &fileName) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_projectCache.IsOpen())
        return std::string();
    return m_projectCache.PathOf(m_projectCache.ProjectFileKey(projectName, fileName));
}

bool Client::IsCachedAndCurrent(const Request &request) const
{
    // Under the client mutex: the copy on disk has the date the project or asset list shows.
    const bool asset = request.kind == Request::GetAssetFileKind;
    const LocalCache &cache = asset ? m_assetCache : m_projectCache;
    if (!cache.IsOpen())
        return false;
    const std::string key = asset ? AssetCacheKey(request.projectName, request.fileName)
                                  : cache.ProjectFileKey(request.projectName, request.fileName);
    const DateTime cached = cache.GetDate(key);
    std::error_code error;
    if (cached.year == 0 || request.localPath != cache.PathOf(key) ||
        !std::filesystem::is_regular_file(request.localPath, error))
        return false;
    if (asset) {
        const auto list = m_assetLists.find(request.projectName);
        if (list != m_assetLists.end())
            for (const AssetFile &file : list->second)
                if (file.name == request.fileName)
                    return file.changeDate == cached;
        return false;
    }
    for (const Project &project : m_projects)
        if (project.name == request.projectName)
            for (const ProjectFile &file : project.files)
                if (file.name == request.fileName)
                    return file.changeDate == cached;
    return false;
}

void Client::SendRequest(const RequestId &id, Completion completion)
{
    Request request;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_pending.begin();
        while (it != m_pending.end() && it->first != id)
            ++it;
        if (it == m_pending.end())
            return;
        request = it->second;
        m_pending.erase(it);
    }
    // No lock is held here: the transport and the completion may use the client.
    Transmit(request, [completion](const ClientEvent &event) {
        if (completion)
            completion(event);
    });
}

bool Client::Cancel(const RequestId &id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_running.find(id);
    return found != m_running.end() && m_engine && m_engine->Cancel(found->second.transfer);
}

bool Client::CancelUpload(const std::string &projectName, const std::string &fileName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto &running : m_running)
        if (running.second.kind == Request::UploadKind && running.second.projectName == projectName &&
            running.second.fileName == fileName)
            return m_engine && m_engine->Cancel(running.second.transfer);
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
        if (it->second.kind == Request::UploadKind && it->second.projectName == projectName &&
            it->second.fileName == fileName) {
            m_pending.erase(it);
            return true;
        }
    return false;
}

void Client::Transmit(const Request &request, const Completion &done)
{
    if (Server().empty()) {
        ClientEvent event;
        event.success = false;
        event.status = -1;
        Report(request, event, done);
        return;
    }
    StartTransfer(request, done);
}

std::unique_ptr<HttpRequest> Client::Build(const Request &request)
{
    // Under the client mutex.
    auto http = std::make_unique<HttpRequest>(std::string());
    auto endpoint = [&](const char *path, int method, bool session) {
        http->url = m_baseUrl + path;
        http->method = method;
        if (session)
            http->AddParam("session_id", m_sessionId);
    };
    switch (request.kind) {
    case Request::OpenSessionKind:
        endpoint("user/login", HttpRequest::Post, false);
        http->AddParam("username", request.userName);
        http->AddParam("password", request.password);
        http->AddParam("client_module", m_clientInfo[0]);
        http->AddParam("client_device_id", m_clientInfo[1]);
        http->AddParam("client_version", m_clientInfo[2]);
        http->AddParam("client_build_date", m_clientInfo[3]);
        http->AddParam("client_platform", "linux");
        break;
    case Request::CloseSessionKind:
        endpoint("user/logout", HttpRequest::Post, true);
        break;
    case Request::GetProjectsKind:
        endpoint("project", HttpRequest::Get, true);
        if (!m_projectsLastModified.empty())
            http->AddHeader("If-Modified-Since", m_projectsLastModified);
        break;
    case Request::AddProjectKind:
        endpoint("project", HttpRequest::Post, true);
        http->AddParam("project_name", request.project.name);
        http->AddParam("patient_data", JsonText(writePatient(request.project.patient)));
        break;
    case Request::GetProjectFileKind:
        endpoint("project/file", HttpRequest::Get, true);
        http->AddParam("project_name", request.projectName);
        http->AddParam("file_name", request.fileName);
        http->transferMode = HttpRequest::DownloadToFile;
        break;
    case Request::UploadKind:
        endpoint("project/file", HttpRequest::Post, true);
        http->AddParam("project_name", request.projectName);
        http->AddParam("file_name", request.fileName);
        http->AddParam("type", request.type);
        http->AddIntParam("status", request.status);
        if (request.created.year != 0)
            http->AddParam("local_create_date", FormatIsoDateTime(request.created));
        http->AddFilePart("file", request.localPath);
        http->transferMode = HttpRequest::UploadWithFile;
        break;
    case Request::RemoveProjectFileKind:
        endpoint("project/file", HttpRequest::Delete, true);
        http->AddParam("project_name", request.projectName);
        http->AddParam("file_name", request.fileName);
        break;
    case Request::CopyProjectFileKind:
        endpoint("project/file/copy", HttpRequest::Post, true);
        http->AddParam("project_name", request.projectName);
        http->AddParam("file_name", request.fileName);
        http->AddParam("new_file_name", request.localPath);
        break;
    case Request::SetProjectFileStatusKind:
        endpoint("project/file", HttpRequest::Post, true);
        http->AddParam("project_name", request.projectName);
        http->AddParam("file_name", request.fileName);
        http->AddIntParam("status", request.status);
        break;
    case Request::EnableEditableWithStartKind:
        endpoint("project/file/share/enableEditableWithStart", HttpRequest::Post, true);
        http->AddParam("project_name", request.projectName);
        http->AddParam("file_name", request.fileName);
        http->AddParam("with_username", request.withUser);
        break;
    case Request::SetNotificationIdKind:
        endpoint("user/notificationId", HttpRequest::Post, true);
        http->AddParam("notification_id", request.fileName);
        break;
    case Request::UploadServerLogKind:
        endpoint("user/logs", HttpRequest::Post, true);
        http->AddParam("logs", request.fileName);
        break;
    case Request::GetServerListKind:
        // The configured list address, which must be https like the service itself.
        if (request.text.compare(0, 8, "https://") != 0)
            return nullptr;
        http->url = request.text;
        http->method = HttpRequest::Get;
        break;
    case Request::GetLiabilityPdfKind:
        endpoint("pdf/liability", HttpRequest::Get, true);
        http->AddParam("doctor_name", request.userName);
        http->AddParam("patient_name", request.fileName);
        http->AddParam("project_name", request.projectName);
        http->AddParam("last_modified", request.text);
        http->AddParam("language", request.message);
        http->transferMode = HttpRequest::DownloadToFile;
        break;
    case Request::RegisterUserKind:
        endpoint("user/register", HttpRequest::Post, false);
        http->AddParam("email", request.registerData.email);
        http->AddParam("password", request.registerData.password);
        http->AddParam("data", JsonText(writeRegisterUserData(request.registerData)));
        break;
    case Request::RemoveProjectKind:
        endpoint("project", HttpRequest::Delete, true);
        http->AddParam("project_name", request.projectName);
        break;
    case Request::ArchiveProjectKind:
        endpoint("project/archive", HttpRequest::Post, true);
        http->AddParam("project_name", request.projectName);
        break;
    case Request::PasswordResetKind:
        endpoint("user/requestPasswordReset", HttpRequest::Post, false);
        http->AddParam("username", request.withUser);
        break;
    case Request::AddProjectFileShareKind:
        endpoint("project/file/share", HttpRequest::Post, true);
        http->AddParam("project_name", request.projectName);
        http->AddParam("file_name", request.fileName);
        http->AddParam("with_username", request.withUser);
        http->AddParam("message", request.message);
        http->AddBoolParam("anonymize", request.anonymize);
        http->AddBoolParam("editable", request.editable);
        break;
    case Request::AddProjectShareKind:
        endpoint("project/share", HttpRequest::Post, true);
        http->AddParam("project_name", request.projectName);
        http->AddParam("with_username", request.withUser);
        http->AddParam("message", request.message);
        http->AddBoolParam("anonymize", request.anonymize);
        http->AddBoolParam("editable", request.editable);
        break;
    case Request::ChatAddKind:
        endpoint("project/chat", HttpRequest::Post, true);
        http->AddParam("project_name", request.projectName);
        http->AddParam("file_name", request.fileName);
        http->AddParam("text", request.type);
        break;
    case Request::ChatGetKind:
        endpoint("project/chat", HttpRequest::Get, true);
        http->AddParam("project_name", request.projectName);
        http->AddParam("file_name", request.fileName);
        http->AddParam("since", FormatIsoDateTime(request.created));
        break;
    case Request::GetAssetListKind:
        endpoint("asset/list", HttpRequest::Get, true);
        http->AddParam("pool", request.projectName);
        break;
    case Request::UserEventKind:
        endpoint("user/event", HttpRequest::Post, true);
        http->AddParam("event_type", request.projectName);
        http->AddParam("event_data", request.fileName);
        break;
    case Request::SetEditableAsProKind:
        endpoint("project/file/setEditableAsPro", HttpRequest::Post, true);
        http->AddParam("project_name", request.projectName);
        http->AddParam("file_name", request.fileName);
        http->AddBoolParam("editable", request.editable);
        break;
    case Request::SetProjectOwnerKind:
        endpoint("project/setOwner", HttpRequest::Post, true);
        http->AddParam("project_name", request.projectName);
        http->AddParam("owner", request.userName);
        break;
    case Request::SetUserDataKind:
        endpoint("user/data", HttpRequest::Post, true);
        http->AddParam("data", request.fileName);
        break;
    case Request::DrillReportKind:
        endpoint("drillReport", HttpRequest::Post, true);
        http->AddParam("patient_name", request.projectName);
        http->AddFilePart("file", request.fileName);
        http->transferMode = HttpRequest::UploadWithFile;
        break;
    case Request::GetSessionKind:
        endpoint("user/session", HttpRequest::Get, true);
        break;
    case Request::GetAssetFileKind:
        endpoint("asset", HttpRequest::Get, true);
        http->AddParam("pool", request.projectName);
        http->AddParam("name", request.fileName);
        http->transferMode = HttpRequest::DownloadToFile;
        break;
    default:
        return nullptr;
    }
    return http;
}

bool Client::ResumeOn() const
{
    return m_user.featureFlags.count("download_resume") > 0;
}

void Client::StartTransfer(const Request &request, const Completion &done)
{
    auto attempt = std::make_shared<Attempt>();
    std::unique_lock<std::mutex> lock(m_mutex);
    // A second download of a file that is already coming is dropped: no transfer, no event.
    if (request.kind == Request::GetProjectFileKind && request.retryCount == 0 &&
        IsPending(request.kind, request.projectName, request.fileName))
        return;
    std::int64_t expectedSize = 0;
    if (request.kind == Request::GetProjectFileKind)
        for (const Project &project : m_projects)
            if (project.name == request.projectName)
                for (const ProjectFile &file : project.files)
                    if (file.name == request.fileName && expectedSize == 0)
                        expectedSize = static_cast<std::int64_t>(file.size);
    if (isDownload(request.kind) && request.retryCount == 0 && IsCachedAndCurrent(request)) {
        ReplyExtras extras;
        if (request.kind == Request::GetAssetFileKind)
            extras.cacheDate = m_assetCache.GetDate(AssetCacheKey(request.projectName, request.fileName));
        lock.unlock();
        ClientEvent event;
        event.success = true;
        event.status = Done;
        Report(request, event, done, extras);
        return;
    }
    // A download without a destination (a name the cache refuses) never starts.
    std::unique_ptr<HttpRequest> http =
        isDownload(request.kind) && request.localPath.empty() ? nullptr : Build(request);
    bool prepared = false;
    if (http && isDownload(request.kind)) {
        const std::string tmp = tmpPathOf(request);
        std::error_code error;
        const auto remembered = m_resumeTable.find(tmp);
        const bool resume = ResumeOn() && remembered != m_resumeTable.end() && !remembered->second.empty() &&
                            std::filesystem::is_regular_file(tmp, error);
        if (resume) {
            attempt->expectedLastModified = remembered->second;
            http->AddParam("offset", std::to_string(std::filesystem::file_size(tmp, error)));
            prepared = http->PrepareResumedDownload(tmp);
        } else {
            const std::filesystem::path parent = std::filesystem::path(tmp).parent_path();
            if (!parent.empty())
                std::filesystem::create_directories(parent, error);
            prepared = http->PrepareFileDownload(tmp);
        }
        // Network thread: remembers the server's version of a fresh download and stops a
        // resumed one whose file has changed, so no bytes of two versions are joined.
        http->headerHook = [this, attempt, tmp](const std::string &name, const std::string &value) {
            if (name.size() != 13 || strcasecmp(name.c_str(), "Last-Modified") != 0 || attempt->checked)
                return true;
            attempt->checked = true;
            std::lock_guard<std::mutex> hookLock(m_mutex);
            if (!ResumeOn())
                return true;
            if (attempt->expectedLastModified.empty()) {
                m_resumeTable.emplace(tmp, value);
                return true;
            }
            attempt->mismatch = value != attempt->expectedLastModified;
            return !attempt->mismatch;
        };
    } else if (http) {
        prepared = http->Prepare();
    }
    if (!prepared || m_closing) {
        lock.unlock();
        ClientEvent event;
        event.status = m_closing ? NotKnownYet : NoReply;
        Report(request, event, done);
        return;
    }
    // The transfer id is recorded before its completion can run: Complete takes this mutex.
    const bool throttled = request.kind == Request::UploadKind || isDownload(request.kind);
    TransferEngine::Progress progress;
    if (throttled) {
        // Completion thread. The rate counts this transfer's bytes only, once a second at most.
        struct Rate {
            double baseBytes = 0, rate = 0;
            std::chrono::steady_clock::time_point baseTime;
            bool started = false;
        };
        auto rate = std::make_shared<Rate>();
        const double offset = static_cast<double>(http->resumeOffset);
        const double expected = static_cast<double>(expectedSize) - offset;
        progress = [this, request, offset, rate, expected](double total, double current) {
            if (total <= 0)
                total = expected; // the server sent no size: the project list's, if any
            if (total <= 0)
                return; // no size known: nothing to report against
            const auto now = std::chrono::steady_clock::now();
            if (!rate->started) {
                *rate = Rate{current, 0, now, true};
            } else if (now - rate->baseTime >= std::chrono::seconds(1)) {
                const double seconds = std::chrono::duration<double>(now - rate->baseTime).count();
                rate->rate = (current - rate->baseBytes) / seconds;
                rate->baseBytes = current;
                rate->baseTime = now;
            }
            ReportProgress(request, offset, total, current, rate->rate);
        };
    }
    const long long transfer = Engine().Start(
        std::move(http),
        [this, request, attempt, done](HttpRequest &finished, bool cancelled) {
            Complete(request, finished, cancelled, *attempt, done);
        },
        std::move(progress), throttled);
    m_running[request.id] = Running{transfer, request.kind, 0, request.projectName, request.fileName};
}

void Client::Complete(const Request &request, HttpRequest &http, bool cancelled, const Attempt &attempt,
                      const Completion &done)
{
    ClientEvent event;
    ReplyExtras extras;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_running.erase(request.id);
    if (m_dropped.erase(request.id))
        return; // a reset dropped it: its owner is gone
    if (cancelled || attempt.mismatch) {
        event.status = NotKnownYet;
        if (attempt.mismatch) {
            // The partial file belongs to an older version: the next request starts afresh.
            const std::string tmp = tmpPathOf(request);
            m_resumeTable.erase(tmp);
            std::remove(tmp.c_str());
        }
        lock.unlock();
        Report(request, event, done);
        return;
    }
    switch (request.kind) {
    case Request::OpenSessionKind: {
        LoginResult login = ReadLoginReply(http);
        m_user = login.user;
        event.status = login.status;
        if (login.status == Done) {
            m_sessionId = login.sessionId;
            m_userName = login.userName;
            m_session = true;
            m_resumeTable.clear();
            m_projectsLastModified.clear();
            OpenProjectCache();
        }
        break;
    }
    case Request::CloseSessionKind:
        event.status = ReadResult(http);
        m_sessionId.clear();
        m_userName.clear();
        m_user = User();
        m_session = false;
        break;
    case Request::GetProjectsKind: {
        ProjectListResult list = ReadProjectListReply(http);
        event.status = list.status;
        if (list.status == Done) {
            sortProjects(list.projects);
            m_projects = std::move(list.projects);
            if (m_projectCache.IsOpen())
                writeJsonToFile(http.reply, m_projectCache.Path() + "/projectlist.txt");
            m_projectsLastModified = http.replyHeaders.Get("Last-Modified");
        }
        break;
    }
    case Request::AddProjectKind:
        event.status = ReadAddProjectReply(http);
        break;
    case Request::GetProjectFileKind:
    case Request::GetAssetFileKind:
    case Request::GetLiabilityPdfKind: {
        event.status = ReadDownloadReply(http);
        const std::string tmp = tmpPathOf(request);
        if (event.status == NoReply && request.retryCount < MaxDownloadRetries) {
            std::printf("retry file %s/%s\n", request.projectName.c_str(), request.fileName.c_str());
            Request again = request;
            ++again.retryCount;
            lock.unlock();
            StartTransfer(again, done); // resumes from the partial file when it may
            return;
        }
        if (event.status == Done) {
            m_resumeTable.erase(tmp);
            std::error_code error;
            std::filesystem::rename(tmp, request.localPath, error);
            if (error) {
                std::printf("file rename '%s' to '%s' failed: %d\n", tmp.c_str(), request.localPath.c_str(),
                            error.value());
                event.status = MoveFailed;
            }
        }
        const bool asset = request.kind == Request::GetAssetFileKind;
        LocalCache &cache = asset ? m_assetCache : m_projectCache;
        const std::string key = asset ? AssetCacheKey(request.projectName, request.fileName)
                                      : cache.ProjectFileKey(request.projectName, request.fileName);
        if (event.status == Done && cache.IsOpen()) {
            // The copy is current while the list shows the date the server sent.
            if (request.localPath == cache.PathOf(key) &&
                (!cache.SetDate(key, http.replyHeaders.GetDate("Last-Modified")) || !cache.WriteMap()))
                std::printf("ERROR writing cache map\n");
        } else if (event.status == HttpError && !asset) {
            m_resumeTable.erase(tmp);
            std::remove(tmp.c_str());
        }
        if (asset)
            extras.cacheDate = cache.GetDate(key);
        break;
    }
    case Request::UploadKind:
        event.status = ReadAddProjectFileReply(http).status;
        break;
    case Request::RegisterUserKind: {
        const RegisterResult registered = ReadRegisterReply(http);
        event.status = registered.status;
        extras.sentActivationLink = registered.sentActivationLink;
        break;
    }
    case Request::ArchiveProjectKind:
        event.status = ReadArchiveReply(http);
        break;
    case Request::CopyProjectFileKind:
        event.status = ReadCopyFileReply(http).status;
        break;
    case Request::SetProjectFileStatusKind:
    case Request::EnableEditableWithStartKind:
    case Request::SetNotificationIdKind:
    case Request::UploadServerLogKind:
        event.status = ReadResult(http);
        break;
    case Request::GetServerListKind: {
        ServerListResult list = ReadServerListReply(http);
        event.status = list.status;
        if (list.status == Done)
            m_servers = std::move(list.servers);
        break;
    }
    case Request::AddProjectFileShareKind: {
        const FileShareResult share = ReadFileShareReply(http);
        event.status = share.status;
        extras.shareId = share.shareId;
        extras.prescriptionUrl = share.prescriptionUrl;
        extras.sharedWithStart = share.sharedWithStart;
        break;
    }
    case Request::AddProjectShareKind:
        event.status = ReadProjectShareReply(http);
        break;
    case Request::ChatGetKind: {
        ChatResult chat = ReadChatReply(http);
        event.status = chat.status;
        extras.messages = std::move(chat.messages);
        break;
    }
    case Request::GetAssetListKind: {
        AssetListResult list = ReadAssetListReply(http);
        event.status = list.status;
        if (list.status == Done)
            m_assetLists[request.projectName] = std::move(list.assets);
        break;
    }
    case Request::DrillReportKind: {
        const DrillReportResult report = ReadDrillReportReply(http);
        event.status = report.status;
        extras.reportUrl = report.reportUrl;
        break;
    }
    case Request::GetSessionKind: {
        const LoginResult session = ReadSessionReply(http);
        event.status = session.status;
        if (session.status == Done)
            m_user = session.user;
        break;
    }
    case Request::RemoveProjectFileKind:
    case Request::RemoveProjectKind:
    case Request::PasswordResetKind:
    case Request::ChatAddKind:
    case Request::UserEventKind:
    case Request::SetEditableAsProKind:
    case Request::SetProjectOwnerKind:
    case Request::SetUserDataKind:
        event.status = ReadResult(http);
        break;
    default:
        event.status = NoReply;
    }
    event.success = IsSuccess(event.status);
    lock.unlock();
    Report(request, event, done, extras);
}

double Client::NetworkThreadCpuSeconds()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_engine ? m_engine->NetworkThreadCpuSeconds() : 0;
}

bool Client::HasSession() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_session;
}

void Client::SetSession(bool open)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_session = open;
}

std::string Client::SessionId() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sessionId;
}

User Client::GetUser() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_user;
}

std::vector<Project> Client::Projects() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_projects;
}

std::vector<int> Client::GetPendingRequestKinds() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<int> kinds;
    for (const auto &entry : m_pending)
        kinds.push_back(entry.second.kind);
    return kinds;
}

bool Client::PreparedRequest(const RequestId &id, Request &request) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto &entry : m_pending) {
        if (entry.first == id) {
            request = entry.second;
            return true;
        }
    }
    return false;
}

} // namespace ruz
