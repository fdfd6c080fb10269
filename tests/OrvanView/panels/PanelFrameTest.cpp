// The panel base and frame, the adjusted style sheets and the mouse hint panel.
#include "OrvanCAD/components/LoadAdjustedStyleSheet.h"
#include "OrvanView/panels/TBaseWizard.h"
#include "OrvanView/panels/THintWidget.h"
#include "OrvanView/panels/TWizardPage.h"
#include "common/ScreenScaling.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct ScreenScaling {
    ScreenScaling(QSize screen, int on)
    {
        OverridePrimaryScreenSize(screen);
        SetScreenScalingSwitch(on);
    }
    ~ScreenScaling()
    {
        SetScreenScalingSwitch(0);
        OverridePrimaryScreenSize(QSize());
    }
};

// A style sheet of the test's own in the resources folder, removed afterwards.
struct ResourceSheet {
    explicit ResourceSheet(const QByteArray &text)
        : name(QStringLiteral("panel_frame_test_%1.txt").arg(QCoreApplication::applicationPid())),
          path(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/") + name)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }
    ~ResourceSheet() { QFile::remove(path); }
    QString name, path;
};

} // namespace

TEST(PanelFrame, ScaleSizeToScreenFollowsTheScalingSwitch)
{
    {
        ScreenScaling off(QSize(3840, 2160), 0);
        EXPECT_EQ(ScaleSizeToScreen(QSize(300, 40)), QSize(300, 40));
    }
    ScreenScaling on(QSize(3840, 2160), 1);
    EXPECT_EQ(ScaleSizeToScreen(QSize(300, 40)), QSize(600, 80));
    OverridePrimaryScreenSize(QSize(2880, 1620));
    EXPECT_EQ(ScaleSizeToScreen(QSize(3, 3)), QSize(5, 5)); // 4.5 rounds up
}

TEST(PanelFrame, AdjustedSheetsRewriteSizesColoursAndTheApplicationFolder)
{
    ResourceSheet sheet("a { max-adj-width: 100px; adj-width: 100px; adj-font-size: 12px; }\n"
                        "b { adj-margin-right: 7px; adj-margin-bottom: 9px; adj-right: 5px; adj-width:10px; }\n"
                        "c { image: url(%appDir%/x.png); }");
    ScreenScaling on(QSize(3840, 2160), 1);
    QString text = QStringLiteral("kept");
    ASSERT_TRUE(LoadAdjustedStyleSheet(sheet.name, text));
    EXPECT_TRUE(text.contains(QStringLiteral("max-width: 200px"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" width: 200px")));
    EXPECT_TRUE(text.contains(QStringLiteral("font-size: 24px")));
    // Margins keep their value; the shell's "adj-right" and forms without the blank stay.
    EXPECT_TRUE(text.contains(QStringLiteral("margin-right: 7px")));
    EXPECT_TRUE(text.contains(QStringLiteral("margin-bottom: 9px")));
    EXPECT_TRUE(text.contains(QStringLiteral("adj-right: 5px")));
    EXPECT_TRUE(text.contains(QStringLiteral("adj-width:10px")));
    EXPECT_TRUE(text.contains(QCoreApplication::applicationDirPath() + QStringLiteral("/x.png")));

    QString untouched = QStringLiteral("kept");
    EXPECT_FALSE(LoadAdjustedStyleSheet(QStringLiteral("no_such_sheet.txt"), untouched));
    EXPECT_EQ(untouched, QStringLiteral("kept"));
    QWidget widget;
    widget.setStyleSheet(QStringLiteral("x { }"));
    EXPECT_FALSE(ApplyAdjustedStyleSheet(QStringLiteral("no_such_sheet.txt"), &widget));
    EXPECT_EQ(widget.styleSheet(), QStringLiteral("x { }"));
}

