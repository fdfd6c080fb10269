// TItemLabel: the caption record a scene item carries (a measured length, an angle, a
// name): text lines with font, colour, two rectangles and an anchor point, plus its style
// record. The item that creates it owns it.
// The meaning of the rectangles and the flag belongs to the items that draw labels.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>
#include <vector>

// The style record of a label: two colours, a rectangle, the show-HU-graph flag of a
// distance, two owned buffers and four numbers. The second colour follows the owning
// object's colour; the flag is switched by a distance's context menu. The other fields
// keep their defaults. One record per label, never shared.
class TItem2DLabelStyle
{
public:
    TItem2DLabelStyle() = default;
    ~TItem2DLabelStyle() { Clear(); }
    TItem2DLabelStyle(const TItem2DLabelStyle &) = delete;
    TItem2DLabelStyle &operator=(const TItem2DLabelStyle &) = delete;

    // Releases the buffers that are set; both are null afterwards.
    void Clear()
    {
        firstBuffer.reset();
        secondBuffer.reset();
    }

    QColor firstColor = QColor(Qt::white);
    QColor secondColor = QColor(Qt::red);
    std::int32_t firstNumber = 0;
    QRect rect = QRect(QPoint(0, 0), QPoint(0, 0)); // left = top = right = bottom = 0: 1 x 1
    std::uint8_t showHUGraph = 0;
    std::unique_ptr<unsigned char[]> firstBuffer;
    std::unique_ptr<unsigned char[]> secondBuffer;
    std::int64_t secondNumber = 0;
    std::int64_t thirdNumber = 0;
    std::int32_t fourthNumber = 0;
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
    // The label's style record, made with the label and cleared and freed with it.
    TItem2DLabelStyle *GetStyle() const { return m_style.get(); }

private:
    QVector<QString> m_lines;
    QString m_fontFamily;
    QFont m_font;
    int m_lineCount = 0;
    double m_anchor[3] = {0, 0, 0};
    std::unique_ptr<TItem2DLabelStyle> m_style;
};
