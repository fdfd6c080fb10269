// Tool panel controls built from parameter objects by parameter name alone (offscreen).
#include "OrvanCAD/params/ParameterMethodList.h"
#include "OrvanCAD/params/TToolButton.h"
#include "OrvanCAD/params/TToolCombobox.h"
#include "OrvanCAD/params/TToolImage.h"
#include "OrvanCAD/params/TToolLabel.h"
#include "OrvanCAD/params/TToolSwitcher.h"
#include "OrvanCAD/params/ToolParamControls.h"
#include "OrvanCAD/params/xBarSpacersParams.h"
#include "OrvanCAD/params/xBoneSegmentationParams.h"
#include "OrvanCAD/params/xCrownBridgeCrownBottomsBorderParams.h"
#include "OrvanCAD/params/xImplantLibraryEntryRotationParams.h"

#include "support/TestSupport.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

template <class Control> Control *FindControl(const std::vector<xToolParamControl> &controls, const QString &name)
{
    for (const auto &c : controls)
        if (c.name == name)
            return qobject_cast<Control *>(c.widget);
    return nullptr;
}

TEST(ToolPanelControls, PanelShowsEveryNonNumericParameterSortedByOrder)
{
    xBoneSegmentationParams params;
    QWidget panel;
    const auto controls = CreateToolParamControls(&params, &panel);
    QStringList names;
    for (const auto &c : controls)
        names << c.name;
    // The ranges get numeric editors elsewhere; the rest in the tool's display order.
    EXPECT_EQ(names,
              QStringList({"ViewThreshold", "BoneFilling", "AdvancedMode", "BrushMode", "ForegroundLabel",
                           "BackgroundLabel", "HardRemoveLabel", "ClearSeeds", "AutomaticProcessing", "ViewWatershed",
                           "Rewatershed", "BoneRelabel", "ExportSegmentations", "BoneSegment"}));
    EXPECT_NE(FindControl<TToolSwitcher>(controls, "ViewThreshold"), nullptr);
    EXPECT_NE(FindControl<TToolLabel>(controls, "ForegroundLabel"), nullptr);
    EXPECT_NE(FindControl<TToolButton>(controls, "BoneSegment"), nullptr);
    EXPECT_EQ(FindControl<TToolLabel>(controls, "ForegroundLabel")->text(), "Bone Seeds: CTRL + Left Mouse Button");
    EXPECT_EQ(FindControl<TToolButton>(controls, "Rewatershed")->text(), "Recompute watershed");

    xBarSpacersParams none;
    EXPECT_TRUE(CreateToolParamControls(&none, &panel).empty());
}

TEST(ToolPanelControls, ButtonInvokesOnceOnReleaseAndShowsTheToolsState)
{
    xBoneSegmentationParams params;
    int invoked = 0;
    params.m_ClearSeeds.invoke = [&] { ++invoked; };
    QWidget panel;
    TToolButton button(&params, "ClearSeeds", BindButtonParameter(&params, "ClearSeeds"), &panel);
    EXPECT_EQ(button.GetOrder(), 15);
    EXPECT_TRUE(button.isCheckable());

    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(invoked, 0);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(invoked, 1);
    EXPECT_FALSE(button.isChecked());

    // The tool switches its mode on while invoked, and reports it.
    params.m_ClearSeeds.invoke = [&] {
        ++invoked;
        params.m_ClearSeeds.state = true;
        Q_EMIT params.NotifyClearSeedsStateChanged();
    };
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(invoked, 2);
    EXPECT_TRUE(button.isChecked());

    params.m_ClearSeeds.enable = false;
    Q_EMIT params.NotifyClearSeedsEnableChanged();
    EXPECT_FALSE(button.isEnabled());
    params.m_ClearSeeds.visible = false;
    Q_EMIT params.NotifyClearSeedsVisibleChanged();
    EXPECT_TRUE(button.isHidden());
}

