#include "cloud/widgets/TLoginStatusWidget.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(LoginStatusWidget, StartsDisconnectedAndShowsTheStatesItIsGiven)
{
    int refreshes = 0;
    TLoginStatusWidget::SetStudyRowsRefresh([&] { ++refreshes; });
    TLoginStatusWidget widget;
    EXPECT_EQ(widget.stateText(), "disconnected");
    EXPECT_FALSE(widget.transfersShown());
    EXPECT_FALSE(widget.hasStateIcon());

    const std::pair<int, const char *> states[] = {
        {0, "Connection failed"}, {1, "Offline"}, {2, "Login failed"}, {3, "Connecting"}, {4, "Online"}};
    for (const auto &state : states) {
        widget.setConnectionState(state.first);
        EXPECT_EQ(widget.stateText(), state.second);
    }
    EXPECT_EQ(refreshes, 5);
    widget.setConnectionState(5);
    EXPECT_EQ(widget.stateText(), "");
    EXPECT_FALSE(widget.hasStateIcon());
    EXPECT_EQ(refreshes, 5); // the rows are left alone
    TLoginStatusWidget::SetStudyRowsRefresh(nullptr);
}

TEST(LoginStatusWidget, TransferLinesAndRates)
{
    const std::pair<double, const char *> rates[] = {
        {999999, "1000.00 kb/s"}, {1000000, "1000.00 kb/s"}, {1500000, "1.50 mb/s"}, {0, "0.00 kb/s"}};
    for (const auto &rate : rates)
        EXPECT_EQ(TLoginStatusWidget::RateText(rate.first), rate.second);

    TLoginStatusWidget widget;
    widget.setTransferStatus(1, 4, 0, 2, 1500000, 0);
    EXPECT_TRUE(widget.transfersShown());
    EXPECT_EQ(widget.downloadText(), "Downloading 1 of 4 (1.50 mb/s)");
    EXPECT_EQ(widget.uploadText(), "Uploading 0 of 2 (0.00 kb/s)");
    widget.hideTransferStatus();
    EXPECT_FALSE(widget.transfersShown());
}

TEST(LoginStatusWidget, OnlyALeftClickAsksForTheLogin)
{
    TLoginStatusWidget widget;
    widget.show();
    QSignalSpy clicked(&widget, &TLoginStatusWidget::loginClicked);
    QTest::mouseClick(&widget, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(&widget, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

} // namespace
