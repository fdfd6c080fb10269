#include "browser/kit/QColorPushButton.h"

#include "common/ModalDialogRunner.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QIcon>
#include <QPainter>
#include <QPaintEvent>

QColorPushButton::QColorPushButton(QWidget *parent) : QPushButton(parent)
{
    setText(QString());
}

QColorPushButton::~QColorPushButton() = default;

QSize QColorPushButton::sizeHint() const
{
    return QSize(20, 20);
}

void QColorPushButton::SetColor(const QColor &color, bool block)
{
    blockSignals(block);
    m_color = color;
    update();
    blockSignals(false);
}

void QColorPushButton::OnCurrentColorChanged(QColor Color)
{
    blockSignals(false);
    m_color = Color;
    update();
    Q_EMIT currentColorChanged(m_color);
}

void QColorPushButton::mousePressEvent(QMouseEvent *)
{
    const QColor before = m_color;
    QColorDialog dialog;
    dialog.setWindowIcon(QIcon(QCoreApplication::applicationDirPath() + QStringLiteral("/Icons/") +
                               QStringLiteral("color--pencil") + QStringLiteral(".png")));
    dialog.setCurrentColor(m_color);
    connect(&dialog, &QColorDialog::currentColorChanged, this, &QColorPushButton::OnCurrentColorChanged);
    const int result = RunModalDialog(dialog);
    disconnect(&dialog, nullptr, this, nullptr);
    // The colours followed the dialog live; a cancelled pick leaves the colour it found.
    if (result != QDialog::Accepted && m_color != before)
        OnCurrentColorChanged(before);
}

void QColorPushButton::paintEvent(QPaintEvent *event)
{
    setText(QString());
    QPushButton::paintEvent(event);
    const QRect swatch = event->rect().adjusted(m_margin, m_margin, -m_margin, -m_margin);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(swatch, isEnabled() ? m_color : QColor(Qt::lightGray));
    QPen pen(isEnabled() ? QColor(25, 25, 25, 255) : QColor(Qt::darkGray), 0.5, Qt::SolidLine, Qt::SquareCap,
             Qt::BevelJoin);
    painter.setPen(pen);
    painter.drawRect(swatch);
}
