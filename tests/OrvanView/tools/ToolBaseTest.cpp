#include "OrvanView/tools/xActiveTool.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ToolBase, NearestHitCompetitionKeepsTheClosestAndGivesTiesToTheLaterCandidate)
{
    xActiveTool composite, first, second, third, far;
    xToolPickInfo *pick = composite.GetPick();
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->distance, 1e299);
    EXPECT_FALSE(pick->hit);

    EXPECT_TRUE(pick->Offer(&first, 7.0, 10.0));
    EXPECT_TRUE(pick->Offer(&second, 7.0, 10.0)); // a tie goes to the later one
    EXPECT_FALSE(pick->Offer(&third, 8.0, 10.0)); // farther than the best
    EXPECT_FALSE(pick->Offer(&far, 3.0, 2.0));    // beyond its own capture radius
    EXPECT_EQ(pick->winner, &second);
    EXPECT_DOUBLE_EQ(pick->distance, 7.0);
    pick->TakeDirectHit(&third);
    EXPECT_EQ(pick->winner, &third);
    EXPECT_EQ(pick->distance, 0.0);

    composite.ResetPick();
    EXPECT_EQ(pick->distance, 1e299);
    EXPECT_FALSE(pick->hit);
    EXPECT_EQ(pick->winner, nullptr);
}

TEST(ToolBase, DefaultsConsumeNothingAndKeepTheHeldFlags)
{
    xActiveTool tool;
    EXPECT_FALSE(tool.IsActive());
    EXPECT_FALSE(tool.OnMouseRightBeginDrag(1, 2, 0, nullptr));
    EXPECT_TRUE(tool.IsRightHeld());
    EXPECT_FALSE(tool.OnMouseMiddleBeginDrag(1, 2, 0, nullptr));
    EXPECT_TRUE(tool.IsMiddleHeld());
    EXPECT_FALSE(tool.OnMouseRightEndDrag(1, 2, 0, nullptr));
    EXPECT_FALSE(tool.OnMouseMiddleEndDrag(1, 2, 0, nullptr));
    EXPECT_FALSE(tool.IsRightHeld() || tool.IsMiddleHeld());
    // A release without a press is tolerated.
    EXPECT_FALSE(tool.OnMouseLeftEndDrag(1, 2, 0, nullptr));
    EXPECT_FALSE(tool.IsLeftHeld());
    EXPECT_FALSE(tool.OnMouseWheel(-1.0, 0, nullptr));
    EXPECT_FALSE(tool.HitTest(0, 0, 0, nullptr, tool.GetPick()));
    tool.SetActive(true);
    EXPECT_TRUE(tool.IsActive());
}

TEST(ToolBase, ManagerOffersEventsInSlotOrderAndLeavesTheFirstReservedSlotEmpty)
{
    TActiveToolManager manager;
    for (xActiveTool *tool : manager.EventChain())
        EXPECT_EQ(tool, nullptr);
    manager.NotifyViewState(nullptr, 0); // no tool: nothing to call

    auto cursor = std::make_unique<xActiveTool>();
    auto measurements = std::make_unique<xActiveTool>();
    auto mode = std::make_unique<xActiveTool>();
    auto reserved = std::make_unique<xActiveTool>();
    const std::array<xActiveTool *, 4> expected = {cursor.get(), measurements.get(), mode.get(), reserved.get()};
    manager.SetCursorTool(std::move(cursor));
    manager.SetMeasurementsTool(std::move(measurements));
    manager.SetModeTool(1, std::move(mode));
    manager.SetTool(TActiveToolManager::kSecondReservedPlace, std::move(reserved));
    manager.SetTool(TActiveToolManager::kReservedPlace, std::make_unique<xActiveTool>());
    EXPECT_EQ(manager.EventChain(), expected);
    EXPECT_EQ(manager.GetTool(TActiveToolManager::kReservedPlace), nullptr);
    EXPECT_EQ(manager.GetToolMode(), 1);

    // Mode 5 hands the command to the measurements tool and builds no tool of its own.
    EXPECT_TRUE(manager.SetActiveTool(5, nullptr));
    EXPECT_EQ(manager.GetModeTool(), nullptr);
    EXPECT_FALSE(manager.SetActiveTool(5, nullptr)); // the same mode again changes nothing
    manager.SetCursorTool(nullptr);
    EXPECT_EQ(manager.GetCursorTool(), nullptr);
}

} // namespace
