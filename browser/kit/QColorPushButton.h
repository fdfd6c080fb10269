// QColorPushButton: a push button that shows a colour as a swatch (inset by a 5 pixel
// margin, outlined) and lets the user pick it in a colour dialog. Every colour the user
// passes through in the dialog is applied at once and reported by currentColorChanged;
// Cancel (or closing the dialog) puts the colour back that the button had before and
// reports that too. A disabled button paints a light gray swatch with a dark gray outline.
// The button never shows a pressed state nor emits clicked. GUI thread only.
#pragma once

#include <QColor>
#include <QPushButton>

class QColorPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit QColorPushButton(QWidget *parent = nullptr);
    ~QColorPushButton() override;

    QSize sizeHint() const override;
    // Stores the colour and repaints; emits nothing, and the button's signals are unblocked
    // afterwards whatever block says.
    void SetColor(const QColor &color, bool block = false);
    QColor GetColor() const { return m_color; }

Q_SIGNALS:
    void currentColorChanged(QColor color);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private Q_SLOTS:
    void OnCurrentColorChanged(QColor Color);

private:
    int m_margin = 5;
    QColor m_color = QColor(Qt::gray);
};
