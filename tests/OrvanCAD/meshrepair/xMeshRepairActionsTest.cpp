#include "../core/DocumentFixture.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshrepair/xMeshRepairActions.h"

#include "support/TriangleMeshes.h"

#include <vtkAppendPolyData.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

namespace {

using triangle_meshes::Sphere;

class xMeshRepairActionsTest : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        saved = MeshRepairComputations();
        document->Services().AskQuestion = [this](const QString &text, const QString &title, bool, bool) {
            messages.push_back(title);
            return 0;
        };
        label = std::make_shared<xMeshLabel>(QStringLiteral("Scan"), 0, 7, Sphere(5.0, 24));
        vtkNew<vtkTransform> shift;
        shift->Translate(10, 0, 0);
        label->SetMatrix(shift->GetMatrix());
        document->AddVisualObject(label, false);
        undo()->Clear();
    }
    void TearDown() override
    {
        MeshRepairComputations() = saved;
        label.reset();
        DocumentFixture::TearDown();
    }
    std::size_t Steps() const { return undo()->GetCursor(); }
    double FirstPointX() const { return label->GetMesh()->GetPoint(0)[0]; }
    double WorldCentreX() const
    {
        vtkNew<xPolyData> world;
        label->GetTransformedMesh(world);
        double bounds[6];
        world->GetBounds(bounds);
        return (bounds[0] + bounds[1]) / 2;
    }

    praxolite::test::AllowModalDialogs progress; // the actions' busy dialogs close themselves
    xMeshRepairComputations saved;
    std::shared_ptr<xMeshLabel> label;
    std::vector<QString> messages;
};

TEST_F(xMeshRepairActionsTest, FlipTwiceRestoresAndEachFlipIsOneStep)
{
    auto before = vtkSmartPointer<vtkPolyData>::New();
    before->DeepCopy(label->GetMesh());
    const auto firstTriangle = [](vtkPolyData *mesh) {
        vtkNew<vtkIdList> ids;
        mesh->GetCellPoints(0, ids);
        return std::vector<vtkIdType>{ids->GetId(0), ids->GetId(1), ids->GetId(2)};
    };
    const auto original = firstTriangle(before);

    FlipMeshLabelNormals(label.get());
    EXPECT_EQ(Steps(), 1u);
    EXPECT_EQ(undo()->GetLastOperationName(), "Flip Normals");
    const auto flipped = firstTriangle(label->GetMesh());
    EXPECT_NE(flipped, original);
    EXPECT_EQ((std::vector<vtkIdType>{flipped[2], flipped[1], flipped[0]}), original);

    FlipMeshLabelNormals(label.get());
    EXPECT_EQ(Steps(), 2u);
    EXPECT_EQ(firstTriangle(label->GetMesh()), original);
    ASSERT_TRUE(undo()->Undo());
    EXPECT_EQ(firstTriangle(label->GetMesh()), flipped);
    ASSERT_TRUE(undo()->Undo());
    EXPECT_EQ(firstTriangle(label->GetMesh()), original);
}

TEST_F(xMeshRepairActionsTest, WithoutDocumentOrObjectNothingHappens)
{
    FlipMeshLabelNormals(nullptr);
    SimplifyMeshLabel(nullptr, 0.5f);
    MatchMeshLabels(label.get(), label.get(), nullptr);
    MatchMeshLabels(label.get(), nullptr, nullptr);
    EXPECT_EQ(Steps(), 0u);

    // Without a document the actions leave a label alone.
    auto orphan = std::make_shared<xMeshLabel>(QStringLiteral("Orphan"), 0, 9, Sphere(3.0, 12));
    const vtkIdType cells = orphan->GetMesh()->GetNumberOfCells();
    document->Clear();
    document.reset();
    ASSERT_EQ(xDocument::Instance(), nullptr);
    FlipMeshLabelNormals(orphan.get());
    RemeshMeshLabelIsotropic(orphan.get());
    RepairMeshLabel(orphan.get(), false);
    SimplifyMeshLabel(orphan.get(), 0.5f);
    MatchMeshLabels(orphan.get(), label.get(), nullptr);
    EXPECT_EQ(orphan->GetMesh()->GetNumberOfCells(), cells);
    EXPECT_EQ(Steps(), 0u);
    document = std::make_unique<xDocument>(praxolite::test::HomeFolder(), nullptr);
}

