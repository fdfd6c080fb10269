#include "CloudTextCheck.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(CloudTextFuzzInputs, SeedsAndFindingsHoldTheReadersProperty)
{
    int replayed = 0;
    for (const char *folder : {"corpus/cloud_text", "regressions"}) {
        const QDir dir(QStringLiteral(PRAXOLITE_SOURCE_DIR "/tests/fuzz/") + QLatin1String(folder));
        const QStringList filter = QString::fromLatin1(folder) == QStringLiteral("regressions")
                                       ? QStringList{QStringLiteral("cloud-text-*")}
                                       : QStringList{};
        for (const QString &name : dir.entryList(filter, QDir::Files)) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            EXPECT_TRUE(cloud_text_check::Holds(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                                 std::size_t(bytes.size())))
                << name.toStdString();
            ++replayed;
        }
    }
    EXPECT_GE(replayed, 5);
}

} // namespace
