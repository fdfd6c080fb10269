#include "cloud/CloudClient.h"

namespace ruz {

RequestId Client::Prepare(Request request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const RequestId id = std::to_string(m_nextId++);
    m_pending.emplace_back(id, std::move(request));
    return id;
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

void Client::Transmit(const Request &, const Completion &done)
{
    ClientEvent event;
    event.success = false;
    event.status = -1;
    done(event);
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
