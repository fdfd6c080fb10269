// TImplantReportItem: one block of an implant report page (a text, a table cell, a view
// picture or a line), placed in percent of the page and drawn by itself onto the page's
// canvas: background (optionally rounded), border and drop shadow, then its text or else
// its picture scaled to fit, then an optional marker on the picture and an optional
// connector arrow to a point of another item's picture. GUI thread only (QPixmap).
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>

class TImage;

// The report's text font: "Roboto" at the Light weight when the font database has it,
// else the default family; bold overrides the weight.
QFont ImplantReportFont(double pointSize, bool bold);

class TImplantReportItem : public QObject
{
    Q_OBJECT
public:
    explicit TImplantReportItem(int kind);

    // rectangle = the percent rectangle applied to the page rectangle (pixels).
    void setPageRect(const QRectF &page);
    // Stores the size and sets the report font of that size on the canvas.
    void setFontSize(TImage &canvas, double pointSize);
    void setPicture(const QPixmap &pixmap) { picture = pixmap; }
    void setBold(bool on) { bold = on; }
    void setShadow(bool on) { shadow = on; }
    void setRounded(bool on) { rounded = on; }
    void setBorderColor(const QColor &colour) { borderColour = colour; }
    void setMarker(const QPointF &point);
    void setConnector(const QPointF &point, TImplantReportItem *target);

    // Draws onto the canvas; the item itself is not changed by drawing.
    void draw(TImage &canvas) const;

    // The size the picture takes inside the rectangle (aspect kept, whole pixels);
    // empty without a picture.
    QSize scaledPictureSize() const;
    // The canvas point of a point of the picture (its pixels); false without a picture.
    bool picturePointOnCanvas(const QPointF &point, QPointF &canvasPoint) const;

    int kind;
    QPixmap picture;
    QString text;
    QRectF rect;        // pixels on the page canvas
    QRectF percentRect; // x and width in percent of the page width, y and height of its height
    double fontSize = 0;
    QColor backgroundColour = Qt::white;
    QColor borderColour; // invalid: no border and no shadow
    QColor textColour = Qt::black;
    bool bold = false;
    bool shadow = false;
    bool rounded = false;
    bool connector = false;
    bool marker = false;
    int alignment = Qt::AlignCenter;
    QPointF markerPoint;
    QPointF connectorPoint;
    TImplantReportItem *connectorTarget = nullptr; // not owned

private:
    void drawBackground(TImage &canvas, const QRectF &r) const;
    void drawBorder(TImage &canvas, const QRectF &r) const;
    void drawPicture(TImage &canvas, const QRectF &r) const;
    void drawText(TImage &canvas, const QRectF &r) const;
};
