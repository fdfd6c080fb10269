// THintWidget: the small half-transparent panel in the lower right corner of a view that
// tells what the mouse does. It starts with the five mouse rules of the views, each with a
// picture of the button; from the first SetHint on it shows that one text instead (no
// pictures) until the next hint replaces it. It sizes itself to its text and keeps to its
// parent's lower right corner (Place, also on every show). GUI thread only.
#pragma once

#include <QRect>
#include <QWidget>

class QLabel;

class THintWidget : public QWidget
{
    Q_OBJECT
public:
    explicit THintWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void SetHint(const QString &text);
    // Sizes the panel to its visible lines and puts it 5 px inside the parent's lower right corner.
    void Place();
    // The hint last set (empty while the mouse rules are shown).
    QString Hint() const { return m_hint; }

    // Lines in the order left button, right button, middle button, left click, right click.
    QLabel *TextLabel(int line) const { return m_texts[line]; }
    QLabel *PictureLabel(int line) const { return m_pictures[line]; }
    QWidget *ExplanationArea() const { return m_explanation; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QSize Measure();

    QWidget *m_explanation = nullptr;
    QLabel *m_texts[5] = {};
    QLabel *m_pictures[5] = {};
    QRect m_textBox;
    QString m_hint;
};