TEST_F(xMeshRepairActionsTest, SimplifyAndRemeshAreOneStepEachAndKeepThePlacement)
{
    const vtkIdType cells = label->GetMesh()->GetNumberOfCells();
    SimplifyMeshLabel(label.get(), 0.0f); // a cleaned copy, still recorded
    EXPECT_EQ(Steps(), 1u);
    EXPECT_EQ(label->GetMesh()->GetNumberOfCells(), cells);
    SimplifyMeshLabel(label.get(), 0.5f);
    EXPECT_EQ(Steps(), 2u);
    EXPECT_EQ(undo()->GetLastOperationName(), "Simplify Mesh");
    EXPECT_NEAR(double(label->GetMesh()->GetNumberOfCells()), cells / 2.0, cells * 0.05);
    EXPECT_NEAR(WorldCentreX(), 10.0, 0.3);
    ASSERT_TRUE(undo()->Undo());
    EXPECT_EQ(label->GetMesh()->GetNumberOfCells(), cells);

    RemeshMeshLabelIsotropic(label.get());
    EXPECT_EQ(undo()->GetLastOperationName(), "Isotropic Remesh");
    EXPECT_TRUE(xPolyData::HasPolys(label->GetMesh()));
    EXPECT_NEAR(WorldCentreX(), 10.0, 0.3);
    EXPECT_TRUE(messages.empty());
}

TEST_F(xMeshRepairActionsTest, RepairKeepsTheLargestRegionDecimatedToTheInputsSize)
{
    bool asked = false;
    MeshRepairComputations().reconstruct = [&](xMeshLabel *, vtkPolyData *result, bool preserve) {
        asked = preserve;
        vtkNew<vtkAppendPolyData> append; // a dense surface and a stray blob
        append->AddInputData(Sphere(5.0, 80));
        auto blob = Sphere(0.5, 8);
        vtkNew<vtkTransform> away;
        away->Translate(20, 0, 0);
        TransformMesh(blob, away, false);
        append->AddInputData(blob);
        append->Update();
        result->DeepCopy(append->GetOutput());
    };
    const vtkIdType inputPoints = label->GetMesh()->GetNumberOfPoints();
    RepairMeshLabel(label.get(), true);
    EXPECT_TRUE(asked);
    EXPECT_EQ(Steps(), 1u);
    EXPECT_EQ(undo()->GetLastOperationName(), "Repair Label");
    const vtkIdType points = label->GetMesh()->GetNumberOfPoints();
    EXPECT_NEAR(double(points), 1.2 * inputPoints, 0.1 * inputPoints); // decimated, blob gone
    EXPECT_NEAR(WorldCentreX(), 10.0, 0.3);
    EXPECT_TRUE(messages.empty());
    ASSERT_TRUE(undo()->Undo());
    EXPECT_EQ(label->GetMesh()->GetNumberOfPoints(), inputPoints);
}

TEST_F(xMeshRepairActionsTest, AFailedComputationRecordsNothingAndTellsTheUser)
{
    const vtkIdType cells = label->GetMesh()->GetNumberOfCells();
    const double x = FirstPointX(), centre = WorldCentreX();
    MeshRepairComputations().reconstruct = [](xMeshLabel *, vtkPolyData *, bool) {};
    RepairMeshLabel(label.get(), false);
    MeshRepairComputations().reconstruct = [](xMeshLabel *, vtkPolyData *, bool) { throw std::runtime_error("x"); };
    RepairMeshLabel(label.get(), false);
    MeshRepairComputations().registerMeshes = [](vtkPolyData *, vtkPolyData *, vtkTransform *) { return false; };
    auto other = AddMesh(8);
    MatchMeshLabels(label.get(), other.get(), nullptr);
    EXPECT_EQ(Steps(), 0u);
    EXPECT_EQ(label->GetMesh()->GetNumberOfCells(), cells);
    EXPECT_EQ(FirstPointX(), x);
    EXPECT_EQ(WorldCentreX(), centre);
    EXPECT_EQ(messages, (std::vector<QString>{"Repair Model", "Repair Model", "Matching"}));

    // An empty object has nothing to simplify: no step either.
    auto empty = AddMesh(11);
    SimplifyMeshLabel(empty.get(), 0.5f);
    RemeshMeshLabelIsotropic(empty.get());
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(xMeshRepairActionsTest, MatchingMovesTheSourceOnlyWithoutACallerTransform)
{
    auto target = std::make_shared<xMeshLabel>(QStringLiteral("Target"), 0, 8, Sphere(5.0, 24));
    document->AddVisualObject(target, false);
    MeshRepairComputations().registerMeshes = [](vtkPolyData *, vtkPolyData *, vtkTransform *transform) {
        transform->Identity();
        transform->Translate(-10, 0, 0);
        return true;
    };
    vtkNew<vtkTransform> callers;
    const double centre = WorldCentreX();
    MatchMeshLabels(label.get(), target.get(), callers);
    EXPECT_EQ(Steps(), 0u);
    EXPECT_EQ(WorldCentreX(), centre);
    EXPECT_EQ(callers->GetMatrix()->GetElement(0, 3), -10.0);

    MatchMeshLabels(label.get(), target.get(), nullptr);
    EXPECT_EQ(Steps(), 1u);
    EXPECT_EQ(undo()->GetLastOperationName(), "Matching");
    EXPECT_NEAR(WorldCentreX(), 0.0, 1e-6);
    ASSERT_TRUE(undo()->Undo());
    EXPECT_NEAR(WorldCentreX(), 10.0, 1e-6);
}

} // namespace
