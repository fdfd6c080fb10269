// TArrowWidget: a small transparent widget that paints one filled arrow tip, at a movable
// position along one of its edges, so that the context help can point from its text box
// at the control being explained. The tip opens 80 degrees and lies 20 pixels beyond the
// position along the edge. Direction 0: the tip points left, at the widget's left edge;
// 2: up; 3: down; other directions paint nothing.
// Direction and colour are fixed at construction. GUI thread only.
#pragma once

#include <QColor>
#include <QPolygon>
#include <QWidget>

class TArrowWidget : public QWidget
{
    Q_OBJECT
public:
    TArrowWidget(int direction, const QColor &colour);

    // Moves the tip (pixels along the edge) and repaints at once.
    void setPosition(int position);
    // The same move under the name the context help uses.
    void setOffset(int offset) { setPosition(offset); }
    int position() const { return m_position; }
    int direction() const { return m_direction; }
    QColor colour() const { return m_colour; }

    // The tip's corners for the widget's current size (empty for a direction without a tip).
    QPolygon triangle() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_position = 100;
    const int m_direction;
    const QColor m_colour;
};
