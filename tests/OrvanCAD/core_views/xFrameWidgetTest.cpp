#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xFrameWidget.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/core/xViewWidget.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>

#include <vtkCamera.h>

#include <gtest/gtest.h>

namespace {

using praxolite::test::WaitFor;

TEST(xFrameWidgetTest, BorderColoursByKindAndHover)
{
    struct Case {
        int kind;
        QColor idle, hovered;
    };
    for (const Case &c :
         {Case{3, QColor(170, 0, 0), QColor(255, 0, 0)}, Case{1, QColor(0, 170, 0), QColor(0, 255, 0)},
          Case{4, QColor(0, 170, 0), QColor(0, 255, 0)}, Case{2, QColor(0, 0, 170), QColor(0, 0, 255)},
          Case{5, QColor(170, 0, 170), QColor(255, 0, 255)}, Case{0, QColor(Qt::darkGray), QColor(Qt::lightGray)}}) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(xFrameWidget::FrameColor(c.kind, false), c.idle);
        EXPECT_EQ(xFrameWidget::FrameColor(c.kind, true), c.hovered);
    }
}

TEST(xFrameWidgetTest, SliderRangesVisibilityAndWheel)
{
    QWidget window;
    window.resize(900, 700);
    window.show();
    xDocument document(praxolite::test::HomeFolder(), &window);
    document.CreateCADEnvironment(0);
    *xDocument::GetVolumeRef() = std::make_unique<xCADVolume>();

    xFrameWidget main(0, &window), axial(3, &window), curve(5, &window);
    for (xFrameWidget *frame : {&main, &axial, &curve}) {
        frame->resize(300, 200);
        frame->show();
    }
    ASSERT_TRUE(WaitFor([&] { return axial.isVisible() && main.isVisible(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(main.GetSlider()->isVisible());
    EXPECT_TRUE(axial.GetSlider()->isVisible());
    EXPECT_EQ(axial.GetSlider()->minimum(), 0);
    EXPECT_EQ(axial.GetSlider()->maximum(), 100);
    EXPECT_EQ(curve.GetSlider()->minimum(), -40);
    EXPECT_EQ(curve.GetSlider()->maximum(), 40);
    // The slider's own resize places it from the frame's size; the style caps its width.
    const QRect slider = axial.GetSlider()->geometry();
    EXPECT_EQ(slider.topLeft(), QPoint(axial.width() - 46, axial.height() / 4));
    EXPECT_EQ(slider.height(), axial.height() / 2);

    // One notch up: the slice centre moves one millimetre against the view normal; the
    // slider's own value waits for the views to sync it.
    double normal[3];
    axial.GetView()->GetViewPlaneNormal(normal);
    const auto before = (*xDocument::GetVolumeRef())->GetImageCenter();
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(axial.GetSlider(), &wheel);
    const auto after = (*xDocument::GetVolumeRef())->GetImageCenter();
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(after[k] - before[k], -normal[k], 1e-9);
    EXPECT_EQ(axial.GetSlider()->value(), 0);
    EXPECT_EQ(axial.GetSlider()->GetLastValue(), 1);
    document.DestroyCADEnvironment();
}

TEST(xFrameWidgetTest, BusyIndicatorTimerAndStoppedDisplay)
{
    xSpinningProgressIndicator indicator;
    EXPECT_EQ(indicator.sizeHint(), QSize(50, 50));
    indicator.setDelay(10); // stopped: stays stopped
    EXPECT_FALSE(indicator.IsAnimated());
    indicator.startAnimation();
    EXPECT_TRUE(indicator.IsAnimated());
    ASSERT_TRUE(WaitFor([&] { return indicator.GetAngle() >= 72; }));
    EXPECT_EQ(indicator.GetAngle() % 36, 0);
    indicator.setDelay(20); // running: restarted with the new interval
    EXPECT_TRUE(indicator.IsAnimated());
    indicator.stopAnimation();
    EXPECT_FALSE(indicator.IsAnimated());

    indicator.resize(50, 50);
    auto painted = [&] {
        QImage image(50, 50, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        indicator.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        int opaque = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                opaque += qAlpha(image.pixel(x, y)) > 0;
        return opaque;
    };
    EXPECT_EQ(painted(), 0);
    indicator.setDisplayedWhenStopped(true);
    EXPECT_GT(painted(), 50);
}

} // namespace
