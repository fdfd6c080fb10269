// STLListWidgetRemoteItem: the row of a component collection that is offered for download
// and not yet present: its name, a cloud download button and a progress bar (hidden until
// the download reports progress). GUI thread only.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QToolButton;

class STLListWidgetRemoteItem : public QWidget
{
    Q_OBJECT
public:
    STLListWidgetRemoteItem(const QString &name, QWidget *parent = nullptr);

    QString GetName() const { return m_name; }
    // Hides the download button, shows the bar at fraction x 100 (truncated).
    void SetProgress(float fraction);

    QToolButton *downloadButton() const { return m_download; }
    QProgressBar *progressBar() const { return m_progress; }

Q_SIGNALS:
    void downloadClicked(QString name);

private:
    QString m_name;
    QLabel *m_label;
    QProgressBar *m_progress;
    QToolButton *m_download;
};
