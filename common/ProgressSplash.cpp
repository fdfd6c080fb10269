#include "common/ProgressSplash.h"

#include "common/ScreenScaling.h"
#include "common/Settings.h"
#include "common/StyleColorTable.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>

#include <cmath>

TProgressSplash::TProgressSplash(const QString &title) : QSplashScreen(QPixmap()), m_title(title)
{
    m_bandColour = StringToColor(
        ReadStringSetting(QStringLiteral("ColorScheme"), QStringLiteral("ProgressBarBand"), QStringLiteral("41, 110, 179")));
    m_backgroundColour = StringToColor(
        ReadStringSetting(QStringLiteral("ColorScheme"), QStringLiteral("ProgressBar"), QStringLiteral("205, 229, 255")));
    setFixedSize(ScaleToScreenWidth(400), ScaleToScreenHeight(45));
    // The base class put the top-left corner at the screen centre: centre the window there.
    move(x() - int(std::lround(width() / 2.0)), y());
}

void TProgressSplash::setText(const QString &text)
{
    raise();
    m_title = text;
}

void TProgressSplash::setProgressText(const QString &text)
{
    m_progressText = text;
}

void TProgressSplash::setProgress(int percent)
{
    m_progress = percent;
    if (percent >= 100) {
        hide();
        return;
    }
    raise();
    repaint();
}

void TProgressSplash::setValueSlot(QString title, double value)
{
    Q_UNUSED(title);
    m_title = QCoreApplication::translate("TProgressSplash", "Loading files...");
    setProgress(int(std::floor(value)));
}

void TProgressSplash::drawContents(QPainter *painter)
{
    QFont font;
    font.setWeight(QFont::Normal);
    font.setPixelSize(ScaleToScreenHeight(12));
    painter->setFont(font);
    painter->setBrush(m_backgroundColour);
    painter->fillRect(rect(), m_backgroundColour);
    painter->setPen(m_bandColour);
    const int titleHeight = ScaleToScreenHeight(20);
    painter->drawText(QRect(0, 0, width(), titleHeight), Qt::AlignCenter, m_title);
    const int separator = ScaleToScreenHeight(21);
    painter->drawLine(0, separator, width(), separator);
    const int bandTop = ScaleToScreenHeight(22);
    const QRect band(0, bandTop, width(), height() - bandTop);
    painter->fillRect(QRect(0, bandTop, int(m_progress * (width() / 100.0)), band.height()), m_bandColour);
    painter->setPen(Qt::gray);
    painter->drawText(band, Qt::AlignCenter,
                      m_progressText.isEmpty() ? QString::number(m_progress) + QLatin1Char('%') : m_progressText);
}
