#include "browser/crypto/EncryptedContainer.h"
#include "browser/crypto/FileDigest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace encrypted_container_test {

const QByteArray kPass = QByteArrayLiteral("CorrectHorseBatteryStaple");

ByteVector Bytes(size_t count, unsigned seed)
{
    ByteVector bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t((i * 2654435761u + seed) >> 11);
    return bytes;
}

ByteVector ToVector(const QByteArray &bytes)
{
    return ByteVector(bytes.begin(), bytes.end());
}

TEST(EncryptedContainer, RoundTripsInEveryModeWithTheContainerSizeOfItsPlaintext)
{
    // plaintext length -> container length: header and salt, then whole blocks with one
    // block of padding when the plaintext fills its last block.
    const std::pair<size_t, size_t> sizes[] = {{0, 32}, {1, 32}, {15, 32}, {16, 48}, {17, 48}, {100000, 100016 + 16}};
    for (KeyDerivationMode mode : {kKeyDerivationMd5, kKeyDerivationSha256, kKeyDerivationPbkdf2}) {
        for (const auto &[plainSize, containerSize] : sizes) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << plainSize << " bytes");
            const ByteVector plain = Bytes(plainSize, unsigned(mode));
            const std::optional<ByteVector> first = EncryptBuffer(plain, kPass, mode);
            const std::optional<ByteVector> second = EncryptBuffer(plain, kPass, mode);
            ASSERT_TRUE(first && second);
            EXPECT_EQ(first->size(), containerSize);
            EXPECT_EQ(std::string(first->begin(), first->begin() + 8), "Salted__");
            EXPECT_NE(*first, *second); // a fresh salt each time
            EXPECT_EQ(DecryptBuffer(*first, kPass, mode), plain);
            EXPECT_EQ(DecryptBuffer(ByteVector(*second), kPass, mode), plain); // in place
            const std::optional<QByteArray> fromBytes = DecryptBuffer(
                QByteArray(reinterpret_cast<const char *>(first->data()), int(first->size())), kPass, mode);
            ASSERT_TRUE(fromBytes);
            EXPECT_EQ(ToVector(*fromBytes), plain);
        }
    }
    // An empty pass phrase is a pass phrase like any other.
    const ByteVector plain = Bytes(40, 7);
    EXPECT_EQ(DecryptBuffer(*EncryptBuffer(plain, QByteArray(), kKeyDerivationPbkdf2), QByteArray(), 2), plain);
}

TEST(EncryptedContainer, WrongKeysModesAndMalformedContainersNeverGiveThePlaintext)
{
    const ByteVector plain = Bytes(1000, 3);
    const ByteVector container = *EncryptBuffer(plain, kPass, kKeyDerivationPbkdf2);
    // The padding check refuses almost every wrong key; the rare one it lets through still
    // never yields the plaintext (the container carries no MAC).
    for (const auto &[pass, mode] : std::vector<std::pair<QByteArray, int>>{
             {kPass, kKeyDerivationMd5}, {kPass, kKeyDerivationSha256}, {"CorrectHorseBatteryStaplE", 2}, {"", 2}}) {
        const std::optional<ByteVector> result = DecryptBuffer(container, pass, mode);
        EXPECT_TRUE(!result || *result != plain) << pass.constData() << " mode " << mode;
    }
    // Decrypting in place checks the padding itself: it agrees with the cipher's own check
    // on every key, right or wrong.
    for (int i = 0; i < 300; ++i) {
        const QByteArray pass = i == 0 ? kPass : QByteArray::number(i);
        EXPECT_EQ(DecryptBuffer(ByteVector(container), pass, 2), DecryptBuffer(container, pass, 2)) << i;
    }
    // No such mode: nothing either way.
    EXPECT_FALSE(EncryptBuffer(plain, kPass, 3));
    EXPECT_FALSE(EncryptBuffer(plain, kPass, -1));
    EXPECT_FALSE(DecryptBuffer(container, kPass, 3));

    // Malformed containers: too short, no header, not whole blocks, truncated by a block.
    const auto cut = [&](size_t size) { return ByteVector(container.begin(), container.begin() + size); };
    ByteVector renamed = container;
    renamed[0] = 's';
    for (const ByteVector &bad :
         {ByteVector(), cut(8), cut(15), cut(16), cut(31), renamed, cut(container.size() - 1)}) {
        EXPECT_FALSE(DecryptBuffer(bad, kPass, kKeyDerivationPbkdf2)) << bad.size() << " bytes";
        EXPECT_FALSE(DecryptBuffer(ByteVector(bad), kPass, kKeyDerivationPbkdf2)) << bad.size() << " bytes";
    }
    const std::optional<ByteVector> truncated = DecryptBuffer(cut(container.size() - 16), kPass, 2);
    EXPECT_TRUE(!truncated || *truncated != plain);
}

