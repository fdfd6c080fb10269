// The encrypted mesh container written for the export format "X3D" (".x3d"): not an X3D
// scene but the mesh's OBJ text enciphered with AES-256-CBC (PKCS#7 padding) behind a
// header: "X3D", then version (1), plaintext size, IV size (16) and ciphertext size as
// 64-bit little-endian integers, then the IV and the ciphertext.
//
// The 32-byte key is a setting of the installation ("CADSettings"/"X3D_KEY" in
// options.ini); there is no built-in key, and without one every operation fails.
// A parsed header is checked before anything is allocated: the IV size must be 16 and the
// IV and ciphertext must fill the data exactly, the ciphertext a whole number of blocks.
//
// Failures throw std::runtime_error with the texts below or OpenSSL's error lines.
// Thread safety: stateless; any thread.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <string>

struct X3DContainer {
    char Magic[3] = {'X', '3', 'D'};
    uint64_t Version = 1;
    uint64_t PlainSize = 0;
    uint64_t IVSize = 0;
    uint64_t CipherSize = 0;
    QByteArray IV;
    QByteArray Cipher;
};

// The installation's key; empty when none is configured.
QByteArray X3DContainerKey();

X3DContainer EncryptX3DContainer(const QByteArray &plain, const QByteArray &key = X3DContainerKey());
QByteArray SerializeX3DContainer(const X3DContainer &container);
// Throws "X3D files must start with X3D", "Versions different from 1 are not supported"
// or "Damaged X3D header" (sizes that the data do not hold).
X3DContainer ParseX3DContainer(const QByteArray &bytes);
// Throws on an OpenSSL failure (wrong key, damaged ciphertext) or with
// "Size mismatch between x3d header and plaintext".
QByteArray DecryptX3DContainer(const X3DContainer &container, const QByteArray &key = X3DContainerKey());
// The file bytes of a container for plain, built in one buffer (no separate ciphertext).
QByteArray EncryptX3DToBytes(const QByteArray &plain, const QByteArray &key = X3DContainerKey());
// The plaintext of container file bytes, deciphered straight from them: the checks and
// errors of ParseX3DContainer and DecryptX3DContainer without copying the ciphertext.
QByteArray DecryptX3DBytes(const QByteArray &bytes, const QByteArray &key = X3DContainerKey());
// All queued OpenSSL error lines as one text.
std::string GetOpenSSLErrorText();
