#include "browser/kit/TImage.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace canvas_test {

QColor At(const TBitmap &canvas, int x, int y)
{
    return canvas.toImage().pixelColor(x, y);
}

TEST(Canvas, OperationsDrawWhatTheySayAndLeaveThePainterAsItWas)
{
    TBitmap canvas(100, 60);
    canvas.fillRect(0, 0, 100, 60, Qt::white);
    QPainter *painter = canvas.painter();
    ASSERT_TRUE(painter && painter->isActive());
    painter->setPen(QPen(Qt::blue, 1));
    painter->setBrush(Qt::yellow);

    // Outline only: an invalid fill colour fills nothing; the hint set for the call only.
    canvas.drawEllipse(20, 20, 30, QColor(), Qt::red, false, 2);
    EXPECT_EQ(At(canvas, 20, 20), QColor(Qt::white));
    EXPECT_EQ(At(canvas, 20, 5), QColor(Qt::red));
    // An invalid pen colour keeps the current (blue) pen; a valid fill colour fills.
    canvas.drawEllipse(70, 20, 20, Qt::green, QColor(), true, 1);
    EXPECT_EQ(At(canvas, 70, 20), QColor(Qt::green));
    EXPECT_EQ(painter->pen().color(), QColor(Qt::blue));
    EXPECT_EQ(painter->brush().color(), QColor(Qt::yellow));
    EXPECT_TRUE(painter->testRenderHint(QPainter::Antialiasing));

    // Pen width 0: a transparent outline, still filled.
    canvas.fillRect(0, 40, 100, 20, Qt::white);
    canvas.drawPolygonShape(QPolygonF({QPointF(10, 42), QPointF(40, 42), QPointF(40, 58), QPointF(10, 58)}), 0, true,
                            Qt::black, false, true);
    EXPECT_EQ(At(canvas, 25, 50), QColor(Qt::black));
    // Both corners of drawRectCorners are covered.
    canvas.drawRectCorners(60, 42, 90, 58, Qt::red);
    EXPECT_EQ(At(canvas, 60, 42), QColor(Qt::red));
    EXPECT_EQ(At(canvas, 90, 58), QColor(Qt::red));
    EXPECT_EQ(At(canvas, 75, 50), QColor(Qt::white));
    EXPECT_EQ(painter->pen().color(), QColor(Qt::blue));
}

TEST(Canvas, ShadowIsBlackWhateverColourIsAskedAndSourcePartsScale)
{
    TBitmap canvas(200, 100);
    canvas.fillRect(0, 0, 200, 100, Qt::gray);
    canvas.setFont(QStringLiteral("Sans"), 40, QFont::Black, false);
    canvas.drawShadowedText(QStringLiteral("H"), QRectF(0, 0, 100, 100), 0x84, Qt::white, Qt::red);
    const QImage text = canvas.toImage().copy(0, 0, 100, 100);
    int white = 0, black = 0, red = 0;
    for (int y = 0; y < text.height(); ++y) {
        for (int x = 0; x < text.width(); ++x) {
            const QColor c = text.pixelColor(x, y);
            white += c == Qt::white;
            black += c == Qt::black;
            red += c.red() > 200 && c.green() < 60;
        }
    }
    EXPECT_GT(white, 50);
    EXPECT_GT(black, 10);
    EXPECT_EQ(red, 0);

    QPixmap source(20, 20);
    source.fill(Qt::blue);
    {
        QPainter p(&source);
        p.fillRect(0, 0, 10, 10, Qt::red);
    }
    canvas.drawPixmap(QRectF(0, 0, 10, 10), QRectF(100, 0, 100, 100), source);
    EXPECT_EQ(At(canvas, 105, 5), QColor(Qt::red));
    EXPECT_EQ(At(canvas, 195, 95), QColor(Qt::red));

    // A 0 x 0 canvas takes every call without effect.
    TBitmap empty(0, 0);
    EXPECT_TRUE(empty.isNull());
    empty.drawLine(0, 0, 10, 10, Qt::red);
    empty.drawText(0, 0, QStringLiteral("x"), Qt::red);
}

TEST(Canvas, ImageWidgetTakesItsParentsSizeAndANewCanvasOnEveryResize)
{
    QWidget parent;
    parent.resize(400, 300);
    TImage image(&parent);
    image.setupCanvas(0, 0, 0, 0);
    EXPECT_EQ(image.size(), QSize(400, 300));
    ASSERT_NE(image.canvas(), nullptr);
    EXPECT_EQ(image.canvas()->size(), QSize(400, 300));
    image.fillRect(0, 0, 400, 300, Qt::red);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    EXPECT_EQ(image.grab().toImage().pixelColor(10, 10), QColor(Qt::red)); // drawing survives the first show

    image.resize(120, 80);
    EXPECT_EQ(image.canvas()->size(), QSize(120, 80));
    image.canvas()->fillRect(0, 0, 120, 80, Qt::white);
    // Zero-length arrow: no head, at most a dot.
    image.drawArrow(QPointF(60, 40), QPointF(60, 40), Qt::black, 3);
    int dark = 0;
    const QImage drawn = image.canvas()->toImage();
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            dark += qGray(drawn.pixel(x, y)) < 128;
    EXPECT_LE(dark, 9);
    // A real arrow has its head at the tip.
    image.drawArrow(QPointF(100, 40), QPointF(10, 40), Qt::black, 3);
    EXPECT_LT(qGray(image.canvas()->toImage().pixel(92, 42)), 200);
    EXPECT_EQ(image.canvas()->toImage().pixelColor(20, 48), QColor(Qt::white));

    int moves = 0, presses = 0;
    QObject::connect(&image, &TImage::mouseMove, [&](QMouseEvent *) { ++moves; });
    QObject::connect(&image, &TImage::mousePress, [&](QMouseEvent *) { ++presses; });
    QTest::mouseMove(&image, QPoint(5, 5));
    QTest::mousePress(&image, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    EXPECT_GE(moves, 1);
    EXPECT_EQ(presses, 1);
}

} // namespace canvas_test
