#include "VolumeLabelFixture.h"

#include "OrvanCAD/core/x2DViewWidget.h"
#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/image/xColorTransferFunction.h"
#include "OrvanCAD/overlays/x2DRepresentation.h"
#include "OrvanCAD/volume/xVolumeLibrary.h"

#include "support/TestSupport.h"

#include <QWidget>

#include <vtkActor2D.h>
#include <vtkImageSlice.h>
#include <vtkPolyData.h>
#include <vtkProperty2D.h>

#include <gtest/gtest.h>

using namespace volume_label_test;

namespace {

// A CAD layout with its slice views over a 41^3 CT volume, and a ball label in the middle.
class VolumeLabelDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(1200, 800);
        window.show();
        document = std::make_unique<xDocument>(praxolite::test::HomeFolder(), &window);
        auto *volume = new xCADVolume;
        volume->SetWindowLevel(2000, 0);
        auto ct = vtkSmartPointer<vtkImageData>::New();
        FillConstant(ct, 41, 41, 41, VTK_SHORT, 0);
        volume->SetImage(ct);
        document->SetVolume(volume);
        document->CreateCADEnvironment(6);
        xViewLayout::Get()->SetArea(0, 0, 1200, 800, true);
        praxolite::test::WaitFor([] { return false; }, 50);
    }
    void TearDown() override
    {
        label.reset();
        if (document && xViewLayout::Get())
            document->DestroyCADEnvironment();
        document.reset();
    }
    std::shared_ptr<xVolumeLabel> AddBall(int renderBits)
    {
        std::shared_ptr<xVolumeLabel> ball = Ball(41, 1.0, 7.0);
        auto added = std::make_shared<xVolumeLabel>(QStringLiteral("Bone"), 5, document->NewObjectId(), renderBits);
        xVolumeLibrary::CopyImage(ball->GetImageData(), added->GetImageData(), false);
        added->SetFillType(2);
        added->UpdateVolume(false);
        document->AddVisualObject(added, false);
        return added;
    }
    static x2DViewWidget *Slice(int kind) { return qobject_cast<x2DViewWidget *>(xViewLayout::Get()->GetView(kind)); }
    static xViewWidget *Main() { return xViewLayout::Get()->GetView(0); }

    QWidget window;
    std::unique_ptr<xDocument> document;
    std::shared_ptr<xVolumeLabel> label;
};

} // namespace

TEST_F(VolumeLabelDisplayTest, RenderBitsChooseTheViews)
{
    label = AddBall(3);
    x2DViewWidget *slice = Slice(3);
    ASSERT_NE(slice, nullptr);
    ASSERT_NE(Main(), nullptr);
    slice->UpdateRenderProperties(2);
    Main()->UpdateRenderProperties(2);
    orvan::x2DRepresentation *representation = label->Get2DRepresentation(slice);
    ASSERT_NE(representation, nullptr);
    EXPECT_EQ(representation->GetDisplayKind(), 2);
    EXPECT_GT(representation->GetFilled()->GetNumberOfPolys(), 0);
    EXPECT_NE(Main()->FindRendererOfActor(label->GetActor()), nullptr);
    EXPECT_EQ(slice->FindRendererOfActor(label->GetActor()), nullptr); // another view kind

    // Colour and visibility reach the representation; a new fill type drops it.
    label->SetColor({0, 1, 0, 1});
    EXPECT_DOUBLE_EQ(representation->GetOutlineActor()->GetProperty()->GetColor()[1], 1.0);
    label->SetVisible(false);
    EXPECT_FALSE(representation->IsVisible());
    label->SetVisible(true);
    label->SetFillType(4);
    EXPECT_EQ(label->Get2DRepresentationCount(), 0u);
    slice->UpdateRenderProperties(2);
    ASSERT_NE(label->Get2DRepresentation(slice), nullptr);
    EXPECT_EQ(label->Get2DRepresentation(slice)->GetDisplayKind(), 4);
    // Leaving the view deletes the representation.
    slice->UpdateRenderProperties(3);
    EXPECT_EQ(label->Get2DRepresentation(slice), nullptr);
}

TEST_F(VolumeLabelDisplayTest, SurfaceOnlyAndSlicesOnly)
{
    label = AddBall(1);
    Slice(1)->UpdateRenderProperties(2);
    Main()->UpdateRenderProperties(2);
    EXPECT_EQ(label->Get2DRepresentationCount(), 0u);
    EXPECT_NE(Main()->FindRendererOfActor(label->GetActor()), nullptr);
    Main()->UpdateRenderProperties(3);
    EXPECT_EQ(Main()->FindRendererOfActor(label->GetActor()), nullptr);

    auto slicesOnly = AddBall(2);
    Slice(1)->UpdateRenderProperties(2);
    Main()->UpdateRenderProperties(2);
    EXPECT_NE(slicesOnly->Get2DRepresentation(Slice(1)), nullptr);
    EXPECT_EQ(Main()->FindRendererOfActor(slicesOnly->GetActor()), nullptr);
    // After an edit the representations are rebuilt from the new voxels.
    orvan::x2DRepresentation *representation = slicesOnly->Get2DRepresentation(Slice(1));
    const vtkIdType before = representation->GetOutline()->GetNumberOfPoints();
    xVolumeLibrary::AddScalar(slicesOnly->GetImageData(), -5.0);
    slicesOnly->UpdateVolume(true);
    EXPECT_LT(representation->GetOutline()->GetNumberOfPoints(), before);
}
