// Whole byte buffers in OpenSSL's salted container: "Salted__", an 8-byte salt, then the
// AES-256-CBC ciphertext with PKCS#7 padding. Key and IV come from a pass phrase and the
// salt by a key-derivation mode:
//   0  EVP_BytesToKey with MD5, one round;
//   1  EVP_BytesToKey with SHA-256, one round;
//   2  PBKDF2-HMAC-SHA-256 with one iteration, 48 bytes (key, then IV);
//   any other mode derives nothing, and every operation fails.
// The ".xstl" mesh files are such containers (mode 2, the pass phrase of the CAD settings);
// "openssl enc -aes-256-cbc -pbkdf2 -iter 1 -md sha256" writes and reads the same layout.
//
// No function shows a message or throws: failure is an empty result.
// Thread safety: stateless; any thread.
#pragma once

#include <QByteArray>

#include <array>
#include <optional>

enum KeyDerivationMode { KeyDerivationMd5 = 0, KeyDerivationSha256 = 1, KeyDerivationPbkdf2 = 2 };

struct DerivedKey {
    std::array<unsigned char, 64> key{}; // the first 32 bytes are used
    std::array<unsigned char, 16> iv{};
    bool valid = false;
};

// Key and IV for AES-256-CBC from the pass phrase and an 8-byte salt by the mode.
std::optional<DerivedKey> DeriveContainerKey(const QByteArray &passPhrase, const unsigned char *salt, int mode);

// The plaintext of a salted container, or no value when the header is missing, the mode
// is unknown, or deciphering fails (a wrong pass phrase normally fails the padding check).
std::optional<QByteArray> DecryptBuffer(const QByteArray &container, const QByteArray &passPhrase, int mode);
