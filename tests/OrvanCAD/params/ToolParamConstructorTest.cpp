// The constructor values of the parameter objects whose tools' panels fix them.
#include "OrvanCAD/core/CADPropertyTable.h"
#include "OrvanCAD/params/xBoneSegmentationParams.h"
#include "OrvanCAD/params/xCheckboxParam.h"
#include "OrvanCAD/params/xCrownBridgeShrinkAreaParams.h"
#include "OrvanCAD/params/xCurveSelectionParams.h"
#include "OrvanCAD/params/xDatasetResampleParams.h"
#include "OrvanCAD/params/xMeshBooleanParams.h"
#include "OrvanCAD/params/xToolParamsCatalog.h"
#include "OrvanCAD/params/xToothSegmentationParams.h"
#include "OrvanCAD/params/xVolumeAddHandleParams.h"
#include "OrvanCAD/params/xVolumeBrushParams.h"
#include "OrvanCAD/params/xVolumeImpressionParams.h"
#include "OrvanCAD/params/xVolumeOffsetRegionsParams.h"
#include "OrvanCAD/params/xVolumeSmoothParams.h"
#include "OrvanCAD/params/xVolumeSplitToComponentsParams.h"

#include <QMetaMethod>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// A float range's presentation read through the meta-object, as a panel reads it.
struct Range {
    float value, min, max, step;
    QString label, unit;
};

Range ReadRange(QObject &p, const char *name)
{
    Range r{};
    auto call = [&](const char *suffix, auto &out, const char *type) {
        const QByteArray method = QByteArray("Get") + name + suffix;
        ASSERT_TRUE(
            QMetaObject::invokeMethod(&p, method.constData(), QReturnArgument<std::decay_t<decltype(out)>>(type, out)))
            << method.constData();
    };
    call("Value", r.value, "float");
    call("Min", r.min, "float");
    call("Max", r.max, "float");
    call("Step", r.step, "float");
    call("Label", r.label, "QString");
    call("UnitLabel", r.unit, "QString");
    return r;
}

