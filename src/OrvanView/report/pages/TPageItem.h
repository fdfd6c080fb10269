// TPageItem: the base of every item placed on a report page, and the image item itself.
//
// The rectangle is kept as fractions of the canvas (left and right of its width, top and
// bottom of its height), so an item follows the canvas when the page is resized; pixel
// edges are derived by truncation. An item saves its rectangle, label, zoom and content type
// under the key its page gives it ("PAGE_<n>::ITEM_<i>", or "HEADER" / "LOGO" for the shared
// items). This form draws a framed placeholder with its label and the image type it takes;
// image content, objects, scouts and the mouse are added by the item kinds' own work.
//
// Owned by its page (shared items by the page canvas); the canvas is not owned. GUI thread.
#pragma once

#include "OrvanView/report/pages/PageTypes.h"

#include <QColor>
#include <QObject>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

class CXml;
class TImage;

class TPageItem : public QObject
{
    Q_OBJECT
public:
    explicit TPageItem(TImage *canvas = nullptr);
    ~TPageItem() override;

    PageItemType type() const { return m_type; }
    void setType(PageItemType type) { m_type = type; }
    bool isShared() const { return m_type == ptHeader || m_type == ptFooter || m_type == ptLogo; }

    TImage *canvas() const { return m_canvas; }
    void setCanvas(TImage *canvas) { m_canvas = canvas; }

    // Fractions of the canvas: left, top, right, bottom.
    QRectF fractions() const { return m_fractions; }
    void setFractions(const QRectF &fractions) { m_fractions = fractions; }
    // Pixel rectangle on the canvas (empty without a canvas).
    QRect pixelRect() const;
    void setPixelRect(const QRect &rect);

    QString label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }
    // The image type this item wants at auto-population ("AXIAL", "CPR", …; empty: none).
    QString contentType() const { return m_contentType; }
    void setContentType(const QString &type) { m_contentType = type; }
    // The image key of the image the item shows (empty: none).
    QString imageKey() const { return m_imageKey; }

    bool isDeleted() const { return m_deleted; }
    void setDeleted(bool deleted) { m_deleted = deleted; }
    double zoom() const { return m_zoom; }

    // Settings handed down by the page.
    void setScale(double x, double y);
    void setBackgroundColor(const QColor &c) { m_background = c; }
    void setBorderColor(const QColor &c) { m_border = c; }
    void setFontColor(const QColor &c) { m_font = c; }
    void setScoutColor(const QColor &c) { m_scout = c; }
    void set2DColor(const QColor &c) { m_color2D = c; }
    void set3DColor(const QColor &c) { m_color3D = c; }
    void setFontSize(double size) { m_fontSize = size; }
    void setGridSize(int size) { m_gridSize = size; }
    void setScoutDensity(int density) { m_scoutDensity = density; }
    void setShow2D(bool on) { m_show2D = on; }
    void setShow3D(bool on) { m_show3D = on; }
    void setShowImageInfo(bool on) { m_showImageInfo = on; }
    void setPageSizeMM(const QSizeF &size) { m_pageSizeMM = size; }
    QSizeF pageSizeMM() const { return m_pageSizeMM; }
    void setPrintSize(const QSize &size) { m_printSize = size; }
    QColor borderColor() const { return m_border; }
    QColor fontColor() const { return m_font; }
    int gridSize() const { return m_gridSize; }
    double fontSize() const { return m_fontSize; }

    virtual void draw(double scaleX, double scaleY, const QColor &border);
    virtual void clearContent();
    // Takes the image stored under the key of the document (empty key: nothing).
    virtual void loadImage(const CXml &document, const QString &key);

    // pageIndex -1: the key alone, else "PAGE_<n>::" + key. report: with the image reference.
    virtual void save(CXml &document, int pageIndex, const QString &key, bool report) const;
    virtual void load(const CXml &document, int pageIndex, const QString &key, bool report);

protected:
    static QString ItemPath(int pageIndex, const QString &key);
    void drawFrame(const QColor &border, const QString &text);

    PageItemType m_type = ptImage;
    TImage *m_canvas = nullptr;
    QRectF m_fractions;
    QString m_label;
    QString m_contentType;
    QString m_imageKey;
    bool m_deleted = false;
    double m_zoom = 100;
    bool m_fitZoom = true;
    double m_scaleX = 0, m_scaleY = 0;
    QColor m_background = Qt::black, m_border = Qt::red, m_font = Qt::white, m_scout = Qt::yellow;
    QColor m_color2D = Qt::green, m_color3D = Qt::darkGreen;
    double m_fontSize = 10;
    int m_gridSize = 10;
    int m_scoutDensity = 1;
    bool m_show2D = true, m_show3D = true, m_showImageInfo = true;
    QSizeF m_pageSizeMM;
    QSize m_printSize;
};