TEST(PanelFrame, PanelsCarryTheStandardFrameAndDoNothingInTheBaseHooks)
{
    TWizardPage page(QStringLiteral("TTeethWizard"), QStringLiteral("Teeth Setup"));
    EXPECT_EQ(page.objectName(), QStringLiteral("TTeethWizard"));
    EXPECT_EQ(page.title(), QStringLiteral("Teeth Setup"));
    auto *title = page.findChild<QLabel *>();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->property("mainFrameTitle").toBool());
    EXPECT_TRUE(title->parentWidget()->property("frameHeader").toBool());
    auto *scroll = page.findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(scroll->widgetResizable());
    TBaseWizard &base = page;
    base.Activate();
    base.Deactivate();
    base.ObjectsChanged();
    base.ObjectRemoved(nullptr);
    QWidget other;
    EXPECT_EQ(dynamic_cast<TBaseWizard *>(&other), nullptr);
}

namespace {

class HintPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.resize(1000, 800);
        hint = new THintWidget(&parent);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
    QSize TextSize(const QString &text, QLabel *label) const
    {
        const QRect box(0, 0, ScaleToScreenWidth(175), ScaleToScreenHeight(145));
        return QFontMetrics(label->font()).boundingRect(box, Qt::AlignLeft | Qt::AlignVCenter, text).size();
    }
    QWidget parent;
    THintWidget *hint = nullptr;
};

} // namespace

TEST_F(HintPanel, StartsWithTheFiveMouseRulesInTheParentsCorner)
{
    const char *rules[] = {"Left Button = Rotate", "Right Button = Zoom", "Middle Button = Pan",
                           "Left Click = Find point in 2D", "Right Click = Set Center"};
    int height = 5;
    for (int line = 0; line < 5; ++line) {
        EXPECT_EQ(hint->TextLabel(line)->text(), QLatin1String(rules[line]));
        EXPECT_TRUE(hint->TextLabel(line)->isVisible());
        EXPECT_TRUE(hint->PictureLabel(line)->isVisible());
        height += TextSize(QLatin1String(rules[line]), hint->TextLabel(line)).height() + 2;
    }
    const QRect g = hint->geometry();
    EXPECT_EQ(g.right() + 1, 1000 - 5);
    EXPECT_EQ(g.bottom() + 1, 800 - 5);
    EXPECT_GE(g.height(), height); // at least the measured lines; the rules' grid may need more
}

TEST_F(HintPanel, AHintReplacesTheRulesAndSizesThePanelToItsText)
{
    hint->SetHint(QStringLiteral("Rotate Object"));
    QLabel *second = hint->TextLabel(1);
    EXPECT_EQ(second->text(), QStringLiteral("Rotate Object"));
    EXPECT_TRUE(second->isVisible());
    for (int line : {0, 2, 3, 4}) {
        EXPECT_FALSE(hint->TextLabel(line)->isVisible());
        EXPECT_TRUE(hint->TextLabel(line)->text().isEmpty());
    }
    for (int line = 0; line < 5; ++line)
        EXPECT_FALSE(hint->PictureLabel(line)->isVisible());
    const QSize text = TextSize(QStringLiteral("Rotate Object"), second);
    EXPECT_EQ(hint->size(), QSize(text.width() + 5, text.height() + 7));
    EXPECT_EQ(hint->geometry().bottomRight(), QPoint(1000 - 5 - 1, 800 - 5 - 1));

    const int oneLine = hint->height();
    hint->SetHint(QStringLiteral("Drag to change the angle.\nClick to Reset Angle."));
    EXPECT_GT(hint->height() - 7, (oneLine - 7) * 3 / 2);
    EXPECT_EQ(hint->Hint(), QStringLiteral("Drag to change the angle.\nClick to Reset Angle."));
}

TEST_F(HintPanel, AHiddenPanelMeasuresNoLineAndIsPlacedAgainWhenShown)
{
    hint->hide();
    hint->SetHint(QStringLiteral("Add Nerve Point"));
    EXPECT_EQ(hint->height(), 5);
    hint->show();
    EXPECT_GT(hint->height(), 5);
    EXPECT_EQ(hint->geometry().bottom() + 1, 800 - 5);
    hint->SetHint(QString());
    EXPECT_EQ(hint->size(), QSize(0, 5));
}
