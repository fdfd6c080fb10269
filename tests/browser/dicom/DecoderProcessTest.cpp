// Compressed files are decoded in decoder processes: a damaged JPEG 2000 or JPEG-LS file,
// a decoder that crashes and one that never answers each cost one refused file, and leave
// no process or thread behind.
#include "browser/dicom/DecoderProcess.h"
#include "browser/dicom/DicomReader.h"
#include "browser/dicom/TDicomImageData.h"

#include "DialogRecorder.h"
#include "DicomTestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gdcmReader.h>
#include <gdcmSequenceOfFragments.h>
#include <gdcmWriter.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr const char *kJpeg2000 = "1.2.840.10008.1.2.4.90";
constexpr const char *kJpegLs = "1.2.840.10008.1.2.4.80";

int ThreadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Rewrites the first image fragment of a compressed file; its lengths stay consistent, so
// only a decoder can find the damage.
bool DamageFragment(const QString &path, const std::function<void(std::string &)> &damage)
{
    gdcm::Reader reader;
    reader.SetFileName(QFile::encodeName(path).constData());
    if (!reader.Read())
        return false;
    gdcm::DataSet &ds = reader.GetFile().GetDataSet();
    gdcm::DataElement pixels = ds.GetDataElement(gdcm::Tag(0x7FE0, 0x0010));
    const gdcm::SequenceOfFragments *fragments = pixels.GetSequenceOfFragments();
    if (!fragments || fragments->GetNumberOfFragments() == 0)
        return false;
    const gdcm::ByteValue *first = fragments->GetFragment(0).GetByteValue();
    std::string codestream(first->GetPointer(), first->GetLength());
    damage(codestream);
    if (codestream.size() % 2)
        codestream.push_back('\0');
    gdcm::SmartPointer<gdcm::SequenceOfFragments> replaced = new gdcm::SequenceOfFragments;
    gdcm::Fragment fragment;
    fragment.SetByteValue(codestream.data(), uint32_t(codestream.size()));
    replaced->AddFragment(fragment);
    pixels.SetValue(*replaced);
    ds.Replace(pixels);
    gdcm::Writer writer;
    writer.SetFile(reader.GetFile());
    writer.SetFileName(QFile::encodeName(path).constData());
    return writer.Write();
}

class DecoderProcessTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override
    {
        SetDecoderProgram(std::string());
        SetDecodeTimeLimit(0);
        StopIdleDecoders();
    }

    QString Compressed(const QString &name, const char *syntax)
    {
        dicom_test::ImageSpec spec;
        spec.columns = 64;
        spec.rows = 48;
        spec.transferSyntax = syntax;
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(dicom_test::WriteImage(path, spec));
        return path;
    }
    QString Script(const QString &name, const QByteArray &body)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    bool Read(const QString &path, TDicomImageData &data)
    {
        std::memset(m_error, 0, sizeof m_error);
        return ReadDicomHeader(path, data, m_error, -1);
    }

    QTemporaryDir m_dir;
    DialogRecorder m_dialogs;
    char m_error[kDicomErrorTextSize] = {};
};

TEST_F(DecoderProcessTest, DamagedCompressedFilesAreRefusedAndLeaveNothingBehind)
{
    const int threadsBefore = ThreadCount();
    int damaged = 0;
    for (const char *syntax : {kJpeg2000, kJpegLs}) {
        const QString intact = Compressed(QStringLiteral("intact.dcm"), syntax);
        TDicomImageData data;
        ASSERT_TRUE(Read(intact, data)) << syntax << ": " << m_error;
        EXPECT_EQ(std::vector<int16_t>(data.pixels, data.pixels + 64 * 48),
                  dicom_test::ExpectedSamples([] {
                      dicom_test::ImageSpec spec;
                      spec.columns = 64;
                      spec.rows = 48;
                      return spec;
                  }()));

        const std::vector<std::function<void(std::string &)>> damages = {
            [](std::string &bytes) { bytes.resize(bytes.size() / 2); },
            [](std::string &bytes) {
                for (size_t i = 20; i < bytes.size(); i += 7)
                    bytes[i] = char(bytes[i] ^ 0x5A);
            },
            [](std::string &bytes) { bytes.resize(std::min<size_t>(bytes.size(), 24)); },
        };
        for (const auto &damage : damages) {
            const QString path = Compressed(QStringLiteral("damaged.dcm"), syntax);
            ASSERT_TRUE(DamageFragment(path, damage));
            TDicomImageData broken;
            if (!Read(path, broken))
                ++damaged;
        }
    }
    // Most damage is found (a flipped bit may still decode to some picture); none of it
    // crashed this process, and after it no decoder runs on and no codec thread stayed.
    EXPECT_GE(damaged, 4);
    StopIdleDecoders();
    EXPECT_EQ(DecoderProcessCount(), 0);
    EXPECT_EQ(ThreadCount(), threadsBefore);
}

TEST_F(DecoderProcessTest, CrashingHangingOrMissingDecoderCostsOnlyTheFile)
{
    const QString file = Compressed(QStringLiteral("scan.dcm"), kJpeg2000);
    const struct {
        const char *name;
        QByteArray script; // empty: no decoder program at all
        const char *error;
    } cases[] = {
        {"crash", "kill -SEGV $$", "Dicom error: damaged file."},
        {"hang", "exec sleep 600", "Dicom error: damaged file."},
        {"nonsense", "echo garbage; exec cat > /dev/null", "Dicom error: damaged file."},
        {"missing", QByteArray(), "Dicom error: no decoder program."},
    };
    SetDecodeTimeLimit(500);
    for (const auto &c : cases) {
        SetDecoderProgram(c.script.isEmpty() ? m_dir.filePath(QStringLiteral("absent")).toStdString()
                                             : Script(QLatin1String(c.name), c.script).toStdString());
        TDicomImageData data;
        EXPECT_FALSE(Read(file, data)) << c.name;
        EXPECT_STREQ(m_error, c.error) << c.name;
        // The failed decoder is gone at once, not left to the next call.
        EXPECT_EQ(DecoderProcessCount(), 0) << c.name;
    }
    // The real decoder serves the next file as if nothing had happened.
    SetDecoderProgram(std::string());
    SetDecodeTimeLimit(0);
    TDicomImageData data;
    EXPECT_TRUE(Read(file, data)) << m_error;
}

} // namespace