TEST(EncryptedContainer, FilesAreExchangedWithOpensslEncBothWays)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        GTEST_SKIP() << "no openssl command";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ByteVector plain = Bytes(5000, 11);
    ASSERT_TRUE(praxolite::test::WriteAll(dir.filePath("plain.stl"),
                                          QByteArray(reinterpret_cast<const char *>(plain.data()), int(plain.size()))));
    // Each mode and the openssl options that derive the same key.
    const std::pair<KeyDerivationMode, QStringList> modes[] = {
        {kKeyDerivationMd5, {"-md", "md5"}},
        {kKeyDerivationSha256, {"-md", "sha256"}},
        {kKeyDerivationPbkdf2, {"-pbkdf2", "-iter", "1", "-md", "sha256"}},
    };
    const auto run = [&](const QStringList &arguments) {
        QProcess process;
        process.start(openssl, arguments);
        return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    };
    for (const auto &[mode, options] : modes) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        const QStringList common =
            QStringList{"enc", "-aes-256-cbc", "-pass", "pass:" + QString::fromLatin1(kPass)} + options;
        // Written here, read by openssl.
        ASSERT_TRUE(
            EncryptFile(dir.filePath("plain.stl").toStdString(), dir.filePath("ours.xstl").toStdString(), kPass, mode));
        ASSERT_TRUE(run(common + QStringList{"-d", "-in", dir.filePath("ours.xstl"), "-out", dir.filePath("a.stl")}));
        EXPECT_EQ(ToVector(praxolite::test::ReadAll(dir.filePath("a.stl"))), plain);
        // Written by openssl, read here.
        ASSERT_TRUE(run(common + QStringList{"-e", "-in", dir.filePath("plain.stl"), "-out", dir.filePath("b.xstl")}));
        EXPECT_EQ(DecryptFile(dir.filePath("b.xstl").toStdString(), kPass, mode), plain);
    }
}

TEST(EncryptedContainer, EncryptFileWorksInPlaceAndLeavesTheOutputAsItWasOnFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("mesh.stl");
    ASSERT_TRUE(praxolite::test::WriteAll(file, "solid x\nendsolid x\n"));
    ASSERT_TRUE(EncryptFile(file.toStdString(), file.toStdString(), kPass, kKeyDerivationPbkdf2));
    const std::optional<ByteVector> back =
        DecryptBuffer(ToVector(praxolite::test::ReadAll(file)), kPass, kKeyDerivationPbkdf2);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string(back->begin(), back->end()), "solid x\nendsolid x\n");

    // Missing input, unknown mode, unwritable target: false, and what was there stays.
    const QString kept = dir.filePath("kept.xstl");
    ASSERT_TRUE(praxolite::test::WriteAll(kept, "kept"));
    EXPECT_FALSE(EncryptFile(dir.filePath("missing.stl").toStdString(), kept.toStdString(), kPass, 2));
    EXPECT_FALSE(EncryptFile(file.toStdString(), kept.toStdString(), kPass, 7));
    EXPECT_EQ(praxolite::test::ReadAll(kept), QByteArray("kept"));
    EXPECT_FALSE(EncryptFile(file.toStdString(), dir.filePath("absent/x.xstl").toStdString(), kPass, 2));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"kept.xstl", "mesh.stl"}));
}

TEST(FileDigest, Sha256OfBuffersAndFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(praxolite::test::WriteAll(dir.filePath("empty"), QByteArray()));
    ASSERT_TRUE(praxolite::test::WriteAll(dir.filePath("abc"), "abc"));
    const std::string empty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_EQ(Sha256Hex({}), empty);
    EXPECT_EQ(Sha256Hex({'a', 'b', 'c'}), abc);
    const std::string emptyPath = dir.filePath("empty").toStdString();
    EXPECT_EQ(HashFileSha256(emptyPath).path, emptyPath);
    EXPECT_EQ(HashFileSha256(emptyPath).digest, empty);
    EXPECT_EQ(HashFileSha256(dir.filePath("abc").toStdString()).digest, abc);
    // A file read in several pieces gives the digest of its whole content.
    const ByteVector large = Bytes(3u << 20, 5);
    ASSERT_TRUE(praxolite::test::WriteAll(dir.filePath("large"),
                                          QByteArray(reinterpret_cast<const char *>(large.data()), int(large.size()))));
    EXPECT_EQ(HashFileSha256(dir.filePath("large").toStdString()).digest, *Sha256Hex(large));
    for (const QString &bad : {dir.filePath("missing"), dir.path()}) {
        const FileDigest none = HashFileSha256(bad.toStdString());
        EXPECT_TRUE(none.path.empty() && none.digest.empty()) << bad.toStdString();
    }
    const uint8_t bytes[] = {0x00, 0x0F, 0xA0, 0xFF};
    EXPECT_EQ(BytesToHex(bytes, 4), "000fa0ff");
}

} // namespace encrypted_container_test
