#include "OrvanCAD/geometry/xLandmarkTransform.h"
#include "support/VtkErrorCapture.h"

#include <gtest/gtest.h>

#include <vtkFloatArray.h>
#include <vtkLandmarkTransform.h>
#include <vtkMatrix4x4.h>
#include <vtkPoints.h>
#include <vtkTransform.h>

#include <random>

using praxolite::test::VtkErrorCapture;

namespace {

vtkSmartPointer<vtkPoints> RandomPoints(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> u(-5.0f, 5.0f);
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    for (int i = 0; i < n; ++i)
        points->InsertNextPoint(u(random), u(random), u(random));
    return points;
}

vtkSmartPointer<vtkPoints> Mapped(vtkPoints *points, vtkMatrix4x4 *m)
{
    auto result = vtkSmartPointer<vtkPoints>::New();
    result->SetDataTypeToFloat();
    for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
        double p[4] = {0, 0, 0, 1}, q[4];
        points->GetPoint(i, p);
        m->MultiplyPoint(p, q);
        result->InsertNextPoint(q);
    }
    return result;
}

vtkSmartPointer<vtkFloatArray> Weights(const std::vector<float> &values)
{
    auto array = vtkSmartPointer<vtkFloatArray>::New();
    for (float v : values)
        array->InsertNextValue(v);
    return array;
}

void ExpectMatrixNear(vtkMatrix4x4 *a, vtkMatrix4x4 *b, double tolerance)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a->GetElement(r, c), b->GetElement(r, c), tolerance) << r << "," << c;
}

vtkSmartPointer<vtkMatrix4x4> KnownMatrix(int mode)
{
    vtkNew<vtkTransform> t;
    t->Translate(1.5, -2.0, 0.25);
    t->RotateWXYZ(37.0, 0.3, -0.5, 0.8);
    if (mode != xLandmarkTransform::RigidBody)
        t->Scale(1.7, 1.7, 1.7);
    auto m = vtkSmartPointer<vtkMatrix4x4>::New();
    m->DeepCopy(t->GetMatrix());
    if (mode == xLandmarkTransform::Affine) {
        m->SetElement(0, 1, m->GetElement(0, 1) + 0.4); // shear
        m->SetElement(2, 0, m->GetElement(2, 0) - 0.3);
    }
    return m;
}

} // namespace

TEST(xLandmarkTransform, RecoversKnownTransformsWithWeightsIgnoringZeroWeightOutliers)
{
    for (int mode : {xLandmarkTransform::RigidBody, xLandmarkTransform::Similarity, xLandmarkTransform::Affine}) {
        SCOPED_TRACE(mode);
        auto source = RandomPoints(12, 3);
        auto known = KnownMatrix(mode);
        auto target = Mapped(source, known);
        std::vector<float> w = {0.5f, 2.0f, 1.0f, 3.0f, 0.25f, 1.0f, 1.5f, 0.75f, 2.5f, 1.0f, 0.0f, 0.0f};
        // the last two pairs are outliers with weight 0
        target->SetPoint(10, 40, -30, 20);
        target->SetPoint(11, -25, 60, 5);
        vtkNew<xLandmarkTransform> fit;
        fit->SetMode(mode);
        fit->SetSourceLandmarks(source);
        fit->SetTargetLandmarks(target);
        fit->SetWeights(Weights(w));
        fit->Update();
        ExpectMatrixNear(fit->GetMatrix(), known, 2e-5);
    }
}

TEST(xLandmarkTransform, UnitWeightsEqualVtkAndWeightScaleDoesNotMatter)
{
    auto source = RandomPoints(9, 11), target = RandomPoints(9, 12); // no exact fit
    for (int mode : {xLandmarkTransform::RigidBody, xLandmarkTransform::Similarity, xLandmarkTransform::Affine}) {
        SCOPED_TRACE(mode);
        vtkNew<vtkLandmarkTransform> reference;
        reference->SetMode(mode);
        reference->SetSourceLandmarks(source);
        reference->SetTargetLandmarks(target);
        reference->Update();
        vtkNew<xLandmarkTransform> fit;
        fit->SetMode(mode);
        fit->SetSourceLandmarks(source);
        fit->SetTargetLandmarks(target);
        fit->Update();
        ExpectMatrixNear(fit->GetMatrix(), reference->GetMatrix(), 1e-5);
        fit->SetWeights(Weights(std::vector<float>(9, 2.0f)));
        fit->Update();
        ExpectMatrixNear(fit->GetMatrix(), reference->GetMatrix(), 1e-5);
    }
}

