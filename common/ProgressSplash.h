// TProgressSplash: a small frameless splash with a title line and a progress band with a
// percentage, shown while long browser and viewer tasks run (loading and sorting DICOM
// data, imports, zipping, command-line batch requests).
//
// Made with its title and not shown by the constructor; the caller shows it and deletes
// it. A task updates it directly or through setValueSlot, connected to a worker's
// updateProgress(QString, double) signal. Progress of 100 or more hides it. Colours come
// from "ColorScheme/ProgressBarBand" and "ColorScheme/ProgressBar". GUI thread only.
#pragma once

#include <QColor>
#include <QSplashScreen>
#include <QString>

class TProgressSplash : public QSplashScreen
{
    Q_OBJECT
public:
    explicit TProgressSplash(const QString &title);

    // Raises the window and replaces the title (no repaint).
    void setText(const QString &text);
    // Text shown in the band instead of the percentage; empty shows the percentage again.
    void setProgressText(const QString &text);
    // Stores the percentage; at 100 or more hides the window, otherwise raises it and
    // repaints it at once.
    void setProgress(int percent);

    int progress() const { return m_progress; }
    const QString &title() const { return m_title; }

public Q_SLOTS:
    // The title becomes "Loading files..." (the argument is not shown); floor(value) is
    // the progress.
    void setValueSlot(QString title, double value);

protected:
    void drawContents(QPainter *painter) override;

private:
    int m_progress = 0;
    QString m_title;
    QString m_progressText;
    QColor m_bandColour;
    QColor m_backgroundColour;
};
