#include "OrvanView/chrome/TNaviButtons.h"

#include "browser/kit/TAnimSlider.h"
#include "browser/kit/TTreeWidget.h"
#include "common/ScreenScaling.h"
#include "common/Settings.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QScreen>
#include <QToolButton>

namespace {

constexpr int kButtonSize = 26;

int RingRadius(bool large)
{
    return large ? 32 : 15;
}

struct ButtonImages {
    const char *normal;
    const char *highlighted;
};

// By role: grow, shrink, down, up, left, right.
constexpr ButtonImages kImages[6] = {
    {"TB_11_a.png", "TB_11_b.png"},     {"minus_a.png", "minus_b.png"},
    {"ik_d_arrow.png", "ik_d_arrow_h.png"}, {"ik_u_arrow.png", "ik_u_arrow_h.png"},
    {"ik_arrow.png", "ik_arrow_h.png"},  {"ik_r_arrow.png", "ik_r_arrow_h.png"},
};

QString ImagePath(const char *name)
{
    return QApplication::applicationDirPath() + QStringLiteral("/../Resources/32x32/") + QLatin1String(name);
}

double DevicePixelRatio()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

} // namespace

TNaviButtons::TNaviButtons(TItem3D *item) : QWidget(nullptr), m_item(item)
{
    hide();
    m_stepValue = ReadDoubleSetting(QStringLiteral("ImplantStepTool"), QStringLiteral("StepValue"), 0.5);
    m_showSteps = ReadIntSetting(QStringLiteral("ImplantStepTool"), QStringLiteral("ShowSteps"), 1);
}

TNaviButtons::~TNaviButtons()
{
    // Buttons shown in a view belong to that view's widget tree: delete them here.
    if (m_created)
        for (QWidget *child : Children())
            if (child->parent() != this)
                delete child;
}

QList<QWidget *> TNaviButtons::Children() const
{
    QList<QWidget *> children;
    for (QToolButton *button : m_buttons)
        if (button)
            children << button;
    if (m_slider)
        children << m_slider;
    if (m_angle)
        children << m_angle;
    return children;
}

QToolButton *TNaviButtons::GetButton(int role) const
{
    return role >= 0 && role < 6 ? m_buttons[std::size_t(role)] : nullptr;
}

TAnimSlider *TNaviButtons::GetSlider() const
{
    return m_slider;
}

TLineEdit *TNaviButtons::GetAngleField() const
{
    return m_angle;
}

void TNaviButtons::CreateButtons()
{
    for (int role = 0; role < 6; ++role) {
        if (m_buttons[std::size_t(role)])
            continue;
        auto *button = new QToolButton(this);
        m_buttons[std::size_t(role)] = button;
        button->setProperty("naviRole", role);
        // The highlighted picture is the icon in every state.
        button->setIcon(QIcon(ImagePath(kImages[role].highlighted)));
        button->setStyleSheet(QStringLiteral(
            "QToolButton {background-color:  rgba(41, 110, 179, 40%); border: 0px solid red; color: white;}"));
        button->hide();
        connect(button, &QToolButton::clicked, this, &TNaviButtons::naviButtonPressed);
    }
    if (!m_slider) {
        m_slider = new TAnimSlider(this);
        m_slider->setOrientation(Qt::Horizontal);
        m_slider->setRange(-180, 180);
        m_slider->hide();
        connect(m_slider, &TAnimSlider::sliderLeftSignal, this, &TNaviButtons::mouseLeftButtons);
        connect(m_slider, &QSlider::sliderMoved, this, &TNaviButtons::rotateSliderMoved);
        connect(m_slider, &TAnimSlider::sliderMousePress, this, &TNaviButtons::rotateSliderPressed);
    }
    if (!m_angle) {
        m_angle = new TLineEdit(this);
        m_angle->setReadOnly(true);
        m_angle->hide();
        connect(m_angle, &TLineEdit::lineEditLeftSignal, this, &TNaviButtons::mouseLeftButtons);
    }
    hide();
    m_created = true;
}

