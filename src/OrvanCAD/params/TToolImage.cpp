#include "OrvanCAD/params/TToolImage.h"

#include "OrvanCAD/params/ToolControlCalls.h"

#include <QCoreApplication>
#include <QEvent>

using namespace xToolControlCalls;

TToolImage::TToolImage(QObject *params, const QString &name, const ParameterMethodList &methods, QWidget *parent)
    : QLabel(parent), m_params(params), m_name(name), m_methods(Checked(methods, kPathMethodCount))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const int visibleSlot = FindOwnSlot(this, "OnFunctionVisibleChanged");
    const QString path = CallString(m_params, NameAt(m_methods, 0));
    if (!path.isEmpty())
        m_pixmap.load(QCoreApplication::applicationDirPath() + QLatin1Char('/') + path);
    setAlignment(Qt::Alignment(CallInt(m_params, NameAt(m_methods, 1), 0)));
    ConnectDirect(m_params, IndexAt(m_methods, 3), this, visibleSlot);
    if (!CallBool(m_params, NameAt(m_methods, 2)))
        hide();
}

int TToolImage::GetOrder() const
{
    return CallInt(m_params, NameAt(m_methods, 4));
}

void TToolImage::OnFunctionVisibleChanged()
{
    setVisible(CallBool(m_params, NameAt(m_methods, 2)));
}

bool TToolImage::event(QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        if (m_pixmap.isNull())
            setPixmap(QPixmap());
        else
            setPixmap(m_pixmap.scaledToWidth(width(), Qt::SmoothTransformation));
    }
    return QLabel::event(event);
}
