#include "browser/window/TBaseTableItem.h"

#include "browser/window/WidgetKit.h"
#include "common/ScreenScaling.h"
#include "common/Settings.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QVBoxLayout>

QPixmap MakeGradientPixmap(int kind)
{
    const QColor notSelected = StringToColor(ReadStringSetting(
        QStringLiteral("ColorScheme"), QStringLiteral("NotSelectedItem"), QStringLiteral("18, 33, 52")));
    const QColor selected = StringToColor(ReadStringSetting(
        QStringLiteral("ColorScheme"), QStringLiteral("SelectedItem"), QStringLiteral("41, 110, 179")));
    static const int points[9][4] = {{-3, 10, 10, 10}, {10, -3, 10, 10}, {10, 23, 10, 10},
                                     {23, 10, 10, 10}, {-3, -3, 5, 5},   {23, -3, 15, 5},
                                     {-3, 23, 5, 15},  {23, 23, 15, 15}, {-3, 10, 10, 10}};
    int sx = 0, sy = 0, ex = 0, ey = 0;
    if (kind >= 0 && kind <= 8) {
        sx = points[kind][0];
        sy = points[kind][1];
        ex = points[kind][2];
        ey = points[kind][3];
    }
    QLinearGradient gradient(QPointF(ScaleToScreenWidth(sx), ScaleToScreenHeight(sy)),
                             QPointF(ScaleToScreenWidth(ex), ScaleToScreenHeight(ey)));
    gradient.setColorAt(0.0, notSelected);
    gradient.setColorAt(1.0, selected);
    gradient.setSpread(QGradient::PadSpread);
    QPixmap pixmap(ScaleToScreenWidth(20), ScaleToScreenHeight(20));
    QPainter painter(&pixmap);
    painter.fillRect(pixmap.rect(), gradient);
    if (kind == 8) {
        const QPolygonF arrow({QPointF(0, 0), QPointF(ScaleToScreenWidth(10), ScaleToScreenHeight(10)),
                               QPointF(0, ScaleToScreenHeight(20))});
        painter.setPen(Qt::NoPen);
        painter.setBrush(selected);
        painter.drawPolygon(arrow);
    }
    painter.end();
    return pixmap;
}

TBaseTableItem::TBaseTableItem(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    contentWidget = new QWidget(parent);

    if (objectName().isEmpty())
        setObjectName(QStringLiteral("shadedItemForm"));
    resize(400, 300);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setStyleSheet(QStringLiteral("QWidget#shadedItemForm\n{\n\tbackground: transparent;\n}"));
    setWindowTitle(QCoreApplication::translate("shadedItemForm", "Form"));
    ShadedForm &f = m_shaded;
    f.gridLayout_2 = new QGridLayout(this);
    f.gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    f.gridLayout_2->setSpacing(0);
    f.gridLayout_2->setContentsMargins(0, 0, 0, 0);
    const auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    f.cornerUL = label("cornerUL");
    f.upperMargin = label("upperMargin");
    f.upperMargin->setMinimumSize(0, 20);
    f.upperMargin->setMaximumSize(16777215, 20);
    f.cornerUR = label("cornerUR");
    f.leftMargin = label("leftMargin");
    f.leftMargin->setMinimumSize(20, 0);
    f.leftMargin->setMaximumSize(20, 16777215);
    f.payloadPnl = new QWidget(this);
    f.payloadPnl->setObjectName(QStringLiteral("payloadPnl"));
    f.payloadPnl->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    f.payloadLayout = new QVBoxLayout(f.payloadPnl);
    f.payloadLayout->setObjectName(QStringLiteral("payloadLayout"));
    f.payloadLayout->setSpacing(0);
    f.payloadLayout->setContentsMargins(0, 0, 0, 0);
    f.rightMargin = label("rightMargin");
    f.rightMargin->setMinimumSize(20, 0);
    f.rightMargin->setMaximumSize(20, 16777215);
    f.cornerLL = label("cornerLL");
    f.bottomMargin = label("bottomMargin");
    f.bottomMargin->setMinimumSize(0, 20);
    f.bottomMargin->setMaximumSize(16777215, 20);
    f.cornerLR = label("cornerLR");
    for (QLabel *corner : {f.cornerUL, f.cornerUR, f.cornerLL, f.cornerLR})
        corner->setStyleSheet(QString());
    f.gridLayout_2->addWidget(f.cornerUL, 0, 0, 1, 1);
    f.gridLayout_2->addWidget(f.upperMargin, 0, 1, 1, 1);
    f.gridLayout_2->addWidget(f.cornerUR, 0, 2, 1, 1);
    f.gridLayout_2->addWidget(f.leftMargin, 1, 0, 2, 1);
    f.gridLayout_2->addWidget(f.payloadPnl, 1, 1, 2, 1);
    f.gridLayout_2->addWidget(f.rightMargin, 1, 2, 2, 1);
    f.gridLayout_2->addWidget(f.cornerLL, 3, 0, 1, 1);
    f.gridLayout_2->addWidget(f.bottomMargin, 3, 1, 1, 1);
    f.gridLayout_2->addWidget(f.cornerLR, 3, 2, 1, 1);

    setAttribute(Qt::WA_TranslucentBackground);
    f.rightMargin->setPixmap(MakeGradientPixmap(0));
    f.bottomMargin->setPixmap(MakeGradientPixmap(1));
    f.cornerLR->setPixmap(MakeGradientPixmap(4));
    for (QLabel *strip : {f.rightMargin, f.bottomMargin, f.cornerLR})
        strip->setScaledContents(true);
}

void TBaseTableItem::addPayloadWidget(QWidget *widget)
{
    m_shaded.payloadLayout->addWidget(widget, 0);
}
