#include "OrvanView/chrome/TTeethView.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/TObject3D.h"
#include "common/FontSubstitutions.h"
#include "common/MessageDialogs.h"
#include "common/ScreenScaling.h"
#include "common/Settings.h"

#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {
namespace teeth_detail {

struct Layout {
    int fdi;
    int us;
    QPoint picture;
    QPoint label;
};

// Chart order, index 1 to 16, for a 1920 x 1080 screen.
const Layout kUpper[16] = {
    {18, 1, {7, 176}, {-23, 179}},  {17, 2, {12, 146}, {-18, 146}},  {16, 3, {18, 113}, {-10, 112}},
    {15, 4, {31, 90}, {1, 78}},     {14, 5, {42, 69}, {17, 56}},     {13, 6, {57, 46}, {35, 33}},
    {12, 7, {74, 32}, {61, 13}},    {11, 8, {95, 24}, {96, 0}},      {21, 9, {124, 24}, {129, 0}},
    {22, 10, {149, 32}, {160, 10}}, {23, 11, {160, 46}, {187, 30}},  {24, 12, {171, 69}, {208, 58}},
    {25, 13, {181, 90}, {220, 80}}, {26, 14, {185, 113}, {232, 107}}, {27, 15, {195, 146}, {242, 141}},
    {28, 16, {206, 176}, {246, 174}},
};
const Layout kLower[16] = {
    {48, 32, {10, 13}, {-16, 21}},   {47, 31, {17, 43}, {-11, 56}},   {46, 30, {25, 74}, {0, 97}},
    {45, 29, {43, 108}, {16, 129}},  {44, 28, {54, 130}, {33, 152}},  {43, 27, {70, 152}, {52, 176}},
    {42, 26, {86, 164}, {76, 190}},  {41, 25, {105, 170}, {101, 194}}, {31, 24, {124, 170}, {126, 194}},
    {32, 23, {141, 164}, {152, 189}}, {33, 22, {152, 152}, {174, 176}}, {34, 21, {164, 130}, {193, 153}},
    {35, 20, {175, 108}, {206, 129}}, {36, 19, {184, 74}, {222, 102}}, {37, 18, {197, 43}, {234, 59}},
    {38, 17, {204, 13}, {242, 22}},
};

const int kLight[17][3] = {{255, 255, 255}, {255, 185, 175}, {235, 255, 154}, {194, 212, 255}, {255, 224, 255},
                           {177, 255, 184}, {255, 228, 185}, {255, 204, 255}, {186, 255, 255}, {231, 255, 176},
                           {255, 208, 255}, {164, 241, 232}, {255, 255, 169}, {255, 192, 229}, {187, 255, 213},
                           {255, 224, 175}, {201, 199, 247}};
const int kDark[17][3] = {{255, 255, 255}, {128, 0, 0},    {153, 153, 0},  {54, 89, 217},  {201, 115, 255},
                          {41, 166, 57},   {245, 130, 49}, {145, 30, 180}, {23, 193, 230}, {191, 239, 69},
                          {240, 50, 230},  {42, 140, 130}, {255, 224, 13}, {190, 0, 95},   {46, 230, 100},
                          {153, 90, 18},   {0, 0, 128}};

QPointF Scaled(const QPoint &p)
{
    return QPointF(ScaleToScreenWidth(p.x()), ScaleToScreenHeight(p.y()));
}

QPixmap ScaledToScreen(const QPixmap &pixmap)
{
    const QSize target(ScaleToScreenWidth(pixmap.width()), ScaleToScreenHeight(pixmap.height()));
    if (pixmap.isNull() || target == pixmap.size())
        return pixmap;
    return pixmap.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void AddShadow(QGraphicsItem *item)
{
    auto *shadow = new QGraphicsDropShadowEffect;
    shadow->setBlurRadius(5.0);
    shadow->setOffset(1.0, 1.0);
    shadow->setColor(QColor(0, 0, 0, 255));
    item->setGraphicsEffect(shadow);
}

void CentreLines(QGraphicsTextItem *item)
{
    QTextCursor cursor(item->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(format);
}

int RoundAway(double x)
{
    return int(std::lround(x));
}

TObject3D *FindToothMarker(TItem3DCollection *items, const QString &name)
{
    return items ? items->FindByNameAndType(name, kToothMarkerObject, 0, false) : nullptr;
}

} // namespace teeth_detail
} // namespace

using namespace teeth_detail;

QImage TintImage(const QImage &mask, const QColor &colour, int opacityFactor)
{
    const QImage source = mask.convertToFormat(QImage::Format_RGB32);
    QImage tinted(source.size(), QImage::Format_RGBA8888);
    const float factor = float(opacityFactor) / 255.0f;
    const uchar r = uchar(colour.red()), g = uchar(colour.green()), b = uchar(colour.blue());
    for (int y = 0; y < source.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        uchar *out = tinted.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            const int grey = (11 * qRed(in[x]) + 16 * qGreen(in[x]) + 5 * qBlue(in[x])) / 32;
            out[4 * x] = r;
            out[4 * x + 1] = g;
            out[4 * x + 2] = b;
            out[4 * x + 3] = uchar(int(float(grey) * factor));
        }
    }
    return tinted;
}

