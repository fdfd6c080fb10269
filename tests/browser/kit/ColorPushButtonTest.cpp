// The colour push button: the dialog's colours apply live, Cancel puts the old one back,
// and the swatch's paint follows the enabled state.
#include "browser/kit/QColorPushButton.h"
#include "browser/kit/QDoubleSlider.h"
#include "common/ModalDialogRunner.h"

#include <QColorDialog>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(ColorPushButton, BrowsedColoursApplyLiveAndCancelRestoresTheOldOne)
{
    QColorPushButton button;
    button.resize(40, 40);
    EXPECT_EQ(button.sizeHint(), QSize(20, 20));
    EXPECT_EQ(button.GetColor(), QColor(Qt::gray));
    button.SetColor(Qt::blue, true);
    EXPECT_FALSE(button.signalsBlocked());
    QSignalSpy changes(&button, &QColorPushButton::currentColorChanged);
    QSignalSpy clicks(&button, &QPushButton::clicked);
    for (const bool accept : {false, true}) {
        changes.clear();
        ScopedModalResponder user([accept](QDialog &dialog) {
            auto *colours = qobject_cast<QColorDialog *>(&dialog);
            ASSERT_NE(colours, nullptr);
            EXPECT_EQ(colours->currentColor(), QColor(Qt::blue));
            colours->setCurrentColor(Qt::red);
            colours->setCurrentColor(Qt::green);
            accept ? dialog.accept() : dialog.reject();
        });
        QTest::mouseClick(&button, Qt::LeftButton);
        if (accept) {
            EXPECT_EQ(button.GetColor(), QColor(Qt::green));
            EXPECT_EQ(changes.count(), 2);
        } else {
            EXPECT_EQ(button.GetColor(), QColor(Qt::blue)) << "Cancel keeps the colour the button had";
            ASSERT_EQ(changes.count(), 3);
            EXPECT_EQ(changes.at(2).at(0).value<QColor>(), QColor(Qt::blue));
        }
        button.SetColor(Qt::blue);
    }
    EXPECT_EQ(clicks.count(), 0);

    button.setEnabled(false);
    QImage picture(button.size(), QImage::Format_ARGB32);
    button.render(&picture);
    EXPECT_EQ(QColor(picture.pixel(20, 20)), QColor(Qt::lightGray));
}

TEST(ColorPushButton, DoubleSliderReportsThePositionThenTheValue)
{
    QDoubleSlider slider;
    slider.SetMaximum(1);
    QSignalSpy values(&slider, qOverload<double>(&QDoubleSlider::valueChanged));
    slider.setValue(0.57);
    EXPECT_EQ(slider.value(), 5699);
    ASSERT_EQ(values.count(), 2);
    EXPECT_DOUBLE_EQ(values.at(0).at(0).toDouble(), 0.5699);
    EXPECT_DOUBLE_EQ(values.at(1).at(0).toDouble(), 0.57);
    QSignalSpy range(&slider, &QDoubleSlider::rangeChanged);
    slider.SetMaximum(1);
    EXPECT_EQ(range.count(), 1) << "an unchanged maximum is still reported";
}