TEST(ToolPanelControls, SwitcherFollowsTheObjectWithoutCallingBack)
{
    xBoneSegmentationParams params;
    std::vector<bool> sets;
    params.m_BrushMode.changed = [&](bool v, bool) { sets.push_back(v); };
    QWidget panel;
    TToolSwitcher switcher(&params, "BrushMode", BindValueParameter(&params, "BrushMode"), &panel);
    EXPECT_EQ(switcher.text(), "Brush Mode");
    EXPECT_FALSE(switcher.isChecked());
    EXPECT_EQ(switcher.GetOrder(), 9);

    params.SetBrushModeAndNotify(true, false);
    EXPECT_TRUE(switcher.isChecked());
    EXPECT_TRUE(sets.empty());

    // A press toggles at once (not on release) and sets the new state once.
    QTest::mousePress(&switcher, Qt::LeftButton);
    EXPECT_FALSE(switcher.isChecked());
    EXPECT_EQ(sets, std::vector<bool>({false}));
    QTest::mouseRelease(&switcher, Qt::LeftButton);
    EXPECT_EQ(sets.size(), 1u);
    EXPECT_FALSE(params.GetBrushModeValue());
}

class RotationCombo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        params.m_PolygonShape.label = "Shape";
        params.m_PolygonShape.items = {30, 40, 60};
        params.m_PolygonShape.itemLabels = {"Triangle", "Square", "Hexagon"};
        params.m_PolygonShape.selected = 2;
        params.m_PolygonShape.changed = [this](int v, int old) { changes.emplace_back(v, old); };
    }
    TToolCombobox *Make()
    {
        return new TToolCombobox(&params, "PolygonShape", BindSelectionParameter(&params, "PolygonShape"), &panel);
    }
    xImplantLibraryEntryRotationParams params;
    QWidget panel;
    std::vector<std::pair<int, int>> changes;
};

TEST_F(RotationCombo, LoadsEntriesAndSendsPositionsNotData)
{
    TToolCombobox *combo = Make();
    EXPECT_EQ(combo->GetCaption()->text(), "Shape");
    ASSERT_EQ(combo->GetComboBox()->count(), 3);
    EXPECT_EQ(combo->GetComboBox()->currentIndex(), 2);
    EXPECT_EQ(combo->GetComboBox()->itemData(1).toInt(), 40);
    EXPECT_TRUE(changes.empty());

    combo->GetComboBox()->setCurrentIndex(1);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{1, 2}}));

    // Reloads from the object never send a selection back.
    params.m_PolygonShape.selected = 0;
    Q_EMIT params.NotifyPolygonShapeSelectionChanged();
    EXPECT_EQ(combo->GetComboBox()->currentIndex(), 0);
    params.m_PolygonShape.itemLabels = {"A", "B"};
    params.m_PolygonShape.items = {1, 2};
    Q_EMIT params.NotifyPolygonShapeAllChanged();
    EXPECT_EQ(combo->GetComboBox()->count(), 2);
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(RotationCombo, MismatchedListsAndOutOfRangeSelectionsAreIgnored)
{
    params.m_PolygonShape.items = {1, 2};
    TToolCombobox *mismatch = Make();
    EXPECT_EQ(mismatch->GetComboBox()->count(), 0);
    EXPECT_EQ(mismatch->GetCaption()->text(), "Shape");

    params.m_PolygonShape.items = {1, 2, 3};
    for (int selected : {-1, 3, 7}) {
        params.m_PolygonShape.selected = selected;
        TToolCombobox *combo = Make();
        EXPECT_EQ(combo->GetComboBox()->currentIndex(), 0) << selected; // as inserting the items set it
    }
    EXPECT_TRUE(changes.empty());
}

