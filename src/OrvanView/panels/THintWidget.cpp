#include "OrvanView/panels/THintWidget.h"

#include "OrvanView/panels/TBaseWizard.h"
#include "common/FontSubstitutions.h"
#include "common/ScreenScaling.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QVariant>
#include <QVBoxLayout>

#include <algorithm>

namespace {
namespace hint_detail {

const struct {
    const char *picture;
    const char *text;
    const char *iconName;
    const char *textName;
} kLines[5] = {
    {"IKD_32_08_a.png", QT_TRANSLATE_NOOP("THintWidget", "Left Button = Rotate"), "leftBtnIcon", "leftBtnTxt"},
    {"IKD_32_10_a.png", QT_TRANSLATE_NOOP("THintWidget", "Right Button = Zoom"), "rightBtnIcon", "rightBtnTxt"},
    {"IKD_32_09_a.png", QT_TRANSLATE_NOOP("THintWidget", "Middle Button = Pan"), "middleBtnIcon", "middleBtnTxt"},
    {"IKD_32_08_a.png", QT_TRANSLATE_NOOP("THintWidget", "Left Click = Find point in 2D"), "leftClickIcon",
     "leftClickTxt"},
    {"IKD_32_10_a.png", QT_TRANSLATE_NOOP("THintWidget", "Right Click = Set Center"), "rightClickIcon",
     "rightClickTxt"},
};

const char kOwnStyle[] = "* { background: transparent; color: white; }\n"
                         "QWidget[mainWidget=\"true\"][hintWidget=\"true\"] { background-color: rgba(20, 20, 20, 60%); }\n"
                         "QLabel[hintText=\"true\"] { font-size: 12px; font-family: \"Roboto Light Regular\"; }\n"
                         "QToolTip { color: black; }\n";

} // namespace hint_detail
} // namespace

using namespace hint_detail;

THintWidget::THintWidget(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    InstallFontSubstitutions();
    setObjectName(QStringLiteral("hintWidget"));
    resize(270, 186);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *main = new QWidget(this);
    main->setProperty("mainWidget", true);
    main->setProperty("hintWidget", true);
    main->setStyleSheet(QLatin1String(kOwnStyle));
    auto *mainGrid = new QGridLayout(main);
    mainGrid->setSpacing(1);
    mainGrid->setContentsMargins(1, 1, 1, 1);
    outer->addWidget(main);

    m_explanation = new QWidget(main);
    auto *grid = new QGridLayout(m_explanation);
    grid->setSpacing(5);
    grid->setContentsMargins(0, 0, 0, 0);
    mainGrid->addWidget(m_explanation, 0, 0);
    const QString pictures = QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/32x32/");
    for (int line = 0; line < 5; ++line) {
        m_pictures[line] = new QLabel(m_explanation);
        m_pictures[line]->setObjectName(QLatin1String(kLines[line].iconName));
        m_pictures[line]->setPixmap(QPixmap(pictures + QLatin1String(kLines[line].picture)));
        m_texts[line] = new QLabel(QCoreApplication::translate("THintWidget", kLines[line].text), m_explanation);
        m_texts[line]->setObjectName(QLatin1String(kLines[line].textName));
        m_texts[line]->setProperty("hintText", true);
        grid->addWidget(m_pictures[line], line, 0);
        grid->addWidget(m_texts[line], line, 1);
    }
    m_texts[0]->setWordWrap(true);
    m_texts[0]->setSizePolicy(QSizePolicy::Expanding, m_texts[0]->sizePolicy().verticalPolicy());
    m_texts[0]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ApplyGlobalStyleSheet(this);
    m_textBox = QRect(0, 0, ScaleToScreenWidth(175), ScaleToScreenHeight(145));
}

void THintWidget::SetHint(const QString &text)
{
    m_hint = text;
    for (QLabel *picture : m_pictures)
        picture->hide();
    m_texts[1]->setText(text);
    m_texts[1]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (int line : {0, 2, 3, 4}) {
        m_texts[line]->clear();
        m_texts[line]->hide();
    }
    Place();
}

QSize THintWidget::Measure()
{
    int height = 5;
    int width = 0;
    for (QLabel *label : m_texts) {
        label->ensurePolished(); // the style sheet's font
        const QRect box =
            QFontMetrics(label->font()).boundingRect(m_textBox, Qt::AlignLeft | Qt::AlignVCenter, label->text());
        if (!label->text().isEmpty() && label->isVisible()) {
            label->setFixedHeight(box.height() + 2);
            height += box.height() + 2;
        }
        if (width < box.width())
            width = box.width() + 5;
    }
    return QSize(width, height);
}

void THintWidget::Place()
{
    QSize size = Measure();
    // With the pictures shown the lines need their picture column as well.
    bool pictures = false;
    for (const QLabel *picture : m_pictures)
        pictures = pictures || !picture->isHidden();
    if (pictures && m_explanation->layout()) {
        // The rules' grid also has its row spacing: never cut the last rule off.
        const QSize grid = m_explanation->layout()->sizeHint() + QSize(2, 2);
        size = size.expandedTo(grid);
    }
    m_explanation->show();
    const QWidget *parent = parentWidget();
    const int parentWidth = parent ? parent->width() : size.width() + 5;
    const int parentHeight = parent ? parent->height() : size.height() + 5;
    setGeometry(parentWidth - size.width() - 5, parentHeight - size.height() - 5, size.width(), size.height());
    m_texts[0]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    repaint();
}

void THintWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Place();
}
