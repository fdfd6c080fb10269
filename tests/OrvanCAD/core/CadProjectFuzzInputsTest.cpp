// Replays the CAD project reader's fuzz seeds and kept findings: every input is either
// refused without changing the document, or read and then read again once written.
#include "tests/fuzz/CadProjectInput.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(CadProjectFuzzInputsTest, SeedsReadAndKeptFindingsAreRefusedCleanly)
{
    xDocument document(praxolite::test::HomeFolder(), nullptr);
    using praxolite::fuzz::CadProjectReadOutcome;
    auto replay = [&](const QString &folder, const QString &pattern) {
        const QDir dir(QStringLiteral(PRAXOLITE_SOURCE_DIR "/tests/fuzz/") + folder);
        QStringList outcomes;
        for (const QString &name : dir.entryList({pattern}, QDir::Files)) {
            QFile file(dir.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            const QByteArray bytes = file.readAll();
            const CadProjectReadOutcome outcome = praxolite::fuzz::ReadCadProjectInput(
                document, reinterpret_cast<const uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
            outcomes << name + (outcome == CadProjectReadOutcome::Read      ? ": read"
                                : outcome == CadProjectReadOutcome::Refused ? ": refused"
                                                                            : ": broken");
        }
        return outcomes;
    };
    const QStringList seeds = replay("corpus/cad_project", "*");
    ASSERT_FALSE(seeds.isEmpty());
    for (const QString &seed : seeds)
        EXPECT_TRUE(seed.endsWith(": read")) << seed.toStdString();
    for (const QString &finding : replay("regressions", "cad-project-*"))
        EXPECT_FALSE(finding.endsWith(": broken")) << finding.toStdString();
}

} // namespace
