#include "CacheMapCheck.h"
#include "CloudReplyCheck.h"
#include "CloudTextCheck.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Replays the seeds and kept findings of one fuzz target through its property.
template <typename Check>
int replay(const char *corpus, const QString &findings, Check holds)
{
    int replayed = 0;
    for (const char *folder : {corpus, "regressions"}) {
        const QDir dir(QStringLiteral(PRAXOLITE_SOURCE_DIR "/tests/fuzz/") + QLatin1String(folder));
        const QStringList filter = QString::fromLatin1(folder) == QStringLiteral("regressions")
                                       ? QStringList{findings}
                                       : QStringList{};
        for (const QString &name : dir.entryList(filter, QDir::Files)) {
            QFile file(dir.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            const QByteArray bytes = file.readAll();
            EXPECT_TRUE(holds(reinterpret_cast<const uint8_t *>(bytes.constData()), std::size_t(bytes.size())))
                << name.toStdString();
            ++replayed;
        }
    }
    return replayed;
}

TEST(CloudFuzzInputs, SeedsAndFindingsHoldTheReadersProperties)
{
    EXPECT_GE(replay("corpus/cloud_text", QStringLiteral("cloud-text-*"), cloud_text_check::Holds), 6);
    EXPECT_GE(replay("corpus/cloud_cache_map", QStringLiteral("cloud-cache-map-*"), cache_map_check::Holds), 3);
    EXPECT_GE(replay("corpus/cloud_reply", QStringLiteral("cloud-reply-*"), cloud_reply_check::Holds), 6);
}

} // namespace
