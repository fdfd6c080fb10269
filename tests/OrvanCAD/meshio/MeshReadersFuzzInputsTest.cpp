// Replays the mesh readers' fuzz seeds and kept findings: none crashes, and every mesh
// that comes out names only its own points.
#include "tests/fuzz/MeshReadersInput.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(MeshReadersFuzzInputsTest, SeedsAndKeptFindingsReadCleanly)
{
    int replayed = 0;
    for (const auto &[folder, pattern] : {std::pair<QString, QString>{"corpus/mesh_readers", "*"},
                                          {"regressions", "mesh-readers-*"}}) {
        const QDir dir(QStringLiteral(PRAXOLITE_SOURCE_DIR "/tests/fuzz/") + folder);
        for (const QString &name : dir.entryList({pattern}, QDir::Files)) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            const QByteArray bytes = file.readAll();
            EXPECT_TRUE(praxolite::fuzz::ReadMeshReadersInput(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                                              std::size_t(bytes.size())))
                << name.toStdString();
            ++replayed;
        }
    }
    EXPECT_GE(replayed, 9);
}

} // namespace
