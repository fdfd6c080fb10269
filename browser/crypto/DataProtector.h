// Protection of small secrets for the current user: bytes in, an opaque blob out, and
// back. TUserKeyProtector seals with AES-256-GCM under a random key kept in a file of the
// user's data folder that only the user may read (mode 0600), made on the first
// protection. Every blob starts with a version byte (1), then the 12-byte nonce, the
// cipher text and the 16-byte tag; a blob whose tag does not check (another user's or
// machine's key, a damaged or altered blob) does not unprotect. Not thread-safe: one
// object per thread.
#pragma once

#include <QByteArray>
#include <QString>

class TDataProtector
{
public:
    virtual ~TDataProtector() = default;
    virtual bool protect(const QByteArray &plain, QByteArray &blob) = 0;
    virtual bool unprotect(const QByteArray &blob, QByteArray &plain) = 0;
};

class TUserKeyProtector : public TDataProtector
{
public:
    explicit TUserKeyProtector(const QString &keyFile);
    bool protect(const QByteArray &plain, QByteArray &blob) override;
    bool unprotect(const QByteArray &blob, QByteArray &plain) override;

    static constexpr char kVersion = 1;

private:
    // The key, made (and written 0600) when create is set and there is none yet.
    bool key(QByteArray &out, bool create);
    QString m_keyFile;
};