TEST(ToolParamConstructor, PlainRangesAndTexts)
{
    struct Case {
        std::unique_ptr<QObject> object;
        const char *param;
        Range want;
    };
    std::vector<Case> cases;
    cases.push_back({std::make_unique<xToothSegmentationParams>(), "Smoothing", {1.5f, 0, 5, 0.5f, "Smoothing", ""}});
    cases.push_back(
        {std::make_unique<xToothSegmentationParams>(), "BrushDiameter", {2, 0.1f, 5, 0.25f, "Brush Diameter", "mm"}});
    cases.push_back({std::make_unique<xBoneSegmentationParams>(),
                     "SegmentationQuality",
                     {80, 1, 100, 1, "Segmentation Quality", "%"}});
    cases.push_back({std::make_unique<xBoneSegmentationParams>(),
                     "BrushRemoveDiameter",
                     {4, 0.1f, 15, 0.5f, "Seed Remove Diameter", "mm"}});
    cases.push_back({std::make_unique<xMeshBooleanParams>(), "Offset", {0, 0, 10, 0.05f, "Offset", "mm"}});
    cases.push_back({std::make_unique<xVolumeSmoothParams>(), "SmoothStrength", {2, 0.5f, 5, 0.5f, "Strength", ""}});
    cases.push_back(
        {std::make_unique<xDatasetResampleParams>(), "NewSpacing", {0.5f, 0.1f, 5, 0.1f, "Modified Spacing", "mm"}});
    for (Case &c : cases) {
        SCOPED_TRACE(std::string(c.object->metaObject()->className()) + "::" + c.param);
        const Range got = ReadRange(*c.object, c.param);
        EXPECT_FLOAT_EQ(got.value, c.want.value);
        EXPECT_FLOAT_EQ(got.min, c.want.min);
        EXPECT_FLOAT_EQ(got.max, c.want.max);
        EXPECT_FLOAT_EQ(got.step, c.want.step);
        EXPECT_EQ(got.label, c.want.label);
        EXPECT_EQ(got.unit, c.want.unit);
    }
    // An empty unit label, not a missing one.
    EXPECT_FALSE(xVolumeSmoothParams().GetSmoothStrengthUnitLabel().isNull());

    xDatasetResampleParams resample;
    EXPECT_EQ(resample.GetOriginalSpacingText(), "Original axial spacing: ");
    EXPECT_EQ(resample.GetOriginalSpacingOrder(), 1);
    EXPECT_EQ(resample.GetNewSpacingOrder(), 2);
    EXPECT_EQ(resample.GetResetOrder(), 3);

    xMeshBooleanParams boolean;
    EXPECT_TRUE(boolean.GetCreateNewObjectValue());
    EXPECT_FALSE(boolean.GetRemoveSmallParticlesValue());
    EXPECT_EQ(boolean.GetCreateNewObjectLabel(), "Copy the result as a new Object");

    EXPECT_EQ(xVolumeSplitToComponentsParams().GetInvokeDeselectLabel(), "Deselect ");
    xCurveSelectionParams curves;
    EXPECT_EQ(curves.GetInvokeSelectNoneLabel(), "Select None");
    EXPECT_TRUE(curves.GetExitVisible() && curves.GetExitEnable());

    xCrownBridgeShrinkAreaParams shrinkArea;
    EXPECT_EQ(shrinkArea.GetToolSizeValue(), 1.5f);
    EXPECT_EQ(shrinkArea.GetToolSizeMin(), 0.5f);
    EXPECT_EQ(shrinkArea.GetToolSizeMax(), 10.0f);
    EXPECT_EQ(shrinkArea.GetToolSizeStep(), 0.5f);
    EXPECT_EQ(shrinkArea.GetToolSizeLabel(), "Tool Size");
    EXPECT_EQ(shrinkArea.GetToolSizeUnitLabel(), "mm");
    EXPECT_EQ(shrinkArea.GetInvokeResetAreaLabel(), "Reset Area");

    xCheckboxParam box;
    EXPECT_FALSE(box.GetValueValue());
    EXPECT_EQ(box.GetValueLabel(), "Value");
    EXPECT_EQ(box.GetValueOrder(), -1);
    EXPECT_TRUE(box.GetValueVisible() && box.GetValueEnable());

    xToothSegmentationParams tooth;
    EXPECT_TRUE(tooth.GetBrushModeValue());
    EXPECT_FALSE(tooth.GetHighQualityValue());
    EXPECT_EQ(tooth.m_BrushDiameter.defaultValue, 2.0f);
}

TEST(ToolParamConstructor, BoundRangesReadTheirSettings)
{
    CADPropertyTable table;
    xVolumeAddHandleParams handle;
    EXPECT_EQ(handle.GetHandleAngleMin(), -90.0f);
    EXPECT_EQ(handle.GetHandleAngleLabel(), "Handle angle");
    xVolumeImpressionParams impression;
    EXPECT_EQ(impression.GetImpressionAngleMin(), 0.0f);
    EXPECT_EQ(impression.GetImpressionDepthValue(), 20.0f);
    EXPECT_EQ(impression.GetImpressionSizeUnitLabel(), "mm");
    EXPECT_EQ(xVolumeOffsetRegionsParams().GetToolSizeValue(), 2.0f);
    xBoneSegmentationParams bone;
    EXPECT_EQ(bone.GetBoneThresholdUpperValue(), 400.0f);
    EXPECT_EQ(bone.GetBoneThresholdLowerMax(), 300.0f);

    // The upper threshold writes through to its setting; the plain quality range does not.
    bone.SetBoneThresholdUpper(450.0f);
    bone.SetSegmentationQuality(50.0f);
    EXPECT_EQ(table.FindAs<xRangeProperty<float>>(24)->GetValue(), 450.0f);
}

