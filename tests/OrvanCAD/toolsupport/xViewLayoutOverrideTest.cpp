#include "OrvanCAD/core/xFrameWidget.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/core/xViewWidget.h"
#include "OrvanCAD/toolsupport/xViewLayoutOverride.h"

#include <QWidget>
#include <vtkCamera.h>

#include <gtest/gtest.h>

namespace {

class xViewLayoutOverrideTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        *xInputMode::Instance() = std::make_unique<xInputMode>();
        parent.resize(1200, 900);
        parent.show();
        *xViewLayout::Instance() = std::make_unique<xViewLayout>(0, &parent);
    }
    void TearDown() override
    {
        xViewLayout::Instance()->reset();
        xInputMode::Instance()->reset();
    }
    static xViewLayout *layout() { return xViewLayout::Get(); }

    QWidget parent;
};

TEST_F(xViewLayoutOverrideTest, ApplyAddsTheExtraViewAndRestoreTakesItAway)
{
    xViewLayoutOverride override;
    override.Restore(false); // nothing to restore
    override.Apply(-1, {{7, 0}}, false);
    EXPECT_FALSE(override.IsActive());
    EXPECT_EQ(layout()->GetLayoutType(), 0);
    EXPECT_EQ(layout()->FindView(7), nullptr);

    override.Apply(12, {{7, 0}}, false);
    EXPECT_TRUE(override.IsActive());
    EXPECT_EQ(layout()->GetLayoutType(), 12);
    ASSERT_NE(layout()->GetView(7), nullptr);
    EXPECT_EQ(layout()->FindView(7)->parentWidget(), &parent);

    vtkCamera *main = layout()->GetView(0)->GetCamera();
    main->SetPosition(3, 40, 5);
    main->SetFocalPoint(1, 2, 3);
    override.CopyCameras();
    double position[3];
    layout()->GetView(7)->GetCamera()->GetPosition(position);
    EXPECT_EQ(position[1], 40.0);

    override.Restore(false);
    EXPECT_FALSE(override.IsActive());
    EXPECT_EQ(layout()->GetLayoutType(), 0);
    EXPECT_EQ(layout()->FindView(7), nullptr);
    EXPECT_NE(layout()->FindView(0), nullptr);
}

TEST_F(xViewLayoutOverrideTest, CopyWithoutAPartnerViewLeavesTheCameraAndNoLayoutDoesNothing)
{
    xViewLayoutOverride override;
    override.Apply(13, {{7, 4}}, false); // kind 4 has no view
    vtkCamera *extra = layout()->GetView(7)->GetCamera();
    extra->SetPosition(9, 8, 7);
    override.CopyCameras();
    double position[3];
    extra->GetPosition(position);
    EXPECT_EQ(position[0], 9.0);
    override.Restore(false);

    xViewLayout::Instance()->reset();
    xViewLayoutOverride none;
    none.Apply(12, {{7, 0}}, false);
    EXPECT_FALSE(none.IsActive());
    none.CopyCameras();
    none.Restore(false);
}

} // namespace
