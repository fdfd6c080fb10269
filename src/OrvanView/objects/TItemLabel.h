// TItemLabel: the caption record a scene item carries (a measured length, an angle, a
// name): text lines with font, colour, two rectangles and an anchor point, plus the marker
// record the item fills when it draws the label. The item that creates it owns it.
// The meaning of rectangles, flag and marker record belongs to the items that draw labels.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

struct TItemLabelMarker
{
    QColor markerColor = Qt::white; // the owning object copies its own colour here
    QColor secondColor = Qt::red;
    int flag = 0;                   // distance items: their density-graph flag
    QRect rect;
    unsigned char state = 0;
    std::vector<unsigned char> firstBuffer;
    std::vector<unsigned char> secondBuffer;
    long firstWord = 0;
    long secondWord = 0;
};

class TItemLabel
{
public:
    TItemLabel();

    // Discards the lines and creates n empty ones (a negative count gives none).
    void SetLineCount(int n);
    int GetLineCount() const { return m_lineCount; }
    // Replaces line index when 0 <= index < count; otherwise nothing.
    void SetLine(const QString &text, int index);
    // Line index, or a null string outside 0..count-1.
    QString GetLine(int index) const;
    void SetFont(const QFont &font);
    const QFont &GetFont() const { return m_font; }
    QString GetFontFamily() const { return m_fontFamily; }
    void SetAnchor(const double point[3]);
    void GetAnchor(double point[3]) const;

    QRect textRect;
    QRect secondRect;
    QColor color = Qt::white;
    int flag = 1;
    TItemLabelMarker *GetMarker() const { return m_marker.get(); }

private:
    QVector<QString> m_lines;
    QString m_fontFamily;
    QFont m_font;
    int m_lineCount = 0;
    double m_anchor[3] = {0, 0, 0};
    std::unique_ptr<TItemLabelMarker> m_marker;
};