QPixmap TintPicture(const QString &path, const QColor &colour, int opacityFactor)
{
    return QPixmap::fromImage(TintImage(QImage(path), colour, opacityFactor));
}

std::pair<QColor, int> ToothStateColor(int state)
{
    switch (state) {
    case 0:
        return {QColor(255, 255, 255), 1};
    case 1:
        return {QColor(210, 255, 162), 200};
    case 2:
        return {QColor(111, 215, 0), 200};
    case 3:
        return {QColor(199, 2, 2), 80};
    case 4:
        return {QColor(199, 2, 2), 200};
    case 5:
        return {QColor(207, 18, 203), 200};
    case 6:
    case 8:
        return {QColor(0, 128, 255), 80};
    case 7:
    case 9:
        return {QColor(0, 128, 255), 200};
    case 12:
        return {QColor(255, 255, 0), 120};
    case 13:
        return {QColor(255, 255, 0), 200};
    default:
        return {QColor(0, 0, 0), 255};
    }
}

std::pair<QColor, int> ToothIndexColor(int index, bool light)
{
    const int row = (index >= 1 && index <= 16) ? index : 0;
    const int *c = light ? kLight[row] : kDark[row];
    return {QColor(c[0], c[1], c[2]), 200};
}

TTeethView::TTeethView(int mode, QObject *parent, const QString &resourceFolder)
    : QGraphicsScene(parent),
      m_resources(resourceFolder.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/")
                                           : resourceFolder)
{
    InstallFontSubstitutions();
    CreateTeeth(mode);
}

QGraphicsTextItem *TTeethView::MakeMessage(const QString &text, const QPointF &position)
{
    QFont font(QStringLiteral("Roboto Bold"));
    font.setPixelSize(ScaleToScreenHeight(12));
    QGraphicsTextItem *item = addText(QString(), font);
    item->setTextWidth(150);
    item->setDefaultTextColor(QColor(255, 0, 0, 255));
    AddShadow(item);
    item->setPlainText(text);
    CentreLines(item);
    item->setVisible(true);
    item->setPos(position);
    return item;
}

