// The stylable slider, the image button and the implant layout slider as a user drives them with the mouse.
#include "OrvanView/chrome/TImageButton.h"
#include "OrvanView/chrome/TImageSlider.h"
#include "OrvanView/chrome/TStylableSlider.h"
#include "OrvanView/chrome/TViewToolbars.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void Move(QWidget &widget, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

struct Shown {
    Shown(QWidget &widget, int width)
    {
        widget.resize(width, 60);
        widget.show();
        ok = QTest::qWaitForWindowExposed(&widget);
    }
    bool ok;
};

} // namespace

TEST(StylableSlider, HandlePositionAndPressesFollowTheRange)
{
    TStylableSlider slider;
    slider.setRange(0, 100);
    Shown shown(slider, 232);
    ASSERT_TRUE(shown.ok);
    slider.setValue(50);
    EXPECT_EQ(slider.handleLeft(), 100.0f);
    QSignalSpy pressed(&slider, &QSlider::sliderPressed);
    QSignalSpy released(&slider, &QSlider::sliderReleased);
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(0, 10));
    EXPECT_EQ(slider.value(), 0); // -8 clamped
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(0, 10));
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(116, 10));
    EXPECT_EQ(slider.value(), 50);
    QTest::mousePress(&slider, Qt::RightButton, Qt::NoModifier, QPoint(200, 10));
    EXPECT_EQ(slider.value(), 50);
    EXPECT_EQ(pressed.size(), 2);
    EXPECT_EQ(released.size(), 1);

    TStylableSlider angle;
    angle.setRange(-180, 180);
    Shown wide(angle, 392);
    ASSERT_TRUE(wide.ok);
    angle.setValue(90);
    QTest::mousePress(&angle, Qt::LeftButton, Qt::NoModifier, QPoint(196, 10));
    EXPECT_EQ(angle.value(), 0);
    // A release without a press still reports the release.
    QSignalSpy lone(&angle, &QSlider::sliderReleased);
    QTest::mouseRelease(&angle, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(lone.size(), 1);
}

TEST(StylableSlider, ValueTextOffsetsAndUnit)
{
    TStylableSlider slider;
    EXPECT_EQ(slider.suffix(), QString(QChar(0xB0)));
    const std::pair<int, int> offsets[] = {{0, 13}, {7, 13}, {-45, 7}, {99, 10}, {100, 7}, {-999, 4},
                                           {1000, 4}, {12345, 0}, {-12345, -3}};
    for (const auto &c : offsets)
        EXPECT_EQ(slider.textOffset(c.first), c.second) << c.first;
    slider.setRange(-100, 100);
    slider.setValue(7);
    EXPECT_EQ(slider.valueText(), QStringLiteral("7"));
    slider.setSuffix(QString());
    EXPECT_TRUE(slider.suffix().isEmpty());
}

TEST(StylableSlider, HoverFollowsThePointerAndDegenerateSlidersIgnorePresses)
{
    TStylableSlider slider;
    slider.setRange(0, 100);
    Shown shown(slider, 232);
    ASSERT_TRUE(shown.ok);
    slider.setValue(0); // handle circle around (16, 16)
    Move(slider, QPoint(20, 16));
    EXPECT_TRUE(slider.isHovered());
    EXPECT_EQ(slider.value(), 0); // no button held: only the hover look
    Move(slider, QPoint(150, 16));
    EXPECT_FALSE(slider.isHovered());

    TStylableSlider empty;
    empty.setRange(0, 0);
    Shown tiny(empty, 232);
    ASSERT_TRUE(tiny.ok);
    QSignalSpy pressed(&empty, &QSlider::sliderPressed);
    QTest::mousePress(&empty, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    EXPECT_EQ(pressed.size(), 0);
    EXPECT_EQ(empty.handleLeft(), 0.0f);
    TStylableSlider narrow;
    narrow.setRange(0, 10);
    Shown thin(narrow, 32);
    ASSERT_TRUE(thin.ok);
    narrow.setValue(5);
    EXPECT_EQ(narrow.handleLeft(), 0.0f);
    QTest::mousePress(&narrow, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_EQ(narrow.value(), 5);
    narrow.grab(); // paints without dividing by zero
}

TEST(ImageSlider, MouseEventsReachTheBarAroundIt)
{
    struct Bar : QWidget {
        int presses = 0;
        void mousePressEvent(QMouseEvent *) override { ++presses; }
    } bar;
    auto *slider = new TImageSlider(&bar);
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, 10);
    slider->setGeometry(0, 0, 200, 30);
    bar.resize(200, 30);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy kitPress(slider, &TAnimSlider::sliderMousePress);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(150, 15));
    EXPECT_EQ(bar.presses, 1);
    EXPECT_EQ(kitPress.size(), 0);
    EXPECT_FALSE(slider->grab().isNull());
}

TEST(ImageButton, ShowsThePictureOfItsState)
{
    QPixmap normal(8, 8), checked(8, 8), disabled(8, 8);
    normal.fill(Qt::red);
    checked.fill(Qt::green);
    disabled.fill(Qt::blue);
    auto colour = [](const TImageButton &button) { return button.icon().pixmap(8, 8).toImage().pixelColor(4, 4); };

    TImageButton button;
    button.setCheckable(true);
    button.SetNormalImage(normal);
    button.setChecked(true); // no checked picture: keeps what it showed
    EXPECT_EQ(colour(button), QColor(Qt::red));
    button.SetCheckedImage(checked);
    EXPECT_EQ(colour(button), QColor(Qt::green));
    button.setEnabled(false); // no disabled picture: the normal one
    EXPECT_EQ(colour(button), QColor(Qt::red));
    button.SetDisabledImage(disabled);
    EXPECT_EQ(colour(button), QColor(Qt::blue));
    button.ResetState(true);
    EXPECT_FALSE(button.isChecked());
    EXPECT_EQ(colour(button), QColor(Qt::red));
}

// ---------------------------------------------------------------- implant layout slider

namespace {

QPoint HandleCentre(TImplantLayoutSlider &slider)
{
    return slider.GetSlider()->HandleRect().center();
}

} // namespace

TEST(ImplantLayoutSlider, AClickOnTheHandleResetsWhileDragsAndSilentSetsDoNot)
{
    TImplantLayoutSlider slider(nullptr);
    slider.setEnabled(true); // as it is once a dental coordinate control exists
    Shown shown(slider, 300);
    ASSERT_TRUE(shown.ok);
    TImageSlider *inner = slider.GetSlider();
    EXPECT_EQ(inner->minimum(), -89);
    EXPECT_EQ(inner->maximum(), 89);
    QSignalSpy values(&slider, &TImplantLayoutSlider::valueChanged);
    QSignalSpy resets(&slider, &TImplantLayoutSlider::resetSignal);

    slider.SetAngle(30);
    EXPECT_EQ(inner->value(), 30);
    EXPECT_EQ(values.count(), 0);

    // A click on the handle that does not move it.
    const QPoint handle = HandleCentre(slider);
    QTest::mouseClick(inner, Qt::LeftButton, Qt::NoModifier, handle);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inner->value(), 30);

    // A drag away and back that ends with the mouse off the handle: no reset.
    QTest::mousePress(inner, Qt::LeftButton, Qt::NoModifier, handle);
    const auto drag = [inner](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, inner->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(inner, &move);
    };
    drag(handle + QPoint(60, 0));
    EXPECT_NE(inner->value(), 30);
    drag(handle);
    QTest::mouseRelease(inner, Qt::LeftButton, Qt::NoModifier, handle + QPoint(0, 40));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_GE(values.count(), 1);
}
