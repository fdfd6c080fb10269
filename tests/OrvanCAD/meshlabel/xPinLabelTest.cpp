#include "MeshLabelFixture.h"

#include "OrvanCAD/meshlabel/xPinLabel.h"

#include <vtkMatrix4x4.h>
#include <vtkTransform.h>

#include <gtest/gtest.h>

using namespace mesh_label_test;

namespace {

class xPinLabelTest : public DocumentFixture
{
protected:
    std::shared_ptr<xPinLabel> AddPin(const double position[3], double support)
    {
        auto pin = std::make_shared<xPinLabel>(QStringLiteral("Pin"), 33, document->NewObjectId(), Cube());
        std::copy(position, position + 3, pin->GetPosition());
        pin->SetSupportDiameter(support);
        pin->SetIsPin(1);
        document->AddVisualObject(pin, false);
        return pin;
    }
};

// Counts the forwarded calls of an attached object.
class Attached : public xMeshLabel
{
public:
    Attached() : xMeshLabel(QStringLiteral("Sleeve"), 0, 90, Cube()) {}
    void SetComputeContacts(bool on, bool rerender) override
    {
        xMeshLabel::SetComputeContacts(on, rerender);
        lastRerender = rerender;
    }
    bool lastRerender = false;
};

} // namespace

TEST_F(xPinLabelTest, AttachedObjectsFollowThePin)
{
    const double at[3] = {0, 0, 0};
    auto pin = AddPin(at, 5);
    auto first = std::make_shared<Attached>();
    auto second = std::make_shared<Attached>();
    pin->GetAttachedObjects() = {first, second};
    EXPECT_EQ(pin->GetRenderValue(), 3); // the render flags

    vtkNew<vtkTransform> move;
    move->Translate(3, 4, 5);
    move->RotateZ(10);
    pin->SetMatrix(move->GetMatrix());
    for (xVisualObject *object : {static_cast<xVisualObject *>(pin.get()), static_cast<xVisualObject *>(first.get()),
                                  static_cast<xVisualObject *>(second.get())}) {
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(object->GetTransform()->GetMatrix()->GetElement(i / 4, i % 4),
                      move->GetMatrix()->GetElement(i / 4, i % 4));
        double p[3] = {3, 4, 5}, q[3];
        object->GetInverseTransform()->TransformPoint(p, q);
        EXPECT_NEAR(q[0], 0.0, 1e-12);
    }

    pin->SetComputeContacts(true, false); // forwarded with re-rendering
    EXPECT_TRUE(first->GetComputeContacts());
    EXPECT_TRUE(second->lastRerender);
    pin->SetLocked(true);
    pin->SetPickable(false);
    EXPECT_TRUE(second->IsLocked());
    EXPECT_FALSE(second->IsPickable());
    pin->SetSelected(true);
    EXPECT_TRUE(first->IsSelected());
}

TEST_F(xPinLabelTest, MarginsGrowToTheSleeveSupportCubes)
{
    auto mesh = Grid(10); // bounds 0..10 x 0..10 x 0..0
    xMeshLabel frame(QStringLiteral("Frame"), 0, 50, mesh);
    float margins[6] = {1, 1, 1, 1, 1, 1};
    xPinLabel::ExtendMarginsToPins(mesh, &frame, margins); // no pins
    for (float m : margins)
        EXPECT_EQ(m, 1.0f);

    const double inside[3] = {5, 5, 0};
    AddPin(inside, 0.6); // cube half 0.3: inside x, y; z grows by 0.3 < 1
    xPinLabel::ExtendMarginsToPins(mesh, &frame, margins);
    for (float m : margins)
        EXPECT_EQ(m, 1.0f);

    const double outside[3] = {12, 5, 0};
    AddPin(outside, 6.0); // half 3: x reaches 15, z reaches -3 .. 3
    xPinLabel::ExtendMarginsToPins(mesh, &frame, margins);
    EXPECT_NEAR(margins[1], 5.0f, 1e-5);
    EXPECT_NEAR(margins[4], 3.0f, 1e-5);
    EXPECT_NEAR(margins[5], 3.0f, 1e-5);
    EXPECT_EQ(margins[0], 1.0f);
}

TEST_F(xPinLabelTest, PlannedPinsAndImplantsTakeTheirDefaults)
{
    const double at[3] = {1, 2, 3}, axis[3] = {0, 0, 2};
    auto pin = xPinLabel::CreatePlanned(QStringLiteral("Pin"), 4, Cube(), true, at, axis, 0.75);
    auto implant = xPinLabel::CreatePlanned(QStringLiteral("Implant"), 5, Cube(), false, at, axis, 2.0);
    EXPECT_EQ(pin->GetObjectType(), 33);
    EXPECT_EQ(implant->GetObjectType(), 22);
    EXPECT_EQ(pin->GetSupportDiameter(), 5.0);
    EXPECT_EQ(implant->GetSupportDiameter(), 10.0);
    EXPECT_EQ(pin->GetDiameter(), 1.5);
    EXPECT_EQ(pin->GetDirection()[2], 1.0);
    EXPECT_EQ(pin->IsPin(), 1);
    EXPECT_EQ(implant->IsPin(), 0);
    EXPECT_EQ(pin->GetMesh()->GetNumberOfPoints(), 8);
}