bool TNaviButtons::HitTest(const QPoint &mouse, const QPoint &object)
{
    const double r = DevicePixelRatio();
    const double b = kButtonSize * r;
    double left, right, top, bottom;
    if (m_expanded) {
        const double g = RingRadius(m_largeRing) * r;
        const double half = g + b;
        left = object.x() - half;
        right = object.x() + half;
        top = object.y() - half;
        bottom = object.y() + half;
        if (m_rotationShown)
            top -= 20;
        for (QToolButton *button : m_buttons)
            if (button)
                button->setChecked(false);
    } else {
        left = object.x() - b / 2;
        right = object.x() + b / 2;
        top = object.y() - b / 2;
        bottom = object.y() + b / 2;
    }
    return mouse.x() >= left && mouse.x() <= right && mouse.y() >= top && mouse.y() <= bottom;
}

void TNaviButtons::ShowAt(QWidget *view, const QPoint &position, bool showRotation, bool showSizeButtons,
                          bool largeRing)
{
    m_rotationShown = showRotation;
    m_largeRing = largeRing;
    if (!view || view != m_view || !m_created || Children().size() != 8)
        return;
    if (!m_expanded) {
        HideButtons();
        return;
    }
    for (QWidget *child : Children())
        if (child->parent() != view)
            child->setParent(view);
    const int c = RingRadius(largeRing);
    const int x = position.x(), y = position.y();
    const QPoint places[6] = {{x - c - 26, y - c - 26}, {x + c, y - c - 26}, {x - 13, y + c},
                              {x - 13, y - c - 26},     {x - c - 26, y - 13}, {x + c, y - 13}};
    const int icon = ScreenScalingSwitch() ? ScaleToScreenWidth(30) : 30;
    for (int role = 0; role < 6; ++role) {
        QToolButton *button = m_buttons[std::size_t(role)];
        button->setGeometry(places[role].x(), places[role].y(), kButtonSize, kButtonSize);
        button->setIconSize(QSize(icon, icon));
    }
    const int sliderWidth = 2 * (c + 26) + 1;
    m_slider->setGeometry(x - c - 26, y + c + 27, sliderWidth, 20);
    m_angle->setGeometry(x - c - 26 + 2 * (c + 26) + 2, y + c + 27, 30, 20);
    m_angle->setAlignment(Qt::AlignCenter);
    m_angle->setStyleSheet(QStringLiteral("TLineEdit { color: white; background-color: rgba(0, 0, 0, 0%); border: 0px}"));
    QCoreApplication::processEvents();
    for (int role : {Down, Up, Left, Right}) {
        m_buttons[std::size_t(role)]->show();
        m_buttons[std::size_t(role)]->update();
    }
    m_buttons[Grow]->setVisible(showSizeButtons);
    m_buttons[Shrink]->setVisible(showSizeButtons);
    m_slider->setVisible(showRotation);
    m_angle->setVisible(showRotation);
    m_shown = true;
}

void TNaviButtons::HideButtons()
{
    if (!m_shown || !m_created)
        return;
    for (QWidget *child : Children())
        child->hide();
    m_expanded = false;
    m_shown = false;
}

void TNaviButtons::TakeBackButtons()
{
    if (!m_created)
        return;
    for (QWidget *child : Children())
        if (child->parent() != this) {
            child->hide();
            child->setParent(this);
        }
}

void TNaviButtons::naviButtonPressed()
{
    auto *button = qobject_cast<QToolButton *>(sender());
    if (!button)
        return;
    Q_EMIT naviButtonSignal(button->property("naviRole").toInt());
    // Repeated clicks need no mouse movement.
    if (button->isVisible())
        QCursor::setPos(button->mapToGlobal(button->rect().center()));
}

void TNaviButtons::rotateSliderMoved(int value)
{
    m_angle->setText(QString::number(value) + QChar(0x00B0));
    Q_EMIT naviRotationSignal(value);
}

void TNaviButtons::rotateSliderPressed()
{
    Q_EMIT naviRotatePressed();
}

void TNaviButtons::mouseLeftButtons()
{
    m_expanded = false;
    if (!m_view)
        HideButtons();
}