void TTeethView::CreateTeeth(int mode)
{
    m_mode = mode;
    clear();
    m_teeth.clear();
    m_background = nullptr;
    m_addIcon = m_removeIcon = nullptr;
    m_message = nullptr;
    if (mode == 2) {
        m_message = MakeMessage(
            QCoreApplication::translate("TTeethView", "No CPR found, please draw a CPR curve in the CPR tab."),
            QPointF(50, 100));
        return;
    }
    const bool lower = mode == 1;
    const bool us = ReadIntSetting(QStringLiteral("MainSettings"), QStringLiteral("UseUSToothMap"), 0) != 0;
    const Layout *layout = lower ? kLower : kUpper;
    for (int i = 0; i < 16; ++i) {
        ToothEntry tooth;
        tooth.index = i + 1;
        tooth.name = QString::number(us ? layout[i].us : layout[i].fdi);
        tooth.picturePath = m_resources + QStringLiteral("teeth/%1_m.png").arg(layout[i].fdi);
        tooth.position = Scaled(layout[i].picture);
        tooth.labelPosition = Scaled(layout[i].label);
        m_teeth.push_back(tooth);
    }

    const QImage jaw(m_resources + (lower ? QStringLiteral("teeth/mandible.png") : QStringLiteral("teeth/maxilla.png")));
    m_backgroundImage =
        jaw.isNull() ? jaw
                     : jaw.scaled(QSize(ScaleToScreenWidth(jaw.width()), ScaleToScreenHeight(jaw.height())),
                                  Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_background = addPixmap(QPixmap::fromImage(m_backgroundImage));
    m_background->setPos(0, 0);
    if (mode == 0)
        m_background->moveBy(0, 18);

    QFont labelFont;
    labelFont.setBold(true);
    labelFont.setPixelSize(ScaleByScreenHeight(12));
    for (ToothEntry &tooth : m_teeth) {
        if (!m_masks.contains(tooth.picturePath))
            m_masks.insert(tooth.picturePath, QImage(tooth.picturePath));
        tooth.maskSize = m_masks.value(tooth.picturePath).size();
        tooth.pictureItem = addPixmap(Overlay(tooth, QColor(0, 255, 0), 0));
        tooth.pictureItem->setPos(tooth.position);
        tooth.labelItem = addText(tooth.name, labelFont);
        tooth.labelItem->setDefaultTextColor(Qt::white);
        AddShadow(tooth.labelItem);
        tooth.labelItem->setPos(tooth.labelPosition);
    }
    m_addIcon = addPixmap(ScaledToScreen(QPixmap(m_resources + QStringLiteral("teeth/AddPin.png"))));
    m_addIcon->hide();
    m_removeIcon = addPixmap(ScaledToScreen(QPixmap(m_resources + QStringLiteral("teeth/RemovePin.png"))));
    m_removeIcon->hide();
    m_message = MakeMessage(QString(), mode == 1 ? QPointF(50, 15) : QPointF(50, 140));
}

QPixmap TTeethView::Overlay(const ToothEntry &tooth, const QColor &colour, int factor)
{
    const QString key = tooth.picturePath + QLatin1Char('|') + QString::number(colour.rgba(), 16) + QLatin1Char('|') +
                        QString::number(factor);
    const auto cached = m_overlays.constFind(key);
    if (cached != m_overlays.constEnd())
        return *cached;
    if (!m_masks.contains(tooth.picturePath))
        m_masks.insert(tooth.picturePath, QImage(tooth.picturePath));
    const QPixmap overlay =
        ScaledToScreen(QPixmap::fromImage(TintImage(m_masks.value(tooth.picturePath), colour, factor)));
    m_overlays.insert(key, overlay);
    return overlay;
}

void TTeethView::DrawTooth(ToothEntry &tooth, int state)
{
    if (!tooth.pictureItem)
        return;
    const std::pair<QColor, int> look =
        (state == 10 || state == 11) ? ToothIndexColor(tooth.index, state == 10) : ToothStateColor(state);
    tooth.pictureItem->setPixmap(Overlay(tooth, look.first, look.second));
    tooth.labelItem->setDefaultTextColor(state == 6 ? QColor(Qt::white) : look.first);
}

void TTeethView::SetToothState(const QString &name, int state, TObject3D *object)
{
    for (ToothEntry &tooth : m_teeth)
        if (tooth.name == name) {
            tooth.state = state;
            tooth.object = object;
            return;
        }
}

void TTeethView::UpdateTeeth()
{
    for (ToothEntry &tooth : m_teeth)
        DrawTooth(tooth, tooth.state);
}

void TTeethView::ClearSelection()
{
    for (ToothEntry &tooth : m_teeth)
        tooth.state = 0;
    if (m_message) {
        m_message->hide();
        if (m_mode == 2)
            m_message->show();
    }
}

void TTeethView::ClearHover()
{
    if (m_addIcon)
        m_addIcon->hide();
    if (m_removeIcon)
        m_removeIcon->hide();
    for (ToothEntry &tooth : m_teeth)
        if (tooth.state == 1 || tooth.state == 10)
            DrawTooth(tooth, tooth.state);
}

void TTeethView::SetAllToothAccess(int access)
{
    for (ToothEntry &tooth : m_teeth)
        tooth.access = access;
}

void TTeethView::SetToothAccess(const QString &name, int access)
{
    for (ToothEntry &tooth : m_teeth)
        if (tooth.name == name) {
            tooth.access = access;
            return;
        }
}

int TTeethView::GetToothState(const QString &name) const
{
    for (const ToothEntry &tooth : m_teeth)
        if (tooth.name == name)
            return tooth.state;
    return 0;
}

QStringList TTeethView::GetTeethWithState(int state) const
{
    QStringList names;
    for (const ToothEntry &tooth : m_teeth)
        if (tooth.state == state)
            names << tooth.name;
    return names;
}

QString TTeethView::GetToothName(int index) const
{
    for (const ToothEntry &tooth : m_teeth)
        if (tooth.index == index)
            return tooth.name;
    return QString();
}

int TTeethView::GetToothIndex(const QString &name) const
{
    for (const ToothEntry &tooth : m_teeth)
        if (tooth.name == name)
            return tooth.index;
    return -1;
}

void TTeethView::SetMessage(const QString &text)
{
    if (!m_message)
        return;
    m_message->setPlainText(text);
    CentreLines(m_message);
}

void TTeethView::SetMessageVisible(bool visible)
{
    if (m_message)
        m_message->setVisible(visible);
}

bool TTeethView::Hit(const ToothEntry &tooth, const QPointF &scenePos) const
{
    if (tooth.access == 3 || !tooth.pictureItem)
        return false;
    return tooth.pictureItem->contains(tooth.pictureItem->mapFromScene(scenePos)) ||
           tooth.labelItem->contains(tooth.labelItem->mapFromScene(scenePos));
}

void TTeethView::PlaceIcon(QGraphicsPixmapItem *icon, const ToothEntry &tooth)
{
    icon->setPos(tooth.position.x() + RoundAway(tooth.maskSize.width() / 2.0) - 16,
                 tooth.position.y() + RoundAway(tooth.maskSize.height() / 2.0) - 16);
    icon->show();
}

void TTeethView::keyPressEvent(QKeyEvent *)
{
    // Keys never reach the chart's items.
}

void TTeethView::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_mode == 2)
        return;
    const bool alt = event->modifiers() == Qt::AltModifier;
    bool addShown = false, removeShown = false;
    for (ToothEntry &tooth : m_teeth) {
        if (tooth.access == 3)
            continue;
        if (!Hit(tooth, event->scenePos())) {
            DrawTooth(tooth, tooth.state);
            continue;
        }
        if (tooth.state != 0 && tooth.state != 6) {
            if (alt && tooth.access == 1) {
                PlaceIcon(m_removeIcon, tooth);
                removeShown = true;
            }
            int hover = tooth.state;
            switch (tooth.state) {
            case 1:
                hover = 2;
                break;
            case 3:
                hover = 4;
                break;
            case 8:
                hover = 9;
                break;
            case 10:
                hover = 11;
                break;
            case 12:
                hover = 13;
                break;
            default:
                break;
            }
            DrawTooth(tooth, hover);
        } else if (!(tooth.access == 2 || (alt && tooth.access == 1))) {
            PlaceIcon(m_addIcon, tooth);
            addShown = true;
        }
    }
    if (!addShown)
        m_addIcon->hide();
    if (!removeShown)
        m_removeIcon->hide();
    update();
}

