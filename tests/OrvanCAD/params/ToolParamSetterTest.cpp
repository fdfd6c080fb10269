// Set<P>, the notifying update, press/release and invoke of the generated parameter objects.
#include "OrvanCAD/core/CADPropertyTable.h"
#include "OrvanCAD/params/xBoneSegmentationParams.h"
#include "OrvanCAD/params/xBoundaryEdgesStraightenParams.h"
#include "OrvanCAD/params/xCheckboxParam.h"
#include "OrvanCAD/params/xImplantLibraryEntryRotationParams.h"
#include "OrvanCAD/params/xMeshGlobalReshapeParams.h"
#include "OrvanCAD/params/xMeshToMeshRegistrationMergeParams.h"
#include "OrvanCAD/params/xSectionAnalysisParams.h"
#include "OrvanCAD/params/xTeethChainParams.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <limits>
#include <vector>

namespace {

struct Call {
    double now, old;
};

TEST(ToolParamSetter, UnchangedValuesReturnAtOnceAndNaNAlwaysCounts)
{
    xSectionAnalysisParams p;
    std::vector<Call> calls;
    p.m_MinArea.changed = [&](float v, float old) { calls.push_back({v, old}); };
    p.m_MinArea.value = 2.0f;

    p.SetMinArea(2.0f);
    EXPECT_TRUE(calls.empty());

    p.SetMinArea(3.5f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].now, 3.5);
    EXPECT_EQ(calls[0].old, 2.0);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    p.SetMinArea(nan);
    p.SetMinArea(nan); // NaN on both sides still counts as a change
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(std::isnan(calls[2].now));
    EXPECT_TRUE(std::isnan(calls[2].old));
    EXPECT_TRUE(std::isnan(p.GetMinAreaValue()));

    // Setters never clamp.
    p.m_MinArea.maximum = 10.0f;
    p.SetMinArea(50.0f);
    EXPECT_EQ(p.GetMinAreaValue(), 50.0f);
}

TEST(ToolParamSetter, IntRangeComparesExactly)
{
    xBoundaryEdgesStraightenParams p;
    std::vector<Call> calls;
    p.m_NumberOfIterations.changed = [&](int v, int old) { calls.push_back({double(v), double(old)}); };
    p.m_NumberOfIterations.value = 4;
    p.SetNumberOfIterations(4);
    EXPECT_TRUE(calls.empty());
    p.SetNumberOfIterations(7);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].now, 7);
    EXPECT_EQ(calls[0].old, 4);
    EXPECT_EQ(p.GetNumberOfIterationsValue(), 7);
}

// A set reached from inside the parameter's own callbacks meets the held guard and is
// dropped: the outer value stands and no callback sees a nested change.
TEST(ToolParamSetter, NestedSetFromCallbacksIsDropped)
{
    xSectionAnalysisParams range;
    int rangeCalls = 0;
    range.m_MinArea.changed = [&](float, float) {
        ++rangeCalls;
        range.SetMinArea(99.0f);
    };
    range.SetMinArea(1.0f);
    EXPECT_EQ(range.GetMinAreaValue(), 1.0f);
    EXPECT_EQ(rangeCalls, 1);

    xCheckboxParam box;
    int afterCalls = 0;
    box.m_Value.afterChange = [&] {
        ++afterCalls;
        box.SetValue(false);
    };
    box.SetValue(true);
    EXPECT_TRUE(box.GetValueValue());
    EXPECT_EQ(afterCalls, 1);

    // The guard is released afterwards, also when a callback throws.
    range.m_MinArea.changed = [](float, float) { throw std::runtime_error("callback failed"); };
    EXPECT_THROW(range.SetMinArea(2.0f), std::runtime_error);
    EXPECT_FALSE(range.m_MinArea.guard.IsHeld());
    range.m_MinArea.changed = nullptr;
    range.SetMinArea(3.0f);
    EXPECT_EQ(range.GetMinAreaValue(), 3.0f);
}

// A set that meets the guard held by another thread returns at once without waiting; the
// guards of different parameters are independent.
TEST(ToolParamSetter, HeldGuardDropsWithoutWaitingAndGuardsAreIndependent)
{
    xMeshToMeshRegistrationMergeParams p;
    p.m_SmoothDistance.value = 1;
    p.m_SmoothStrength.value = 1;
    int distanceCalls = 0;
    p.m_SmoothDistance.changed = [&](int, int) { ++distanceCalls; };
    ASSERT_TRUE(p.m_SmoothDistance.guard.TryLock()); // held by "another" change

    std::async(std::launch::async, [&] {
        p.SetSmoothDistance(5);
        p.SetSmoothStrength(6);
    }).get();
    EXPECT_EQ(p.GetSmoothDistanceValue(), 1);
    EXPECT_EQ(distanceCalls, 0);
    EXPECT_EQ(p.GetSmoothStrengthValue(), 6);

    p.m_SmoothDistance.guard.Unlock();
    p.SetSmoothDistance(5);
    EXPECT_EQ(p.GetSmoothDistanceValue(), 5);
    EXPECT_EQ(distanceCalls, 1);
}

