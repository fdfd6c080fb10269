// TImageButton: a tool button of the wizard pages that shows one of three pictures by its
// state: normal, checked (kept as it was when there is no checked picture) and disabled
// (the normal picture when there is none). GUI thread only.
#pragma once

#include "browser/window/WidgetKit.h"

#include <QIcon>

class TImageButton : public TButton
{
    Q_OBJECT
public:
    explicit TImageButton(QWidget *parent = nullptr);

    void SetNormalImage(const QPixmap &picture);
    void SetCheckedImage(const QPixmap &picture);
    void SetDisabledImage(const QPixmap &picture);
    // Enables or disables the button and unchecks it.
    void ResetState(bool enabled);

public Q_SLOTS:
    void UpdateImage();

protected:
    void changeEvent(QEvent *event) override;

private:
    QIcon m_normal;
    QIcon m_checked;
    QIcon m_disabled;
};