TEST(ToolParamConstructor, VolumeBrushStartsShareTheBrushSettings)
{
    CADPropertyTable table;
    {
        xVolumeBrushParams first;
        EXPECT_EQ(first.GetToolSizeValue(), 2.0f);
        EXPECT_EQ(first.GetToolSizeLabel(), "Diameter");
        EXPECT_EQ(first.GetToolInnerSizeLabel(), "Add Diameter");
        EXPECT_EQ(first.GetToolStrengthValue(), 40.0f);
        EXPECT_EQ(first.GetToolStrengthUnitLabel(), "");
        EXPECT_EQ(first.GetToolUpperThresholdValue(), 3000);
        EXPECT_EQ(first.GetToolLowerThresholdValue(), 1200);
        EXPECT_EQ(first.GetToolLowerThresholdMax(), 3000);
        EXPECT_EQ(first.GetIndividualSelectionLabel(), "Individual Region Selection");
        EXPECT_EQ(first.GetAutoThresholdLabel(), "Auto Brightness Separation");
        EXPECT_FALSE(first.GetAutoThresholdValue());

        int calls = 0;
        first.m_ToolSize.changed = [&calls](float, float) { ++calls; };
        first.SetToolSize(2.0f); // unchanged: nothing happens
        EXPECT_EQ(calls, 0);
        first.SetToolSize(6.5f);
        first.SetToolInnerSize(1.5f);
        first.SetToolStrength(70.0f);
        EXPECT_EQ(calls, 1);
        // The limits are read from the setting, even when it changes later.
        table.FindAs<xRangeProperty<float>>(9)->SetMin(1.0f);
        EXPECT_EQ(first.GetToolSizeMin(), 1.0f);
    }
    xVolumeBrushParams second; // the next brush start
    EXPECT_EQ(second.GetToolSizeValue(), 6.5f);
    EXPECT_EQ(second.GetToolInnerSizeValue(), 1.5f);
    EXPECT_EQ(second.GetToolStrengthValue(), 70.0f);
}

TEST(ToolParamConstructor, ImpressionDepthLivesAsLongAsThePropertyTable)
{
    {
        CADPropertyTable table;
        {
            xVolumeImpressionParams first;
            first.SetImpressionDepth(10.0f);
        }
        xVolumeImpressionParams again; // the tool started again in the same CAD context
        EXPECT_EQ(again.GetImpressionDepthValue(), 10.0f);
    }
    CADPropertyTable fresh; // the CAD context left and entered again
    EXPECT_EQ(xVolumeImpressionParams().GetImpressionDepthValue(), 20.0f);
}

TEST(ToolParamConstructor, BoneSegmentationOrdersFollowTheDeclarationOrder)
{
    xBoneSegmentationParams bone;
    const QMetaObject *meta = bone.metaObject();
    std::vector<std::pair<int, QByteArray>> orders;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QByteArray name = meta->method(i).name();
        if (!name.startsWith("Get") || !name.endsWith("Order"))
            continue;
        int order = 0;
        ASSERT_TRUE(QMetaObject::invokeMethod(&bone, name.constData(), Q_RETURN_ARG(int, order)));
        orders.emplace_back(order, name);
    }
    ASSERT_EQ(orders.size(), 21u);
    for (std::size_t i = 0; i < orders.size(); ++i)
        EXPECT_EQ(orders[i].first, static_cast<int>(i) + 1) << orders[i].second.constData();

    // Every other object of the volume and segmentation family answers order -1 everywhere,
    // except the resampling tool's explicit orders.
    for (const xToolParamsClassInfo &cls : xToolParamsCatalog()) {
        if (std::string(cls.family) != "volume" || std::string(cls.name) == "xBoneSegmentationParams" ||
            std::string(cls.name) == "xDatasetResampleParams")
            continue;
        std::unique_ptr<QObject> object(cls.create());
        for (int i = cls.metaObject->methodOffset(); i < cls.metaObject->methodCount(); ++i) {
            const QByteArray name = cls.metaObject->method(i).name();
            if (!name.startsWith("Get") || !name.endsWith("Order"))
                continue;
            int order = 0;
            ASSERT_TRUE(QMetaObject::invokeMethod(object.get(), name.constData(), Q_RETURN_ARG(int, order)));
            EXPECT_EQ(order, -1) << cls.name << "::" << name.constData();
        }
    }
}

} // namespace
