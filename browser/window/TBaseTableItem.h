// TBaseTableItem: the shaded frame of the series, project and file rows. A transparent
// 4 x 3 grid: 20-pixel transparent margins on the top and left, gradient strips on the
// right edge, the bottom edge and the lower-right corner, and in the middle the payload
// panel into which a subclass moves the widget it built its form on (contentWidget).
//
// MakeGradientPixmap paints the strips: a linear gradient from the theme colour
// "ColorScheme"/"NotSelectedItem" to "ColorScheme"/"SelectedItem" of options.ini across a
// 20 x 20 design square (screen-scaled), kind 8 adding the selection arrow head.
// GUI thread only.
#pragma once

#include "browser/window/TGenericFile.h"

#include <QPixmap>
#include <QWidget>

class QGridLayout;
class QLabel;
class QVBoxLayout;

QPixmap MakeGradientPixmap(int kind);

class TBaseTableItem : public QWidget
{
    Q_OBJECT
public:
    explicit TBaseTableItem(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Moves the widget into the payload panel (stretch 0, no alignment).
    void addPayloadWidget(QWidget *widget);

    QWidget *contentWidget = nullptr;

Q_SIGNALS:
    void uploadClicked(TGenericFile file);
    void remoteRemoveClicked(TGenericFile file);

protected:
    // The form of the shaded frame.
    struct ShadedForm {
        QGridLayout *gridLayout_2 = nullptr;
        QLabel *cornerUL = nullptr;
        QLabel *upperMargin = nullptr;
        QLabel *cornerUR = nullptr;
        QLabel *leftMargin = nullptr;
        QWidget *payloadPnl = nullptr;
        QVBoxLayout *payloadLayout = nullptr;
        QLabel *rightMargin = nullptr;
        QLabel *cornerLL = nullptr;
        QLabel *bottomMargin = nullptr;
        QLabel *cornerLR = nullptr;
    };
    ShadedForm m_shaded;
};
