// TTeethView: the dental chart. A QGraphicsScene that draws one jaw (mode 0 maxilla,
// 1 mandible) as a picture with sixteen tooth overlays and number labels, or only a red
// message (mode 2, no panoramic curve). Each tooth is tinted by a small integer state
// (0-13), may link a scene object, and has an access value (0 normal, 1 Alt+click removes,
// 2 nothing can be added, 3 ignored by the mouse). Mouse moves show hover looks and the add
// and remove pin icons; presses become signals naming the tooth. Teeth are hit through
// their tinted overlay (pixels of alpha >= 1) or their label. Names follow
// "MainSettings"/"UseUSToothMap" (FDI or US numbers); overlay pictures always use FDI
// names. Tinted overlays are cached per picture, colour and opacity. GUI thread only.
#pragma once

#include <QColor>
#include <QGraphicsScene>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QGraphicsPixmapItem;
class QGraphicsTextItem;
class TObject3D;

// The overlay of a grey mask in the colour: each pixel's alpha is its grey level
// (11 R + 16 G + 5 B) / 32 times factor / 255; the mask's own alpha is ignored.
QPixmap TintPicture(const QString &path, const QColor &colour, int opacityFactor);
QImage TintImage(const QImage &mask, const QColor &colour, int opacityFactor);
// Colour and opacity factor of a state (states 10 and 11 use ToothIndexColor).
std::pair<QColor, int> ToothStateColor(int state);
// The per-tooth palette of states 10 (light) and 11 (dark); indices outside 1-16 use row 0.
std::pair<QColor, int> ToothIndexColor(int index, bool light);

class TTeethView : public QGraphicsScene
{
    Q_OBJECT
public:
    struct ToothEntry {
        int index = 0;
        QString name;
        QString picturePath;
        QPointF position;
        QPointF labelPosition;
        QGraphicsPixmapItem *pictureItem = nullptr;
        QGraphicsTextItem *labelItem = nullptr;
        int state = 0;
        TObject3D *object = nullptr;
        int access = 0;
        QSize maskSize; // the mask file's own size (pin icon placement)
    };

    // resourceFolder (ending in "/") holds the "teeth/" pictures; empty: the installation's.
    explicit TTeethView(int mode, QObject *parent = nullptr, const QString &resourceFolder = QString());

    void CreateTeeth(int mode);
    void SetToothState(const QString &name, int state, TObject3D *object);
    void UpdateTeeth();
    void ClearSelection();
    void ClearHover();
    void SetSelectionMode(bool freeSelection) { m_freeSelection = freeSelection; }
    void SetAllToothAccess(int access);
    void SetToothAccess(const QString &name, int access);
    int GetToothState(const QString &name) const;
    QStringList GetTeethWithState(int state) const;
    QString GetToothName(int index) const;
    int GetToothIndex(const QString &name) const;
    void SetMessage(const QString &text);
    void SetMessageVisible(bool visible);

    int Mode() const { return m_mode; }
    const std::vector<ToothEntry> &Teeth() const { return m_teeth; }
    QGraphicsPixmapItem *AddIcon() const { return m_addIcon; }
    QGraphicsPixmapItem *RemoveIcon() const { return m_removeIcon; }
    QGraphicsTextItem *MessageItem() const { return m_message; }
    QGraphicsPixmapItem *BackgroundItem() const { return m_background; }
    // Draws the look of a state without storing it.
    void DrawTooth(ToothEntry &tooth, int state);

Q_SIGNALS:
    void objectLeftClick(TObject3D *object);
    void objectRightClick(TObject3D *object);
    void objectIdLeftClick(QString id);
    void objectIdRightClick(QString id);
    void addObject(QString id);
    void removeObject(QString id);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;

private:
    bool Hit(const ToothEntry &tooth, const QPointF &scenePos) const;
    void PlaceIcon(QGraphicsPixmapItem *icon, const ToothEntry &tooth);
    QGraphicsTextItem *MakeMessage(const QString &text, const QPointF &position);
    QPixmap Overlay(const ToothEntry &tooth, const QColor &colour, int factor);

    QString m_resources;
    std::vector<ToothEntry> m_teeth;
    QImage m_backgroundImage;
    QGraphicsPixmapItem *m_background = nullptr;
    int m_mode = 0;
    QGraphicsPixmapItem *m_addIcon = nullptr;
    QGraphicsPixmapItem *m_removeIcon = nullptr;
    QGraphicsTextItem *m_message = nullptr;
    bool m_freeSelection = false;
    QHash<QString, QImage> m_masks;      // mask pictures as loaded
    QHash<QString, QPixmap> m_overlays;  // path + colour + factor -> scaled tint
};
