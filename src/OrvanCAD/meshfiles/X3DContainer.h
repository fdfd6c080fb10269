// The enciphered mesh container (".x3d" files): a mesh's OBJ text enciphered with
// AES-256-CBC (PKCS#7 padding) behind a binary header. Layout, integers 64-bit
// little-endian: "X3D", version 1, plaintext size, IV size (16), ciphertext size, the IV,
// the ciphertext.
//
// The key is an installation setting (options.ini, group "MeshContainer", key "Key": 32
// ASCII characters), or set by the program for the session; it is never built in.
//
// Failures throw std::runtime_error (OpenSSL's error lines for cipher failures).
// Thread safety: the functions keep no state apart from the session key, which is set
// before use.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <string>
#include <vector>

struct X3DContainer {
    char Magic[3] = {'X', '3', 'D'};
    std::uint64_t Version = 1;
    std::uint64_t PlainSize = 0, IVSize = 0, CipherSize = 0;
    std::vector<unsigned char> IV, Cipher;
};

// Replaces the configured key for this process (an empty key returns to the setting).
void SetX3DContainerKey(const QByteArray &key);

X3DContainer EncryptX3DContainer(const std::vector<unsigned char> &plain);
std::vector<unsigned char> SerializeX3DContainer(const X3DContainer &container);
// Refuses a foreign magic, another version, an IV other than 16 bytes, a ciphertext that
// is not whole blocks or too short for the plaintext, and data shorter than the header
// says.
X3DContainer ParseX3DContainer(const std::vector<unsigned char> &data);
std::vector<unsigned char> DecryptX3DContainer(const X3DContainer &container);
std::string GetOpenSSLErrorText();
