#include "OrvanCAD/meshfiles/X3DContainer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

std::vector<unsigned char> Bytes(const std::string &text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

std::string ErrorOf(const std::vector<unsigned char> &data)
{
    try {
        DecryptX3DContainer(ParseX3DContainer(data));
    } catch (const std::runtime_error &error) {
        return error.what();
    }
    return std::string();
}

class X3DContainerTest : public ::testing::Test
{
  protected:
    void SetUp() override { SetX3DContainerKey("0123456789ABCDEFGHIJKLMNOPQRSTUV"); }
    void TearDown() override { SetX3DContainerKey(QByteArray()); }
};

} // namespace

TEST_F(X3DContainerTest, RoundTripsAndCipherSizes)
{
    for (const auto &[size, cipher] : {std::pair<size_t, size_t>{0, 16}, {32, 48}, {33, 48}, {1000, 1008}}) {
        const std::vector<unsigned char> plain(size, 'v');
        const X3DContainer container = EncryptX3DContainer(plain);
        EXPECT_EQ(container.CipherSize, cipher);
        const std::vector<unsigned char> file = SerializeX3DContainer(container);
        EXPECT_EQ(file.size(), 35 + 16 + cipher);
        EXPECT_EQ(DecryptX3DContainer(ParseX3DContainer(file)), plain);
    }
    const auto a = EncryptX3DContainer(Bytes("same text")), b = EncryptX3DContainer(Bytes("same text"));
    EXPECT_NE(a.IV, b.IV);
    EXPECT_NE(a.Cipher, b.Cipher);
}

TEST_F(X3DContainerTest, ForeignDamagedAndTruncatedDataAreRefused)
{
    const std::vector<unsigned char> good = SerializeX3DContainer(EncryptX3DContainer(Bytes(std::string(40, 'f'))));
    auto lower = good;
    lower[0] = 'x';
    auto version = good;
    version[3] = 2;
    auto lastBlock = good;
    lastBlock.back() ^= 0x5a;
    auto plainSize = good;
    plainSize[11] = 39;
    auto truncated = good;
    truncated.resize(good.size() - 1);
    auto hugeCipher = good;
    hugeCipher[34] = 0x7f; // the ciphertext size's top byte
    auto ivSize = good;
    ivSize[19] = 8;
    EXPECT_EQ(ErrorOf(lower), "X3D files must start with X3D");
    EXPECT_EQ(ErrorOf(version), "Versions different from 1 are not supported");
    EXPECT_FALSE(ErrorOf(lastBlock).empty());
    EXPECT_EQ(ErrorOf(plainSize), "Size mismatch between x3d header and plaintext");
    for (const auto &bad : {truncated, hugeCipher, ivSize, std::vector<unsigned char>(good.begin(), good.begin() + 20)})
        EXPECT_EQ(ErrorOf(bad), "The X3D header does not match its data") << bad.size();
    EXPECT_EQ(ErrorOf({}), "X3D files must start with X3D");
    EXPECT_TRUE(ErrorOf(good).empty());
}

TEST(X3DContainerKey, MissingKeyIsAnError)
{
    SetX3DContainerKey(QByteArray());
    EXPECT_THROW(EncryptX3DContainer(Bytes("text")), std::runtime_error);
}
