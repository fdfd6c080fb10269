// Drawing items and pages of the implant report, checked on the page picture.
#include "OrvanView/report/implant/TImplantReportPage.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QPixmap Filled(int w, int h, const QColor &colour)
{
    QPixmap pixmap(w, h);
    pixmap.fill(colour);
    return pixmap;
}

// A 400 x 300 pixel page (paper 400 x 300 mm at 25.4 dots per inch would be fractional:
// 254 dpi on 40 x 30 mm gives exactly 400 x 300).
struct SmallPage {
    SmallPage()
    {
        page.setDpi(254);
        page.setSizeMM(40, 30);
        page.fillRect(0, 0, 400, 300, Qt::white);
    }
    QImage Picture() const { return page.canvas()->toImage(); }
    TImplantReportPage page;
};

int CountColour(const QImage &image, const QRect &area, const QColor &colour, int tolerance = 0)
{
    int count = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    return count;
}

} // namespace

TEST(ImplantReportPage, SizesFollowResolutionAndPaperAndPlaceItemsInPercent)
{
    TImplantReportPage page;
    EXPECT_EQ(page.dpi(), 300);
    EXPECT_EQ(page.paperSize(), QSizeF(200, 250));
    TImplantReportItem *item = page.addItem(5);
    item->percentRect = QRectF(10, 20, 50, 25);
    page.setDpi(180);
    page.setSizeMM(297, 210);
    EXPECT_EQ(page.canvas()->size(), QSize(2104, 1488));
    EXPECT_NEAR(item->rect.x(), 210.47, 0.01);
    EXPECT_NEAR(item->rect.y(), 297.64, 0.01);
    EXPECT_NEAR(item->rect.width(), 1052.36, 0.01);
    EXPECT_NEAR(item->rect.height(), 372.05, 0.01);

    TImplantReportItem *second = page.addItem(5);
    EXPECT_EQ(page.itemOfKind(5), item);
    EXPECT_NE(page.itemOfKind(5), second);
    EXPECT_EQ(page.itemOfKind(12), nullptr);
    page.releaseCanvas();
    EXPECT_EQ(page.canvas(), nullptr);
    EXPECT_EQ(page.items().size(), 2u);
}

TEST(ImplantReportItem, TextWinsOverPictureAndDrawsAtTheSamePlaceEveryTime)
{
    SmallPage p;
    TImplantReportItem *item = p.page.addItem(3);
    item->percentRect = QRectF(10, 10, 80, 80);
    item->setPicture(Filled(50, 50, Qt::red));
    item->text = QStringLiteral("MMMM");
    item->fontSize = 30;
    item->bold = true;
    p.page.updateSize();
    p.page.drawItems();
    const QImage once = p.Picture();
    EXPECT_EQ(CountColour(once, QRect(0, 0, 400, 300), Qt::red), 0);
    EXPECT_GT(CountColour(once, QRect(0, 0, 400, 300), Qt::black, 60), 50);

    p.page.fillRect(0, 0, 400, 300, Qt::white);
    p.page.drawItems();
    EXPECT_EQ(p.Picture(), once);
}

TEST(ImplantReportItem, PictureIsFittedAndCentredWithBorderButShadowNeedsABorder)
{
    SmallPage p;
    TImplantReportItem *item = p.page.addItem(10);
    item->percentRect = QRectF(25, 20, 50, 40); // 100..300 x 60..180
    item->setPicture(Filled(100, 20, Qt::blue)); // fitted: 200 x 40, centred at y 100..140
    item->backgroundColour = Qt::green;
    item->setShadow(true);
    p.page.updateSize();
    p.page.drawItems();
    QImage picture = p.Picture();
    EXPECT_EQ(picture.pixelColor(200, 120), QColor(Qt::blue));
    EXPECT_EQ(picture.pixelColor(200, 80), QColor(Qt::green));
    // No border colour: neither outline nor shadow below and right of the item.
    EXPECT_EQ(CountColour(picture, QRect(300, 70, 12, 120), Qt::black), 0);

    item->setBorderColor(Qt::red);
    p.page.fillRect(0, 0, 400, 300, Qt::white);
    p.page.drawItems();
    picture = p.Picture();
    EXPECT_GT(CountColour(picture, QRect(302, 70, 8, 118), Qt::black), 100); // the shadow
    EXPECT_GT(CountColour(picture, QRect(99, 59, 3, 122), Qt::red), 100);    // the left border
}

TEST(ImplantReportItem, MarkerAndConnectorPointIntoThePictureAndSkipEmptyPictures)
{
    SmallPage p;
    TImplantReportItem *picture = p.page.addItem(10);
    picture->percentRect = QRectF(50, 10, 40, 80); // 200..360 x 30..270
    picture->setPicture(Filled(160, 240, Qt::white));
    picture->setMarker(QPointF(80, 120)); // the picture's centre: canvas (280, 150)
    TImplantReportItem *box = p.page.addItem(3);
    box->percentRect = QRectF(5, 40, 20, 20); // 20..100 x 120..180: tail (110, 95)
    box->setConnector(QPointF(80, 200), picture); // canvas (280, 230)
    p.page.updateSize();
    p.page.drawItems();
    const QImage image = p.Picture();
    const QColor marker(0, 0, 128);
    const QColor connector(76, 196, 241);
    EXPECT_GT(CountColour(image, QRect(268, 138, 24, 24), marker, 10), 20);
    EXPECT_GT(CountColour(image, QRect(104, 89, 12, 12), connector, 10), 30);
    EXPECT_GT(CountColour(image, QRect(250, 205, 30, 30), connector, 10), 20);

    // The same items without pictures: nothing to point at, nothing drawn, no fault.
    SmallPage q;
    TImplantReportItem *empty = q.page.addItem(10);
    empty->percentRect = picture->percentRect;
    empty->setMarker(QPointF(80, 120));
    TImplantReportItem *other = q.page.addItem(3);
    other->percentRect = box->percentRect;
    other->setConnector(QPointF(80, 200), empty);
    q.page.updateSize();
    q.page.drawItems();
    EXPECT_EQ(CountColour(q.Picture(), QRect(0, 0, 400, 300), Qt::white), 400 * 300);
}
