// The adjusted style sheets on an injected 2560 x 1440 primary screen and with scaling off.
#include "OrvanCAD/components/LoadAdjustedStyleSheet.h"
#include "common/ScreenScaling.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

struct Screen {
    Screen(QSize size, int scaling)
    {
        OverridePrimaryScreenSize(size);
        SetScreenScalingSwitch(scaling);
    }
    ~Screen()
    {
        SetScreenScalingSwitch(0);
        OverridePrimaryScreenSize(QSize());
    }
};

struct Sheet {
    explicit Sheet(const QByteArray &text)
        : name(QStringLiteral("adjusted_sheet_test_%1.txt").arg(QCoreApplication::applicationPid())),
          path(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/") + name)
    {
        QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }
    ~Sheet() { QFile::remove(path); }
    QString name, path;
};

} // namespace

TEST(AdjustedStyleSheet, SizesFollowTheInjectedScreen)
{
    const QByteArray text("a { adj-width: 100px; adj-height: 27px; adj-font-size: 14px; adj-margin-right: 12px; }\n"
                          "b { max-adj-width: 100px; min-adj-height: 27px; adj-width: 100px; }\n"
                          "c { image: url(%appDir%/a.png); border-image: url(%appDir%/b.png); }\n");
    Sheet sheet(text + QByteArray("\0d { adj-width: 5px; }", 22));
    {
        Screen screen(QSize(2560, 1440), 1);
        QString out;
        ASSERT_TRUE(LoadAdjustedStyleSheet(sheet.name, out));
        for (const char *expected : {"a { width: 133px; height: 36px; font-size: 19px; margin-right: 12px; }",
                                     "b { max-width: 133px; min-height: 36px; width: 133px; }"})
            EXPECT_TRUE(out.contains(QLatin1String(expected))) << out.toStdString();
        EXPECT_EQ(out.count(QCoreApplication::applicationDirPath()), 2);
        EXPECT_FALSE(out.contains(QLatin1String("d {"))) << "a NUL byte ends the sheet";
    }
    Screen off(QSize(2560, 1440), 0);
    QString plain;
    ASSERT_TRUE(LoadAdjustedStyleSheet(sheet.name, plain));
    EXPECT_TRUE(plain.contains(QLatin1String("max-width: 100px"))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(QLatin1String("font-size: 14px")));
}
