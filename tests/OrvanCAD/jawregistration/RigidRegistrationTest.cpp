#include "OrvanCAD/jawregistration/RigidRegistration.h"

#include "OrvanView/ImageMesh/GradientImages.h"
#include "OrvanView/ImageMesh/TriangleMesh.h"

#include <gtest/gtest.h>

#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <cmath>

namespace {

const double kCentre[3] = {32, 30, 28};
const double kAxes[3] = {18, 13, 9};

// An ellipsoid surface in voxel units (float points), moved by dz along its short axis.
std::shared_ptr<Mesh> EllipsoidMesh(double dz)
{
    vtkNew<vtkSphereSource> sphere;
    sphere->SetThetaResolution(60);
    sphere->SetPhiResolution(40);
    sphere->SetOutputPointsPrecision(0); // single
    vtkNew<vtkTransform> t;
    t->PostMultiply();
    t->Scale(2 * kAxes[0], 2 * kAxes[1], 2 * kAxes[2]);
    t->Translate(kCentre[0], kCentre[1], kCentre[2] + dz);
    vtkNew<vtkTransformPolyDataFilter> move;
    move->SetInputConnection(sphere->GetOutputPort());
    move->SetTransform(t);
    move->SetOutputPointsPrecision(0);
    move->Update();
    return std::make_shared<Mesh>(move->GetOutput());
}

// Intensity rises across the surface along the mesh's vertex normals.
std::shared_ptr<GradientImage_3D> EdgeImage(bool risingOutward)
{
    auto volume = std::make_shared<Images3D_S>(64, 60, 56, short(0));
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 60; ++y)
            for (int z = 0; z < 56; ++z) {
                const double u = (x - kCentre[0]) / kAxes[0], v = (y - kCentre[1]) / kAxes[1],
                             w = (z - kCentre[2]) / kAxes[2];
                const double r = std::sqrt(u * u + v * v + w * w);
                const double s = 1000.0 / (1.0 + std::exp(-(r - 1.0) * 12.0)); // 0 inside, 1000 outside
                volume->At(x, y, z) = static_cast<short>(risingOutward ? s : 1000.0 - s);
            }
    return ComputeGradient(volume);
}

bool NormalsPointOutward(const Mesh &mesh)
{
    double sum = 0;
    for (const auto &v : mesh.vertices)
        sum += (v->position - mesh.centroid).Dot(v->normal);
    return sum > 0;
}

TEST(RigidRegistrationTest, BringsAShiftedScanOntoTheEdgesWithOneNudge)
{
    auto mesh = EllipsoidMesh(2.0);
    mesh->Update();
    auto image = EdgeImage(NormalsPointOutward(*mesh));
    const std::vector<bool> selection(mesh->vertices.size(), true);
    std::vector<Vec3f> targets(mesh->vertices.size());
    const double spacing[3] = {1, 1, 1}, origin[3] = {0, 0, 0};
    RigidRegistration registration(mesh);
    vtkNew<vtkTransform> stepTransform;
    int steps = 0, nudges = 0;
    bool wasFine = false;
    for (; steps < 100; ++steps) {
        std::vector<Vec3f> before;
        for (const auto &v : mesh->vertices)
            before.push_back(v->position);
        const bool nudgedBefore = registration.Nudged;
        const double d = registration.Step(image, selection, 0.1, spacing, origin, targets, true, 0.05, stepTransform);
        nudges += registration.Nudged != nudgedBefore;
        // The step transform maps the old positions onto the new ones (nudge included).
        for (size_t i = 0; i < before.size(); i += 97) {
            double p[3] = {before[i].x, before[i].y, before[i].z}, q[3];
            stepTransform->TransformPoint(p, q);
            EXPECT_NEAR(q[0], mesh->vertices[i]->position.x, 1e-3);
            EXPECT_NEAR(q[2], mesh->vertices[i]->position.z, 1e-3);
        }
        if (registration.FinePhase && !wasFine) {
            wasFine = true;
            EXPECT_LE(d / 2, 0.1); // the switching step returns twice its displacement
        }
        if (static_cast<float>(d) <= 0.01f)
            break;
    }
    EXPECT_LT(steps, 100);
    EXPECT_TRUE(registration.FinePhase);
    EXPECT_EQ(nudges, 1);
    // The 2-voxel shift is undone (the nudge turns the scan about its own centre).
    auto truth = EllipsoidMesh(0.0);
    Vec3f moved{0, 0, 0}, expected{0, 0, 0};
    for (size_t i = 0; i < truth->vertices.size(); ++i) {
        moved += mesh->vertices[i]->position;
        expected += truth->vertices[i]->position;
    }
    EXPECT_LT(Distance3f(moved / float(truth->vertices.size()), expected / float(truth->vertices.size())), 0.5f);
}

TEST(RigidRegistrationTest, EmptySelectionChangesNothingAndSamplesOutsideScoreTheirDistance)
{
    auto mesh = EllipsoidMesh(0.0);
    mesh->Update();
    auto image = EdgeImage(true);
    const std::vector<bool> none(mesh->vertices.size(), false);
    std::vector<Vec3f> targets(mesh->vertices.size(), Vec3f{7, 7, 7});
    const double spacing[3] = {1, 1, 1}, origin[3] = {0, 0, 0};
    RigidRegistration registration(mesh);
    vtkNew<vtkTransform> stepTransform;
    stepTransform->Translate(1, 0, 0);
    const Vec3f first = mesh->vertices[0]->position;
    EXPECT_EQ(registration.Step(image, none, 0.1, spacing, origin, targets, false, 0.05, stepTransform), 0.0);
    EXPECT_TRUE(registration.FinePhase);
    EXPECT_EQ(targets[0].x, 7.0f);
    EXPECT_EQ(mesh->vertices[0]->position.x, first.x);
    EXPECT_EQ(stepTransform->GetMatrix()->GetElement(0, 3), 1.0);

    // Far outside, or not a number: the vertex keeps its own position (k = 0 scores 0).
    double score = 0;
    const Vec3f far{1e12f, 5, 5}, up{0, 0, 1};
    const Vec3f kept = registration.SearchFine(up, image, far, score, spacing, origin);
    EXPECT_EQ(kept.x, far.x);
    EXPECT_EQ(score, 0.0);
    const Vec3f nan{NAN, 5, 5};
    registration.SearchCoarse(up, image, nan, score, spacing, origin);
    EXPECT_EQ(score, 0.0);
}

} // namespace
