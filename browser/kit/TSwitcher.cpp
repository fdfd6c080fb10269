#include "browser/kit/TSwitcher.h"

#include "common/ScreenScaling.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {
namespace switcher_detail {

int W(int value)
{
    return ScaleToScreenWidth(value);
}

int H(int value)
{
    return ScaleToScreenHeight(value);
}

// Where the track lies and where the knob's centre goes in each state.
struct Layout {
    QRectF track;
    double knobOn = 0;
    double knobOff = 0;
    double radius = 0;
};

} // namespace switcher_detail
} // namespace

using namespace switcher_detail;

TSwitcher::TSwitcher(QWidget *parent) : QCheckBox(parent)
{}

TSwitcher::TSwitcher(int mode, QWidget *parent) : QCheckBox(parent), m_mode(mode)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize TSwitcher::minimumSizeHint() const
{
    return QSize(QCheckBox::minimumSizeHint().width(), ScaleToScreenHeight(30));
}

void TSwitcher::mousePressEvent(QMouseEvent *event)
{
    toggle();
    event->accept();
}

void TSwitcher::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("Roboto Medium Regular"));
    // One scaling rule for sizes and fonts: the screen-scaling helper's (halves upward).
    font.setPixelSize(ScreenScalingSwitch() ? ScaleByScreenHeight(11) : 11);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(Qt::NoBrush);

    const double w = width();
    const double h = height();
    const double b = H(5);
    const auto baseline = [&](const QString &text) { return h * 0.5 + metrics.boundingRect(text).height() / 2 - H(3); };
    Layout layout;
    layout.radius = (h - 2 * b - H(5)) * 0.9 * 0.5;
    if (m_mode == 1) {
        const QString off = QStringLiteral("OFF");
        const QString on = QStringLiteral("ON");
        const double m = metrics.boundingRect(off).width() + W(5);
        const double t = w * double(0.7f) - m;
        layout.track = QRectF(m, b, t, h - b - H(5));
        painter.drawText(QPointF(0, baseline(off)), off);
        const double onStart = t + m + W(5);
        const double onWidth = w * 0.3;
        painter.drawText(QPointF(onStart + onWidth * 0.35 - metrics.boundingRect(on).width() / 2, baseline(on)), on);
        layout.knobOn = t + m - W(11);
        layout.knobOff = W(10) + m;
    } else if (m_mode == 2) {
        const double l = W(2);
        const double m = W(35);
        layout.track = QRectF(l, b, m, h - b - W(5));
        const double textStart = m + l + W(5);
        if (!text().isEmpty())
            painter.drawText(QPointF(textStart, baseline(text())), text());
        layout.knobOn = m + l - W(11);
        layout.knobOff = W(10) + l;
        layout.radius = (h - 2 * b - 5) * 0.9 * 0.5;
    } else {
        const double x0 = w * double(0.1f);
        const double t = w * double(0.9f) - x0;
        layout.track = QRectF(x0, b, t, h - b - H(5));
        layout.knobOn = t + x0 - W(11);
        layout.knobOff = W(10) + x0;
    }
    painter.drawRoundedRect(layout.track, W(10), H(20), Qt::AbsoluteSize);

    const bool on = checkState() != Qt::Unchecked;
    QColor fill = Qt::white;
    QColor outline = Qt::white;
    if (!isEnabled())
        fill = Qt::gray;
    else if (on)
        fill = outline = Qt::green;
    painter.setBrush(fill);
    painter.setPen(outline);
    painter.drawEllipse(QPointF(on ? layout.knobOn : layout.knobOff, h * 0.5), layout.radius, layout.radius);
}
