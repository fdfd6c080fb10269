#include "browser/window/TClickLabel.h"
#include "browser/window/WidgetKit.h"

#include "common/ModalDialogRunner.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace widget_kit_test {

QPixmap Filled(int w, int h, const QColor &colour)
{
    QPixmap pixmap(w, h);
    pixmap.fill(colour);
    return pixmap;
}

TEST(WidgetKitButton, RightAndMiddlePressesAreIgnoredAndHoverIsReported)
{
    TButton button;
    button.setCheckable(true);
    button.resize(40, 40);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::RightButton);
    QTest::mouseClick(&button, Qt::MiddleButton);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_FALSE(button.isChecked());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);

    QSignalSpy entered(&button, &TButton::buttonEnterSignal);
    QSignalSpy left(&button, &TButton::buttonLeftSignal);
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(&button, &enter);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(left.count(), 1);
}

TEST(WidgetKitButton, ImagesSwatchesAndBorderRules)
{
    TButton button;
    // Both main pictures empty: the icon stays, the set-up still happens.
    const QIcon before(Filled(8, 8, Qt::red));
    button.setIcon(before);
    button.setImages(QString(), QString());
    EXPECT_EQ(button.icon().cacheKey(), before.cacheKey());
    EXPECT_TRUE(button.hasMouseTracking());
    EXPECT_TRUE(button.autoRaise());
    EXPECT_EQ(button.popupMode(), QToolButton::InstantPopup);

    button.resize(30, 20);
    MakeColorIcon(&button, Qt::green);
    EXPECT_EQ(button.color(), QColor(Qt::green));
    EXPECT_EQ(button.icon().availableSizes().value(0), QSize(20, 13));

    SetButtonBorderStyle(&button, QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("red"));
    SetButtonBorderStyle(&button, QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("blue"));
    EXPECT_EQ(button.styleSheet().count(QStringLiteral("TButton {border-style: outset;")), 2);
    EXPECT_TRUE(button.styleSheet().endsWith(QStringLiteral("border-color: blue;}")));
    EXPECT_TRUE(button.containsPoint(QPointF(button.x() + 5, button.y() + 5)));
}

TEST(WidgetKitButton, ColourPickerCancelledKeepsTheColourButStillClicks)
{
    TColorButton button;
    button.setColor(Qt::blue);
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QColor offered;
    {
        ScopedModalResponder cancel([&](QDialog &dialog) {
            offered = static_cast<QColorDialog &>(dialog).currentColor();
            dialog.reject();
        });
        QTest::mousePress(&button, Qt::LeftButton);
    }
    EXPECT_EQ(offered, QColor(Qt::white));
    EXPECT_EQ(button.color(), QColor(Qt::blue));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_FALSE(clicked.at(0).at(0).toBool());
    {
        ScopedModalResponder pick([&](QDialog &dialog) {
            static_cast<QColorDialog &>(dialog).setCurrentColor(Qt::red);
            dialog.accept();
        });
        QTest::keyClick(&button, Qt::Key_A);
    }
    EXPECT_EQ(button.color(), QColor(Qt::red));
    EXPECT_EQ(clicked.count(), 2);
    button.setColor(QColor());
    EXPECT_EQ(button.color(), QColor(Qt::red));
}

TEST(WidgetKitLabels, ClickLabelReportsAndShrinksItsPictureOnce)
{
    TClickLabel label;
    label.setPixmap(Filled(400, 300, Qt::red));
    QSignalSpy clicked(&label, &TClickLabel::clicked);
    QSignalSpy doubleClicked(&label, &TClickLabel::doubleClicked);
    label.resize(200, 200);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    EXPECT_EQ(label.pixmap(Qt::ReturnByValue).size(), QSize(200, 150));
    label.resize(600, 600);
    QApplication::processEvents();
    EXPECT_EQ(label.pixmap(Qt::ReturnByValue).size(), QSize(200, 150));
    QTest::mouseClick(&label, Qt::RightButton);
    QTest::mouseDClick(&label, Qt::LeftButton);
    EXPECT_GE(clicked.count(), 1);
    EXPECT_EQ(doubleClicked.count(), 1);
}

TEST(WidgetKitLabels, NoGrayLabelKeepsItsColoursWhenDisabled)
{
    TNoGrayLabel label;
    label.setPixmap(Filled(10, 10, QColor(200, 30, 30)));
    label.resize(40, 20);
    label.setEnabled(false);
    const QImage shown = label.grab().toImage();
    EXPECT_EQ(shown.pixelColor(35, 18), QColor(200, 30, 30)); // stretched over the whole label
    TNoGrayLabel empty;
    empty.setEnabled(false);
    empty.grab();
}

TEST(WidgetKitLabels, SpinBoxClickReportsItsValueAndSelectsTheText)
{
    TDoubleSpinBox spin;
    spin.setValue(4.5);
    QSignalSpy pressed(&spin, &TDoubleSpinBox::doubleSpinBoxPressed);
    spin.lineEditClicked();
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_DOUBLE_EQ(pressed.at(0).at(0).toDouble(), 4.5);
    EXPECT_EQ(spin.findChild<QLineEdit *>()->selectedText(), spin.text());
}

TEST(WidgetKitLabels, NameItemsSortWithoutRegardToCase)
{
    QList<TTableWidgetItemName *> items{new TTableWidgetItemName(QStringLiteral("bob")),
                                        new TTableWidgetItemName(QStringLiteral("Alice")),
                                        new TTableWidgetItemName(QStringLiteral("carl"))};
    std::sort(items.begin(), items.end(), [](auto *a, auto *b) { return *a < *b; });
    EXPECT_EQ(items.at(0)->text(), QStringLiteral("Alice"));
    EXPECT_EQ(items.at(1)->text(), QStringLiteral("bob"));
    EXPECT_EQ(items.at(2)->text(), QStringLiteral("carl"));
    qDeleteAll(items);
}

} // namespace widget_kit_test
