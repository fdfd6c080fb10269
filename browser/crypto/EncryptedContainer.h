// Whole buffers and files in one password-based container, the salted layout of OpenSSL's
// "enc" command: "Salted__", 8 random salt bytes, then AES-256-CBC with PKCS#7 padding of
// the plaintext. Key and IV come from the pass phrase and the salt by one of three
// derivations (KeyDerivationMode). Encrypted mesh files (".xstl") and the navigation export
// use it; files of either are exchanged with `openssl enc -aes-256-cbc`.
//
// This is obfuscation, not protection: the pass phrases are installation settings that
// ship with the program, the derivations run a single iteration, and the container has no
// MAC, so blocks altered inside a file are not detected (only a damaged last block is,
// through the padding check). The layout is kept because existing files use it.
//
// The functions show nothing, log nothing and throw nothing: failure is their result. No
// shared state: any thread, in parallel.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

typedef struct evp_cipher_st EVP_CIPHER;

using ByteVector = std::vector<uint8_t>;

// How key and IV are derived from pass phrase and salt (any other value: no key).
using KeyDerivationMode = int;
constexpr KeyDerivationMode kKeyDerivationMd5 = 0;    // EVP_BytesToKey, MD5, one iteration
constexpr KeyDerivationMode kKeyDerivationSha256 = 1; // EVP_BytesToKey, SHA-256, one iteration
constexpr KeyDerivationMode kKeyDerivationPbkdf2 = 2; // PBKDF2-HMAC-SHA256, one iteration

struct DerivedKey {
    uint8_t key[64] = {}; // the first 32 bytes are AES-256's key
    uint8_t iv[16] = {};
    bool valid = false;
};

// The pass phrase is taken byte for byte (no terminator, no trimming); it may be empty.
std::optional<ByteVector> DecryptBuffer(const ByteVector &container, const QByteArray &passPhrase,
                                        KeyDerivationMode mode);
// The same for a container held in a QByteArray (the mesh readers' form).
std::optional<QByteArray> DecryptBuffer(const QByteArray &container, const QByteArray &passPhrase,
                                        KeyDerivationMode mode);
// The same, decrypting in the container's own memory: the result reuses it, so that a
// large file costs one buffer.
std::optional<ByteVector> DecryptBuffer(ByteVector &&container, const QByteArray &passPhrase, KeyDerivationMode mode);
// Reads a whole container file (UTF-8 path) and decrypts it in place; no value when the
// file cannot be read or does not decrypt.
std::optional<ByteVector> DecryptFile(const std::string &path, const QByteArray &passPhrase, KeyDerivationMode mode);
std::optional<ByteVector> EncryptBuffer(const ByteVector &plaintext, const QByteArray &passPhrase,
                                        KeyDerivationMode mode);

// Encrypts the input file into the output file (UTF-8 paths; they may be the same file).
// The output is replaced atomically: true when the whole container was written, and on
// false the output is as it was.
bool EncryptFile(const std::string &inputPath, const std::string &outputPath, const QByteArray &passPhrase,
                 KeyDerivationMode mode);

// PBKDF2-HMAC-SHA256 of key length plus IV length of the cipher, split into key and IV.
std::optional<DerivedKey> DeriveKeyPbkdf2(const QByteArray &passPhrase, const uint8_t *salt, int saltLength,
                                          int iterations, const EVP_CIPHER *cipher);
