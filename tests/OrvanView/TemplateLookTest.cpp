#include "OrvanView/volumerender/xTemplateLook.h"

#include "common/CXml.h"
#include "fuzz/TemplateLookCheck.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(TemplateLook, ShippedTemplatesAreWholeLooks)
{
    const QDir dir(QStringLiteral(PRAXOLITE_SOURCE_DIR "/resources/userdata/3D_Templates"));
    const QStringList factory = dir.entryList({QStringLiteral("Wizard_Template_*.3dv")}, QDir::Files, QDir::Name);
    ASSERT_EQ(factory.size(), 4);
    int n = 0;
    for (const char *name : {"X-Ray", "Bones", "Soft Tissues", "Teeth"}) {
        QFile working(dir.filePath(QStringLiteral("CT/Dental/") + QLatin1String(name) + QStringLiteral(".3dv")));
        ASSERT_TRUE(working.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = working.readAll();
        ASSERT_TRUE(IsTemplateData(bytes.constData(), bytes.size())) << name;
        CXml document;
        ASSERT_EQ(document.LoadFromBuffer(bytes.constData(), bytes.size()), 0);
        xTemplateLook look;
        ReadTemplateLook(document, look);
        EXPECT_GE(look.points.size(), 4u) << name;
        for (std::size_t i = 1; i < look.points.size(); ++i)
            EXPECT_LT(look.points[i - 1].intensity, look.points[i].intensity) << name;
        // The factory copy the wizard resets to is the same look.
        QFile reset(dir.filePath(factory.at(n++)));
        ASSERT_TRUE(reset.open(QIODevice::ReadOnly));
        EXPECT_EQ(reset.readAll(), bytes) << name;
    }
}

TEST(TemplateLook, FuzzSeedsAndFindingsHoldTheReadersProperty)
{
    int replayed = 0;
    for (const char *folder : {"corpus/template_look", "regressions"}) {
        const QDir dir(QStringLiteral(PRAXOLITE_SOURCE_DIR "/tests/fuzz/") + QLatin1String(folder));
        const QStringList filter = QString::fromLatin1(folder) == QStringLiteral("regressions")
                                       ? QStringList{QStringLiteral("template-look-*")}
                                       : QStringList{};
        for (const QString &name : dir.entryList(filter, QDir::Files)) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            EXPECT_TRUE(template_look_check::Holds(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                                   std::size_t(bytes.size())))
                << name.toStdString();
            ++replayed;
        }
    }
    EXPECT_GE(replayed, 2);
}

} // namespace
