// The kept fuzz inputs of the catalogue reader and the library mesh unpacking hold their
// properties (LibraryCatalogueCheck.h).
#include "fuzz/LibraryCatalogueCheck.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

int Replay(const char *corpus, const char *regressions, bool (*holds)(const uint8_t *, size_t))
{
    int replayed = 0;
    const QString fuzz = QStringLiteral(PRAXOLITE_SOURCE_DIR "/tests/fuzz/");
    const QDir seeds(fuzz + QLatin1String(corpus));
    const QDir kept(fuzz + QStringLiteral("regressions"));
    QStringList paths;
    for (const QString &name : seeds.entryList(QDir::Files))
        paths << seeds.filePath(name);
    for (const QString &name : kept.entryList({QLatin1String(regressions)}, QDir::Files))
        paths << kept.filePath(name);
    for (const QString &path : qAsConst(paths)) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(holds(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())))
            << path.toStdString();
        ++replayed;
    }
    return replayed;
}

} // namespace

TEST(LibraryFuzzInputs, SeedsAndFindingsHoldTheReadersProperties)
{
    EXPECT_GE(Replay("corpus/library_catalogue", "library-catalogue-*", library_catalogue_check::CatalogueHolds), 2);
    EXPECT_GE(Replay("corpus/library_mesh", "library-mesh-*", library_catalogue_check::UnpackHolds), 2);
}
