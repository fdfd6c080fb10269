#include "OrvanView/chrome/TImageButton.h"

#include <QEvent>
#include <QPixmap>

TImageButton::TImageButton(QWidget *parent) : TButton(parent)
{
    connect(this, &QAbstractButton::toggled, this, &TImageButton::UpdateImage);
}

void TImageButton::SetNormalImage(const QPixmap &picture)
{
    m_normal = QIcon(picture);
    UpdateImage();
}

void TImageButton::SetCheckedImage(const QPixmap &picture)
{
    m_checked = QIcon(picture);
    UpdateImage();
}

void TImageButton::SetDisabledImage(const QPixmap &picture)
{
    m_disabled = QIcon(picture);
    UpdateImage();
}

void TImageButton::ResetState(bool enabled)
{
    setEnabled(enabled);
    setChecked(false);
    UpdateImage();
}

void TImageButton::UpdateImage()
{
    if (!isEnabled()) {
        setIcon(m_disabled.isNull() ? m_normal : m_disabled);
        return;
    }
    if (isChecked()) {
        if (!m_checked.isNull())
            setIcon(m_checked);
        return;
    }
    setIcon(m_normal);
}

void TImageButton::changeEvent(QEvent *event)
{
    TButton::changeEvent(event);
    // Enabling or disabling through the parent changes the picture as well.
    if (event->type() == QEvent::EnabledChange)
        UpdateImage();
}
