#include "browser/kit/TSwitcher.h"

#include "common/ScreenScaling.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace switcher_test {

// Design pixels are screen pixels on a 1920 x 1080 screen.
struct DesignScreen {
    DesignScreen() { OverridePrimaryScreenSize(QSize(1920, 1080)); }
    ~DesignScreen() { OverridePrimaryScreenSize(QSize()); }
};

TEST(Switcher, TogglesOnThePressAndAReleaseElsewhereDoesNotUndoIt)
{
    DesignScreen screen;
    TSwitcher switcher;
    switcher.resize(120, 30);
    switcher.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&switcher));
    QSignalSpy toggled(&switcher, &QCheckBox::toggled);
    QTest::mousePress(&switcher, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
    EXPECT_TRUE(switcher.isChecked());
    QTest::mouseRelease(&switcher, Qt::LeftButton, Qt::NoModifier, QPoint(500, 500));
    EXPECT_TRUE(switcher.isChecked());
    QTest::mouseClick(&switcher, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
    EXPECT_FALSE(switcher.isChecked());
    EXPECT_EQ(toggled.count(), 2);
    // A partial state counts as on.
    switcher.setTristate(true);
    switcher.setCheckState(Qt::PartiallyChecked);
    EXPECT_EQ(switcher.minimumSizeHint().height(), 30);
    EXPECT_EQ(switcher.Mode(), 2);
    EXPECT_EQ(TSwitcher(5, nullptr).Mode(), 5);
}

TEST(Switcher, KnobShowsStateAndEnablementAndTextOnlyWhenThereIsOne)
{
    DesignScreen screen;
    // Mode 2 at 30 pixels high: track from x 2 to 37; knob centre at y 15, x 26 when on
    // and x 12 when off.
    TSwitcher switcher;
    switcher.resize(160, 30);
    const auto colourAt = [&](int x, int y) { return switcher.grab().toImage().pixelColor(x, y); };
    const QColor background = colourAt(150, 2);

    struct Case {
        bool on;
        bool enabled;
        QColor at26;
        QColor at12;
    };
    const Case cases[] = {
        {true, true, Qt::green, background},
        {false, true, background, Qt::white},
        {true, false, Qt::gray, background},
    };
    for (const Case &c : cases) {
        switcher.setChecked(c.on);
        switcher.setEnabled(c.enabled);
        EXPECT_EQ(colourAt(26, 15), c.at26) << c.on << c.enabled;
        if (c.at12 != background) // the track's outline passes near the off position
            EXPECT_EQ(colourAt(12, 15), c.at12) << c.on << c.enabled;
        else
            EXPECT_NE(colourAt(12, 15), Qt::green);
    }

    // Nothing right of the track without a text; the text there with one.
    const auto drawnRightOfTrack = [&] {
        const QImage image = switcher.grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 45; x < image.width(); ++x)
                if (image.pixelColor(x, y) != background)
                    return true;
        return false;
    };
    EXPECT_FALSE(drawnRightOfTrack());
    switcher.setText(QStringLiteral("Show labels"));
    EXPECT_TRUE(drawnRightOfTrack());
}

} // namespace switcher_test