TEST(ToolPanelControls, LabelFollowsTextAndVisibility)
{
    xImplantLibraryEntryRotationParams params;
    params.m_RotationStep.text = "Step: 15";
    params.m_RotationStep.order = 4;
    QWidget panel;
    TToolLabel label(&params, "RotationStep", BindTextParameter(&params, "RotationStep"), &panel);
    EXPECT_EQ(label.text(), "Step: 15");
    EXPECT_EQ(label.GetOrder(), 4);
    params.m_RotationStep.text = "Step: 30";
    Q_EMIT params.NotifyRotationStepTextChanged();
    EXPECT_EQ(label.text(), "Step: 30");
    params.m_RotationStep.visible = false;
    Q_EMIT params.NotifyRotationStepVisibleChanged();
    EXPECT_TRUE(label.isHidden());
}

TEST(ToolPanelControls, ImageRescalesFromTheUnscaledPicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString file = dir.filePath("border.png");
    ASSERT_TRUE(picture.save(file));

    xCrownBridgeCrownBottomsBorderParams params;
    params.m_Border.path = QDir(QCoreApplication::applicationDirPath()).relativeFilePath(file);
    params.m_Border.alignment = Qt::AlignHCenter;
    QWidget panel;
    TToolImage image(&params, "Border", BindPathParameter(&params, "Border"), &panel);
    EXPECT_EQ(image.GetUnscaledPixmap().size(), QSize(400, 200));
    EXPECT_EQ(image.alignment(), Qt::AlignHCenter);

    for (int width : {100, 37, 300}) {
        image.resize(width, 60);
        QCoreApplication::sendPostedEvents();
        QResizeEvent resize(QSize(width, 60), QSize());
        QCoreApplication::sendEvent(&image, &resize);
        ASSERT_FALSE(image.pixmap(Qt::ReturnByValue).isNull());
        EXPECT_EQ(image.pixmap(Qt::ReturnByValue).width(), width);
    }
    EXPECT_EQ(image.GetUnscaledPixmap().size(), QSize(400, 200));

    params.m_Border.visible = false;
    Q_EMIT params.NotifyBorderVisibleChanged();
    EXPECT_TRUE(image.isHidden());
}

TEST(ToolPanelControls, IncompleteListsAreNotBound)
{
    xBoneSegmentationParams params;
    int invoked = 0;
    params.m_ClearSeeds.invoke = [&] { ++invoked; };
    ParameterMethodList list = BindButtonParameter(&params, "ClearSeeds");
    ASSERT_EQ(list.size(), static_cast<std::size_t>(kButtonMethodCount));
    list.erase(list.begin() + 2); // a method missing: every later entry moved up
    QWidget panel;
    TToolButton button(&params, "ClearSeeds", list, &panel);
    EXPECT_TRUE(button.isHidden()); // the visibility call failed: its default stands
    EXPECT_EQ(button.GetOrder(), -1);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(invoked, 0);

    // A checkbox's value list closes up to nine entries; a range keeps sixteen.
    EXPECT_EQ(BindValueParameter(&params, "BrushMode").size(), static_cast<std::size_t>(kCheckboxMethodCount));
    EXPECT_EQ(BindValueParameter(&params, "Smooth").size(), static_cast<std::size_t>(kRangeMethodCount));
    EXPECT_TRUE(BindValueParameter(&params, "NoSuchParameter").empty());
}

TEST(ToolPanelControls, MarkersSortMethodsIntoParameters)
{
    xImplantLibraryEntryRotationParams params;
    std::vector<std::pair<QString, xToolParameterMarker>> found;
    for (const auto &e : FindToolParameters(&params))
        found.emplace_back(e.name, e.marker);
    EXPECT_EQ(found,
              (std::vector<std::pair<QString, xToolParameterMarker>>{{"RotationStep", xToolParameterMarker::Text},
                                                                     {"PolygonShape", xToolParameterMarker::Selection},
                                                                     {"ReverseDirection", xToolParameterMarker::Value},
                                                                     {"Rotate", xToolParameterMarker::Button}}));
}

} // namespace