TEST(ToolParamSetter, CheckboxAndSelectionCallTheSecondCallbackAfterTheChange)
{
    xCheckboxParam box;
    std::vector<std::string> order;
    box.m_Value.afterChange = [&] { order.push_back("after"); };
    box.SetValue(true); // only the second callback installed
    EXPECT_EQ(order, std::vector<std::string>({"after"}));
    box.m_Value.changed = [&](bool v, bool old) { order.push_back(v && !old ? "changed" : "?"); };
    box.SetValue(false);
    box.SetValue(true);
    EXPECT_EQ(order, std::vector<std::string>({"after", "?", "after", "changed", "after"}));

    xImplantLibraryEntryRotationParams rotation;
    std::vector<std::pair<int, int>> changes;
    int after = 0;
    rotation.m_PolygonShape.afterChange = [&] { ++after; };
    rotation.m_PolygonShape.selected = 2;
    rotation.SetPolygonShapeSelected(2);
    EXPECT_EQ(after, 0);
    rotation.m_PolygonShape.changed = [&](int v, int old) { changes.emplace_back(v, old); };
    QSignalSpy spy(&rotation, &xImplantLibraryEntryRotationParams::NotifyPolygonShapeSelectionChanged);
    rotation.SetPolygonShapeSelected(5); // outside any entry list: stored unchanged
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{5, 2}}));
    EXPECT_EQ(after, 1);
    EXPECT_EQ(rotation.GetPolygonShapeSelected(), 5);
    EXPECT_EQ(spy.count(), 0);
}

TEST(ToolParamSetter, OnlyTheNotifyingUpdateEmits)
{
    xSectionAnalysisParams p;
    QSignalSpy changed(&p, &xSectionAnalysisParams::NotifyMinAreaChanged);
    QSignalSpy all(&p, &xSectionAnalysisParams::NotifyMinAreaAllChanged);
    int callbacks = 0;
    p.m_MinArea.changed = [&](float, float) { ++callbacks; };

    p.SetMinArea(1.0f);
    EXPECT_EQ(changed.count(), 0);

    p.SetMinAreaAndNotify(2.0f);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(all.count(), 0);
    EXPECT_EQ(callbacks, 2);

    p.SetMinAreaAndNotify(3.0f, false); // emits, without the change callback
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(callbacks, 2);
    p.SetMinAreaAndNotify(3.0f); // unchanged: nothing
    EXPECT_EQ(changed.count(), 2);

    // A panel that reacts to the signal by setting the value again is dropped: the guard is
    // held while the signal is emitted.
    QObject::connect(&p, &xSectionAnalysisParams::NotifyMinAreaChanged, [&] { p.SetMinArea(-1.0f); });
    p.SetMinAreaAndNotify(4.0f);
    EXPECT_EQ(p.GetMinAreaValue(), 4.0f);

    xImplantLibraryEntryRotationParams rotation;
    QSignalSpy selection(&rotation, &xImplantLibraryEntryRotationParams::NotifyPolygonShapeSelectionChanged);
    rotation.SetPolygonShapeSelectedAndNotify(1);
    EXPECT_EQ(selection.count(), 1);
}

TEST(ToolParamSetter, PressReleaseAndInvokeTakeNoLockAndCompareNothing)
{
    xSectionAnalysisParams p;
    int presses = 0, releases = 0;
    p.m_MinArea.pressedCallback = [&] { ++presses; };
    p.m_MinArea.released = [&] { ++releases; };
    ASSERT_TRUE(p.m_MinArea.guard.TryLock());
    p.SetMinAreaPressed();
    p.SetMinAreaPressed();
    EXPECT_EQ(presses, 2);
    EXPECT_TRUE(p.m_MinArea.pressed);
    p.SetMinAreaReleased();
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(p.m_MinArea.pressed);
    p.m_MinArea.guard.Unlock();

    xBoneSegmentationParams bone;
    bone.InvokeClearSeeds(); // no callback: nothing happens
    EXPECT_FALSE(bone.GetClearSeedsState());
    int invoked = 0;
    bone.m_ClearSeeds.invoke = [&] { ++invoked; };
    bone.InvokeClearSeeds();
    EXPECT_EQ(invoked, 1);
    EXPECT_FALSE(bone.GetClearSeedsState());
}

