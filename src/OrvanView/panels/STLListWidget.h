// STLListWidget: the list control of the component and model libraries. A QListWidget
// that reports its choice through objectSelected (null: nothing chosen), may let a second
// click on the chosen row empty the choice (deselectable lists of optional parts), shows
// remote rows (collections offered for download, each an STLListWidgetRemoteItem), and
// draws every row in the regular face and the current row in the bold face, 12 px scaled
// to the screen height. GUI thread only.
#pragma once

#include <QList>
#include <QListWidget>
#include <QStyledItemDelegate>

class STLListWidget;

// The list's item delegate: paints as the standard styled delegate does.
class STLStyledListWidgetItem : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit STLStyledListWidgetItem(STLListWidget *list);

private:
    STLListWidget *m_list;
};

class STLListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit STLListWidget(QWidget *parent = nullptr);

    void ClearList();
    // Ignored for a remote row; null clears the current row (the remembered text stays).
    void SelectItem(QListWidgetItem *item);
    void SetDeselectable(bool deselectable) { m_deselectable = deselectable; }
    bool IsDeselectable() const { return m_deselectable; }
    void AddRemoteItem(const QString &name);
    void SetDownloadProgress(const QString &name, float fraction);

    const QList<QListWidgetItem *> &RemoteItems() const { return m_remoteItems; }
    const QList<QWidget *> &RemoteWidgets() const { return m_remoteWidgets; }
    QString RememberedText() const { return m_rememberedText; }

public Q_SLOTS:
    void SetupFonts();
    void OnItemClicked(QListWidgetItem *item);

Q_SIGNALS:
    void objectSelected(QListWidgetItem *item);
    void downloadClicked(QString collectionName);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QListWidgetItem *> m_remoteItems;
    QList<QWidget *> m_remoteWidgets;
    bool m_deselectable = false;
    QString m_rememberedText;
};
