#include "LoopbackHttpsServer.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace {

struct Certificate {
    EVP_PKEY *key = nullptr;
    X509 *cert = nullptr;
    ~Certificate()
    {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

void addExtension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        throw std::runtime_error("certificate extension");
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// A CA certificate (issuer null) or a server certificate signed by issuer.
void makeCertificate(Certificate &out, const char *commonName, const Certificate *issuer, long serial)
{
    out.key = EVP_EC_gen("P-256");
    out.cert = X509_new();
    if (!out.key || !out.cert)
        throw std::runtime_error("certificate key");
    X509_set_version(out.cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(out.cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(out.cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(out.cert), 2 * 86400);
    X509_set_pubkey(out.cert, out.key);
    X509_NAME *name = X509_get_subject_name(out.cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(commonName), -1, -1,
                               0);
    X509 *issuerCert = issuer ? issuer->cert : out.cert;
    X509_set_issuer_name(out.cert, X509_get_subject_name(issuerCert));
    if (!issuer) {
        addExtension(out.cert, issuerCert, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(out.cert, issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign");
        addExtension(out.cert, issuerCert, NID_subject_key_identifier, "hash");
    } else {
        addExtension(out.cert, issuerCert, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(out.cert, issuerCert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        addExtension(out.cert, issuerCert, NID_ext_key_usage, "serverAuth");
        addExtension(out.cert, issuerCert, NID_authority_key_identifier, "keyid:always");
    }
    if (!X509_sign(out.cert, issuer ? issuer->key : out.key, EVP_sha256()))
        throw std::runtime_error("certificate signature");
}

void writePem(const std::string &path, X509 *cert, EVP_PKEY *key)
{
    std::FILE *file = std::fopen(path.c_str(), "w");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    const bool ok = cert ? PEM_write_X509(file, cert) : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(file);
    if (!ok)
        throw std::runtime_error("cannot write " + path);
}

} // namespace

LoopbackHttpsServer::LoopbackHttpsServer()
{
    Certificate ca, wrongCa, server;
    makeCertificate(ca, "Loopback Test CA", nullptr, 1);
    makeCertificate(wrongCa, "Unrelated Test CA", nullptr, 2);
    makeCertificate(server, "127.0.0.1", &ca, 3);
    writePem(caFile(), ca.cert, nullptr);
    writePem(wrongCaFile(), wrongCa.cert, nullptr);
    writePem(path("server.pem"), server.cert, nullptr);
    writePem(path("server.key"), nullptr, server.key);

    m_server = std::make_unique<httplib::SSLServer>(path("server.pem").c_str(), path("server.key").c_str());
    if (!m_server->is_valid())
        throw std::runtime_error("TLS server setup failed");
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("no loopback port");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // A stop before the accept loop runs would be lost and the join would hang.
    for (int i = 0; i < 30000 && !m_server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackHttpsServer::~LoopbackHttpsServer()
{
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

std::string LoopbackHttpsServer::baseUrl(const std::string &host) const
{
    return "https://" + host + ":" + std::to_string(m_port);
}

std::string LoopbackHttpsServer::caFile() const
{
    return path("ca.pem");
}

std::string LoopbackHttpsServer::wrongCaFile() const
{
    return path("wrong-ca.pem");
}

std::string LoopbackHttpsServer::path(const std::string &name) const
{
    return m_dir.filePath(QString::fromStdString(name)).toStdString();
}
