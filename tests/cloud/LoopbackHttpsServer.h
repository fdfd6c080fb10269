// A scripted HTTPS server on 127.0.0.1 for the cloud client's tests. On construction it
// makes a throw-away CA and a server certificate it signs (SAN 127.0.0.1 and localhost),
// plus a second, unrelated CA that must not be trusted, all in a temporary folder; then it
// listens on an ephemeral port on its own thread. Tests add handlers through server().
#pragma once

#include <httplib.h>

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <thread>

class LoopbackHttpsServer
{
public:
    LoopbackHttpsServer();
    ~LoopbackHttpsServer();

    httplib::SSLServer &server() { return *m_server; }
    // "https://127.0.0.1:<port>" (host "127.0.0.1") or with host "localhost".
    std::string baseUrl(const std::string &host = "127.0.0.1") const;
    int port() const { return m_port; }
    // PEM file of the CA that signed the server certificate.
    std::string caFile() const;
    // PEM file of a CA that signed nothing the server presents.
    std::string wrongCaFile() const;
    // A path in the server's temporary folder.
    std::string path(const std::string &name) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;
    int m_port = 0;
};
