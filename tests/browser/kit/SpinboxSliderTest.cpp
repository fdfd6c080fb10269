#include "browser/kit/TDoubleSpinboxSlider.h"

#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace spinbox_slider_test {

double Arg(const QSignalSpy &spy, int row, int column = 0)
{
    return spy.at(row).at(column).toDouble();
}

TEST(DoubleSlider, CarriesDoublesOnTruncatedPositionsAndReportsTheValueAsPassed)
{
    QDoubleSlider slider;
    EXPECT_EQ(slider.pageStep(), 10000);
    EXPECT_EQ(slider.focusPolicy(), Qt::NoFocus);
    QSignalSpy range(&slider, &QDoubleSlider::rangeChanged);
    slider.SetMinimum(-1.23456);
    slider.SetMaximum(2);
    ASSERT_EQ(range.count(), 2);
    EXPECT_DOUBLE_EQ(Arg(range, 0), -1.2345); // truncated toward zero
    EXPECT_DOUBLE_EQ(Arg(range, 1, 1), 2.0);

    QSignalSpy values(&slider, qOverload<double>(&QDoubleSlider::valueChanged));
    slider.setValue(5.0); // clamped position, reported once from the position and once as passed
    EXPECT_EQ(slider.value(), 20000);
    ASSERT_EQ(values.count(), 2);
    EXPECT_DOUBLE_EQ(Arg(values, 0), 2.0);
    EXPECT_DOUBLE_EQ(Arg(values, 1), 5.0);
    values.clear();
    slider.setValue(0.5, true); // blocked: moves silently and leaves the signals unblocked
    EXPECT_EQ(slider.value(), 5000);
    EXPECT_EQ(values.count(), 0);
    EXPECT_FALSE(slider.signalsBlocked());
}

struct Fixture {
    TDoubleSpinboxSlider row;
    QSignalSpy values{&row, qOverload<double>(&TDoubleSpinboxSlider::valueChanged)};
    Fixture()
    {
        row.setDecimals(2);
        row.setRange(0, 10);
        values.clear();
    }
};

TEST(DoubleSpinboxSlider, EachChangeGivesOneValueAndTheControlsFollowEachOther)
{
    Fixture f;
    // setValue rounds in the spin box, copies to the slider, reports the rounded value.
    f.row.setValue(2.346);
    EXPECT_DOUBLE_EQ(f.row.value(), 2.35);
    EXPECT_EQ(f.row.sliderWidget()->value(), 23500);
    ASSERT_EQ(f.values.count(), 1);
    EXPECT_DOUBLE_EQ(Arg(f.values, 0), 2.35);
    // The same value again: nothing.
    f.row.setValue(2.35);
    EXPECT_EQ(f.values.count(), 1);
    // A slider move reports the slider's value; the spin box shows it rounded.
    f.values.clear();
    f.row.sliderWidget()->setSliderPosition(12345);
    EXPECT_DOUBLE_EQ(f.row.spinBoxWidget()->value(), 1.23);
    ASSERT_EQ(f.values.count(), 1);
    EXPECT_DOUBLE_EQ(Arg(f.values, 0), 1.2345);
    // Typing into the spin box moves the slider.
    f.values.clear();
    f.row.spinBoxWidget()->setValue(7.5);
    EXPECT_EQ(f.row.sliderWidget()->value(), 75000);
    EXPECT_EQ(f.values.count(), 1);
    // Blocked: still in step, silent.
    f.values.clear();
    f.row.blockSignals(true);
    f.row.sliderWidget()->setSliderPosition(30000);
    EXPECT_DOUBLE_EQ(f.row.value(), 3.0);
    f.row.spinBoxWidget()->setValue(4.0);
    EXPECT_EQ(f.row.sliderWidget()->value(), 40000);
    f.row.blockSignals(false);
    EXPECT_EQ(f.values.count(), 0);
}

TEST(DoubleSpinboxSlider, RangeIsReportedOncePerCallWithTheStoredOtherEnd)
{
    TDoubleSpinboxSlider row;
    QSignalSpy range(&row, qOverload<double, double>(&TDoubleSpinboxSlider::rangeChanged));
    row.setRange(0.5, 3);
    row.setMaximum(3);
    row.setMinimum(0.12345);
    ASSERT_EQ(range.count(), 3);
    EXPECT_DOUBLE_EQ(Arg(range, 0), 0.5);
    EXPECT_DOUBLE_EQ(Arg(range, 0, 1), 3.0);
    EXPECT_DOUBLE_EQ(Arg(range, 1), 0.5);
    EXPECT_DOUBLE_EQ(Arg(range, 2), 0.12345);
    EXPECT_DOUBLE_EQ(Arg(range, 2, 1), 3.0);
    row.setSingleStep(0.25);
    EXPECT_EQ(row.sliderWidget()->singleStep(), 2500);
    EXPECT_DOUBLE_EQ(row.spinBoxWidget()->singleStep(), 0.25);
}

TEST(DoubleSpinboxSlider, MouseOnTheSliderIsPressedThenValuesThenReleased)
{
    TDoubleSpinboxSlider row;
    row.setDecimals(2);
    row.setRange(0, 10);
    row.resize(400, 30);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    QStringList order;
    QObject::connect(&row, &TDoubleSpinboxSlider::pressed, [&] { order << "pressed"; });
    QObject::connect(&row, &TDoubleSpinboxSlider::released, [&] { order << "released"; });
    QObject::connect(&row, qOverload<double>(&TDoubleSpinboxSlider::valueChanged), [&](double) { order << "value"; });
    xDoubleSlider *slider = row.sliderWidget();
    const QPoint nearEnd(slider->width() - 3, slider->height() / 2);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, nearEnd);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, nearEnd);
    ASSERT_GE(order.size(), 3);
    EXPECT_EQ(order.first(), "pressed");
    EXPECT_EQ(order.last(), "released");
    EXPECT_TRUE(order.contains("value"));
    EXPECT_GT(row.value(), 0.0);
}

TEST(DoubleSpinboxSlider, DisablingGreysBothCaptions)
{
    TDoubleSpinboxSlider row;
    row.setLabel(QStringLiteral("Depth"));
    row.setUnitLabel(QStringLiteral("mm"));
    EXPECT_EQ(row.label(), QStringLiteral("Depth"));
    EXPECT_EQ(row.property("label").toString(), QStringLiteral("Depth"));
    row.setEnabled(false);
    for (QLabel *label : row.findChildren<QLabel *>()) {
        EXPECT_FALSE(label->isEnabled());
        EXPECT_TRUE(label->styleSheet().contains(QStringLiteral("rgb(26, 81, 136)")));
    }
    EXPECT_FALSE(row.sliderWidget()->isEnabled());
}

} // namespace spinbox_slider_test