TEST(ToolParamSetter, ListGettersReturnCopies)
{
    xImplantLibraryEntryRotationParams p;
    EXPECT_TRUE(p.GetPolygonShapeItems().empty());
    EXPECT_TRUE(p.GetPolygonShapeItemLabels().empty());
    p.m_PolygonShape.items = {3, 4};
    p.m_PolygonShape.itemLabels = {"Triangle", "Square"};
    std::vector<int> items = p.GetPolygonShapeItems();
    std::vector<QString> labels = p.GetPolygonShapeItemLabels();
    items.push_back(9);
    labels[0] = "Changed";
    EXPECT_EQ(p.GetPolygonShapeItems(), (std::vector<int>{3, 4}));
    EXPECT_EQ(p.GetPolygonShapeItemLabels()[0], "Triangle");
}

class BoundParameters : public ::testing::Test
{
protected:
    CADPropertyTable table; // the live table while the fixture exists
};

TEST_F(BoundParameters, RangeWritesThroughAndReadsLimitsFromTheSetting)
{
    auto *setting = table.FindAs<xRangeProperty<float>>(4);
    ASSERT_NE(setting, nullptr);
    xMeshGlobalReshapeParams p;
    ASSERT_TRUE(p.m_ToolSize.Bind(4));
    EXPECT_EQ(p.GetToolSizeValue(), setting->GetValue());

    std::vector<Call> calls;
    p.m_ToolSize.changed = [&](float v, float old) {
        calls.push_back({v, old});
        EXPECT_EQ(setting->GetValue(), v); // the setting is written before the callback
    };
    p.SetToolSize(7.5f);
    EXPECT_EQ(p.GetToolSizeValue(), 7.5f);
    EXPECT_EQ(setting->GetValue(), 7.5f);
    ASSERT_EQ(calls.size(), 1u);

    CADPropertyTable::SetPropertyRange(4, 1.0f, 0.25f, 12.0f, 0.75f);
    EXPECT_EQ(p.GetToolSizeMin(), 0.25f);
    EXPECT_EQ(p.GetToolSizeMax(), 12.0f);
    EXPECT_EQ(p.GetToolSizeStep(), 0.75f);
    EXPECT_EQ(p.GetToolSizeLabel(), setting->GetLabel());
    EXPECT_EQ(p.GetToolSizeUnitLabel(), "mm");
    EXPECT_EQ(p.GetToolSizeValue(), 7.5f); // the own copy, not the setting's new value

    // The own value unchanged: nothing happens, and the setting is not written.
    p.SetToolSize(7.5f);
    EXPECT_EQ(setting->GetValue(), 1.0f);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(BoundParameters, CheckboxWritesTheValueStandingAfterTheCallback)
{
    auto *setting = table.FindAs<xProperty<bool>>(7);
    ASSERT_NE(setting, nullptr);
    xTeethChainParams p;
    ASSERT_TRUE(p.m_KeepOcclusion.Bind(7));
    EXPECT_EQ(p.GetKeepOcclusionLabel(), setting->GetLabel());

    bool settingDuringCallback = true;
    bool settingInSecondCallback = false;
    p.m_KeepOcclusion.changed = [&](bool, bool) { settingDuringCallback = setting->GetValue(); };
    p.m_KeepOcclusion.afterChange = [&] { settingInSecondCallback = setting->GetValue(); };
    p.SetKeepOcclusion(true);
    EXPECT_FALSE(settingDuringCallback);
    EXPECT_TRUE(settingInSecondCallback);
    EXPECT_TRUE(setting->GetValue());

    // A callback that overrides the own copy: the setting receives the overridden value.
    p.m_KeepOcclusion.changed = [&](bool, bool) { p.m_KeepOcclusion.value = true; };
    p.SetKeepOcclusion(false);
    EXPECT_TRUE(setting->GetValue());
}

TEST_F(BoundParameters, BindingFailsForAbsentOrMismatchingSettings)
{
    xMeshGlobalReshapeParams p;
    EXPECT_FALSE(p.m_ToolSize.Bind(6));  // a bool setting
    EXPECT_FALSE(p.m_ToolSize.Bind(26)); // an int range
    EXPECT_FALSE(p.m_ToolSize.Bind(999));
    // Unbound: the value is the object's own, the limits read as zero.
    p.SetToolSize(3.0f);
    EXPECT_EQ(p.GetToolSizeValue(), 3.0f);
    EXPECT_EQ(p.GetToolSizeMax(), 0.0f);
    EXPECT_TRUE(p.GetToolSizeLabel().isEmpty());
}

} // namespace
