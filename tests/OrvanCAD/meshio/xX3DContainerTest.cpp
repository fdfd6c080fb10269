#include "OrvanCAD/meshio/xX3DContainer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

const QByteArray kKey("Q7KM4TXB83WNRV5PHL6ZC2YGE9SAUD0B");

std::string ErrorOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::runtime_error &error) {
        return error.what();
    }
    return {};
}

TEST(xX3DContainerTest, RoundTripsAndCipherSizes)
{
    for (const auto &[plainSize, cipherSize] : {std::pair<int, int>{0, 16}, {32, 48}, {33, 48}}) {
        const QByteArray plain(plainSize, 'v');
        const QByteArray bytes = SerializeX3DContainer(EncryptX3DContainer(plain, kKey));
        EXPECT_EQ(bytes.size(), 35 + 16 + cipherSize) << plainSize;
        EXPECT_TRUE(bytes.startsWith("X3D"));
        const X3DContainer parsed = ParseX3DContainer(bytes);
        EXPECT_EQ(parsed.CipherSize, uint64_t(cipherSize));
        EXPECT_EQ(DecryptX3DContainer(parsed, kKey), plain) << plainSize;
        const QByteArray direct = EncryptX3DToBytes(plain, kKey); // the one-buffer path, same layout
        EXPECT_EQ(direct.size(), bytes.size());
        EXPECT_EQ(DecryptX3DBytes(direct, kKey), plain);
        EXPECT_EQ(DecryptX3DContainer(ParseX3DContainer(direct), kKey), plain);
    }
    const X3DContainer first = EncryptX3DContainer("v 0 0 0\n", kKey), second = EncryptX3DContainer("v 0 0 0\n", kKey);
    EXPECT_NE(first.IV, second.IV);
    EXPECT_NE(first.Cipher, second.Cipher);
    EXPECT_FALSE(ErrorOf([] { EncryptX3DContainer("x", QByteArray()); }).empty()); // no key, no container
}

TEST(xX3DContainerTest, DamagedAndForeignDataAreRefused)
{
    const QByteArray good = SerializeX3DContainer(EncryptX3DContainer(QByteArray(40, 'f'), kKey));
    auto withField = [&](int offset, uint64_t value) {
        QByteArray bytes = good;
        std::memcpy(bytes.data() + offset, &value, 8);
        return bytes;
    };
    QByteArray lastBlock = good;
    lastBlock[lastBlock.size() - 3] = static_cast<char>(lastBlock[lastBlock.size() - 3] ^ 0x40);
    struct Case {
        const char *name;
        QByteArray bytes;
        std::string message; // empty: OpenSSL's own text
    };
    const Case cases[] = {
        {"wrong magic", "x3d" + good.mid(3), "X3D files must start with X3D"},
        {"empty", QByteArray(), "X3D files must start with X3D"},
        {"version 2", withField(3, 2), "Versions different from 1 are not supported"},
        {"IV size 17", withField(19, 17), "Damaged X3D header"},
        {"huge cipher size", withField(27, uint64_t(1) << 62), "Damaged X3D header"},
        {"truncated", good.left(good.size() - 5), "Damaged X3D header"},
        {"plaintext size changed", withField(11, 41), "Size mismatch between x3d header and plaintext"},
        {"flipped byte in the last block", lastBlock, ""},
    };
    for (const Case &c : cases) {
        const std::string error = ErrorOf([&] { DecryptX3DContainer(ParseX3DContainer(c.bytes), kKey); });
        const std::string direct = ErrorOf([&] { DecryptX3DBytes(c.bytes, kKey); });
        if (c.message.empty())
            EXPECT_FALSE(direct.empty()) << c.name;
        else
            EXPECT_EQ(direct, c.message) << c.name;
        if (c.message.empty())
            EXPECT_FALSE(error.empty()) << c.name;
        else
            EXPECT_EQ(error, c.message) << c.name;
    }
    EXPECT_FALSE(ErrorOf([&] { DecryptX3DContainer(ParseX3DContainer(good), QByteArray(32, 'w')); }).empty());
}

} // namespace
