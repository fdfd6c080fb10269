// ruz::Client: the browser's cloud client as the project upload uses it. Requests are
// prepared first (each operation returns a request id and sends nothing) and sent later by
// SendRequest with a completion function, which is called once with the request's event.
//
// This form keeps the prepared requests and hands a sent request to Transmit, the one
// place where a transport carries it out; without a transport every request completes at
// once with a failure (status -1). The request table is guarded by the client's mutex,
// which is never held while a transport or completion runs, so completions may prepare
// and send further requests. Any thread.
#pragma once

#include "cloud/DateTime.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace ruz {

struct ClientEvent {
    bool success = false;
    int status = 0; // 20 on a create-project request: the account's patient limit
};

struct PatientData {
    std::string firstName;
    std::string lastName;
    std::string notes;
    DateTime dateOfBirth;
    std::map<std::string, std::string> extra;
};

struct Project {
    std::string name;
    PatientData patient;
};

using RequestId = std::string; // empty: no request
using Completion = std::function<void(const ClientEvent &)>;

struct Request {
    enum Kind { AddProjectKind = 1, RemoveProjectFileKind = 3, GetProjectsKind = 4, UploadKind = 8 };
    int kind = 0;
    Project project;         // AddProject
    std::string projectName; // file requests
    std::string fileName;
    std::string localPath;
    std::string type; // "project", "mobile"
    int status = 0;
    DateTime created;
};

class Client
{
public:
    Client() = default;
    virtual ~Client() = default;
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    RequestId AddProject(const Project &project);
    RequestId AddProjectFile(const std::string &projectName, const std::string &fileName, const std::string &localPath,
                             const std::string &type, int status, const DateTime &created);
    RequestId RemoveProjectFile(const std::string &projectName, const std::string &fileName);
    RequestId GetProjects();
    // Sends a prepared request (an empty or unknown id sends nothing).
    void SendRequest(const RequestId &id, Completion completion);

    bool HasSession() const;
    void SetSession(bool open);
    // Kinds of the prepared and running requests, in the order they were prepared.
    std::vector<int> GetPendingRequestKinds() const;
    // A copy of a prepared request; false when the id is unknown.
    bool PreparedRequest(const RequestId &id, Request &request) const;

protected:
    // Carries a sent request out and calls done once with its event.
    virtual void Transmit(const Request &request, const Completion &done);

private:
    RequestId Prepare(Request request);

    mutable std::mutex m_mutex;
    std::vector<std::pair<RequestId, Request>> m_pending;
    long long m_nextId = 1;
    bool m_session = false;
};

} // namespace ruz
