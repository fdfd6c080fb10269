#include "browser/kit/TAnimSlider.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace anim_slider_test {

TEST(AnimSlider, EveryPositionChangeEndsInOneMoveWithItsStepAndSilentChangesInNone)
{
    TAnimSlider slider;
    slider.setRange(0, 100);
    QSignalSpy moved(&slider, &QSlider::sliderMoved);
    QSignalSpy changed(&slider, &QSlider::valueChanged);
    slider.valueSlot(40);
    EXPECT_EQ(slider.previousValue, 40);
    EXPECT_EQ(slider.currentValue, 40);
    EXPECT_EQ(slider.lastStep(), 0);
    slider.valueSlot(55);
    EXPECT_EQ(slider.previousValue, 40);
    EXPECT_EQ(slider.lastStep(), 15);
    EXPECT_EQ(slider.value(), 55);
    // A change by code passes the same way: one move.
    slider.setValue(70);
    EXPECT_EQ(slider.lastStep(), 15);
    EXPECT_EQ(moved.count(), 3);
    EXPECT_EQ(moved.last().first().toInt(), 70);
    changed.clear();
    slider.setValueSilently(10);
    EXPECT_EQ(slider.value(), 10);
    EXPECT_EQ(slider.lastStep(), -60);
    EXPECT_EQ(moved.count(), 3);
    EXPECT_EQ(changed.count(), 0);
}

TEST(AnimSlider, FadesDrawTranslucentlyAndAFullFadeInIsTheOrdinarySlider)
{
    TAnimSlider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.setValue(50);
    slider.resize(200, 30);
    const QImage ordinary = slider.grab().toImage();
    slider.sliderFadeOut(0);
    EXPECT_TRUE(slider.fadingOut);
    EXPECT_EQ(slider.opacity, 100);
    slider.sliderFadeOut(100); // faded out: nothing of the slider is drawn
    EXPECT_EQ(slider.opacity, 0);
    EXPECT_NE(slider.grab().toImage(), ordinary);
    slider.sliderFadeIn(100);
    EXPECT_FALSE(slider.fadingOut);
    EXPECT_EQ(slider.grab().toImage(), ordinary);
}

TEST(AnimSlider, PressAndLeaveAreReported)
{
    TAnimSlider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.resize(200, 30);
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    QSignalSpy pressed(&slider, &TAnimSlider::sliderMousePress);
    QSignalSpy left(&slider, &TAnimSlider::sliderLeftSignal);
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(100, 15));
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(100, 15));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&slider, &leave);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(left.count(), 1);
}

} // namespace anim_slider_test
