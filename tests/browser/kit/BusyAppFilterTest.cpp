#include "browser/kit/xBusyAppFilter.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace busy_filter_test {

// Counts the events that reach it.
class Counter : public QWidget
{
public:
    QList<QEvent::Type> seen;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
            e->type() == QEvent::KeyPress || e->type() == QEvent::Wheel)
            seen << e->type();
        return QWidget::event(e);
    }
};

TEST(BusyAppFilter, PressesAndKeysAreDroppedWhileReleasesAndWheelsPass)
{
    Counter widget;
    widget.resize(100, 100);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    const auto drive = [&] {
        widget.seen.clear();
        QTest::mousePress(&widget, Qt::LeftButton);
        QTest::mouseRelease(&widget, Qt::LeftButton);
        QTest::keyClick(&widget, Qt::Key_A);
        QWheelEvent wheel(QPointF(5, 5), widget.mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&widget, &wheel);
        return widget.seen;
    };
    {
        xBusyAppFilter busy;
        qApp->installEventFilter(&busy);
        EXPECT_EQ(drive(), (QList<QEvent::Type>{QEvent::MouseButtonRelease, QEvent::Wheel}));
        qApp->removeEventFilter(&busy);
    }
    EXPECT_EQ(drive(), (QList<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::KeyPress,
                                            QEvent::Wheel}));
}

} // namespace busy_filter_test