void TTeethView::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    const Qt::MouseButton button = event->button();
    if (m_mode == 2 || (button != Qt::LeftButton && button != Qt::RightButton))
        return;
    const bool alt = event->modifiers() == Qt::AltModifier;
    // Every hit tooth is handled: overlapping teeth each answer.
    for (std::size_t i = 0; i < m_teeth.size(); ++i) {
        const ToothEntry tooth = m_teeth[i];
        if (!Hit(tooth, event->scenePos()))
            continue;
        if (tooth.state != 0 && tooth.state != 6) {
            if (tooth.access == 1 && alt) {
                m_removeIcon->hide();
                Q_EMIT removeObject(tooth.name);
            } else if (button == Qt::LeftButton) {
                Q_EMIT objectLeftClick(tooth.object);
                Q_EMIT objectIdLeftClick(tooth.name);
            } else {
                Q_EMIT objectRightClick(tooth.object);
                Q_EMIT objectIdRightClick(tooth.name);
            }
            continue;
        }
        if (button != Qt::LeftButton || tooth.access == 2 || (alt && tooth.access == 1))
            continue;
        if (!m_freeSelection) {
            TMainForm *form = ViewerMainForm();
            TItem3DCollection *items = form ? form->items3D() : nullptr;
            TObject3D *activeImplant = items ? items->FindSelectedByType(kImplantObject) : nullptr;
            if (!FindToothMarker(items, tooth.name) && activeImplant) {
                ShowQuestionDialog(QCoreApplication::translate("TTeethView",
                                                               "Please select a different position for the new implant"),
                                   QCoreApplication::translate("TTeethView", "Error"), false);
                continue;
            }
            if (activeImplant)
                activeImplant->SetSelected(0);
        }
        Q_EMIT addObject(tooth.name);
        if (m_addIcon)
            m_addIcon->hide();
    }
}