TEST(xLandmarkTransform, OneAndTwoPairs)
{
    vtkNew<vtkPoints> s, t;
    s->InsertNextPoint(1, 2, 3);
    t->InsertNextPoint(4, 4, 4);
    vtkNew<xLandmarkTransform> fit;
    fit->SetSourceLandmarks(s);
    fit->SetTargetLandmarks(t);
    fit->Update();
    vtkNew<vtkTransform> translation;
    translation->Translate(3, 2, 1);
    ExpectMatrixNear(fit->GetMatrix(), translation->GetMatrix(), 1e-12);

    // two pairs, similarity: the smallest rotation between the directions, scaled
    s->InsertNextPoint(2, 2, 3); // direction +x, length 1
    t->InsertNextPoint(4, 6, 4); // direction +y, length 2
    s->Modified();
    t->Modified();
    fit->SetSourceLandmarks(s); // same object, grown in place: its own weights follow
    fit->Update();
    double mapped[3];
    fit->TransformPoint(s->GetPoint(0), mapped);
    EXPECT_NEAR(mapped[0], 4, 1e-6);
    EXPECT_NEAR(mapped[1], 4, 1e-6);
    EXPECT_NEAR(mapped[2], 4, 1e-6);
    fit->TransformPoint(s->GetPoint(1), mapped);
    EXPECT_NEAR(mapped[0], 4, 1e-6);
    EXPECT_NEAR(mapped[1], 6, 1e-6);
    EXPECT_NEAR(mapped[2], 4, 1e-6);
    const double up[3] = {1, 2, 4}; // along z from point 0: unchanged direction, scale 2
    fit->TransformPoint(up, mapped);
    EXPECT_NEAR(mapped[2], 6, 1e-6);
}

TEST(xLandmarkTransform, InverseSwapsTheSets)
{
    auto source = RandomPoints(6, 5);
    auto target = Mapped(source, KnownMatrix(xLandmarkTransform::Similarity));
    vtkNew<xLandmarkTransform> fit;
    fit->SetSourceLandmarks(source);
    fit->SetTargetLandmarks(target);
    fit->Update();
    vtkNew<vtkMatrix4x4> forward;
    forward->DeepCopy(fit->GetMatrix());
    fit->Inverse();
    fit->Update();
    vtkNew<vtkMatrix4x4> product;
    vtkMatrix4x4::Multiply4x4(fit->GetMatrix(), forward, product);
    vtkNew<vtkMatrix4x4> identity;
    ExpectMatrixNear(product, identity, 1e-5);
}

TEST(xLandmarkTransform, NewSourceCountReplacesEarlierWeights)
{
    auto weights = Weights({1, 0, 0});
    vtkNew<xLandmarkTransform> fit;
    fit->SetSourceLandmarks(RandomPoints(3, 1));
    fit->SetWeights(weights);
    EXPECT_EQ(fit->GetWeights(), weights.Get());
    fit->SetSourceLandmarks(RandomPoints(3, 2)); // same count: the weights stay
    EXPECT_EQ(fit->GetWeights(), weights.Get());
    fit->SetSourceLandmarks(RandomPoints(4, 2));
    ASSERT_NE(fit->GetWeights(), weights.Get());
    ASSERT_EQ(fit->GetWeights()->GetNumberOfTuples(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(fit->GetWeights()->GetComponent(i, 0), 1.0);
}

TEST(xLandmarkTransform, BadInputReportsAndKeepsThePreviousMatrix)
{
    auto source = RandomPoints(5, 8);
    auto target = Mapped(source, KnownMatrix(xLandmarkTransform::RigidBody));
    vtkNew<xLandmarkTransform> fit;
    auto errors = VtkErrorCapture::Watch(fit);
    fit->SetSourceLandmarks(source);
    fit->SetTargetLandmarks(target);
    fit->Update();
    vtkNew<vtkMatrix4x4> good;
    good->DeepCopy(fit->GetMatrix());

    fit->SetWeights(Weights({0, 0, 0, 0, 0}));
    fit->Update();
    EXPECT_TRUE(errors->Saw("sum to zero"));
    ExpectMatrixNear(fit->GetMatrix(), good, 0);

    fit->SetWeights(Weights({1, 1}));
    fit->Update();
    EXPECT_TRUE(errors->Saw("fewer values"));
    ExpectMatrixNear(fit->GetMatrix(), good, 0);

    fit->SetWeights(Weights({1, 1, 1, 1, 1}));
    fit->SetTargetLandmarks(RandomPoints(4, 9));
    fit->Update();
    EXPECT_TRUE(errors->Saw("Source and Target Landmarks contain a different number of points"));
    ExpectMatrixNear(fit->GetMatrix(), good, 0);
}
