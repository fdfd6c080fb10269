#include "browser/window/TMainToolbar.h"
#include "browser/window/WidgetKit.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

TEST(MainToolbar, TitleRunsOfTwoBlanksBecomeOneAndButtonsGoToTheirGroup)
{
    TMainToolbar toolbar;
    const std::pair<const char *, const char *> titles[] = {
        {"AAA  BBB", "AAA BBB"}, {"A   B", "A  B"}, {"A    B", "A  B"}, {"plain", "plain"}};
    for (const auto &title : titles) {
        toolbar.SetToolbarTitle(title.first);
        EXPECT_EQ(toolbar.toolbarTitle(), title.second) << title.first;
    }
    auto *left = new QLabel("left");
    auto *right = new QLabel("right");
    toolbar.AddToolbarButton(left, true);
    toolbar.AddToolbarButton(right, false);
    EXPECT_EQ(left->parentWidget()->objectName(), "leftButtons");
    EXPECT_EQ(right->parentWidget()->objectName(), "rightButtons");
    EXPECT_FALSE(toolbar.isMovable());

    auto *button = new TButton;
    toolbar.AddToolbarButton(button, true);
    toolbar.SetupToolbarButton(button, "A rather long caption");
    EXPECT_EQ(button->toolTip(), "A rather long caption");
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance("A rather long caption") + 10);
}

} // namespace
