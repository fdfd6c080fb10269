#include "ImplantBoxes.h"
#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/TNerve.h"
#include "OrvanView/objects/vtk/TCurveVTK.h"
#include "OrvanView/objects/vtk/TImplantVTK.h"
#include "OrvanView/scene/TCurveSource.h"
#include "common/CXml.h"
#include "common/Settings.h"

#include <QTemporaryDir>

#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

class NerveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        CloseOptionsIni();
        SetSettingsFolder(folder.path() + QLatin1Char('/'));
        OpenOptionsIni();
    }
    void TearDown() override { CloseOptionsIni(); }

    // A canal along x at y = 0, z = 0 from x0 to x1.
    static void LoadCanal(TNerve &nerve, double x0, double x1, int count, const char *radius = nullptr,
                          bool lite = false)
    {
        CXml document;
        const QString prefix = QStringLiteral("N::");
        document.SetInt(prefix + QStringLiteral("OBJECT_TYPE"), kNerveObject);
        document.SetInt(prefix + QStringLiteral("SHAPE_POINTS"), count);
        for (int i = 0; i < count; ++i) {
            const double p[3] = {x0 + (x1 - x0) * i / std::max(1, count - 1), 0.0, 0.0};
            document.SetDoubleArray((prefix + QStringLiteral("POINT_%1::").arg(i)).toLatin1().constData(), p, 3);
        }
        if (radius)
            document.SetString(prefix + QStringLiteral("RADIUS"), QLatin1String(radius));
        if (lite)
            nerve.LoadFromXmlLite(document, prefix);
        else
            nerve.LoadFromXml(document, prefix);
    }
    static std::array<double, 6> Bounds(TCurveVTK *tube)
    {
        std::array<double, 6> b{};
        tube->GetPolyData()->GetBounds(b.data());
        return b;
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(NerveTest, NewNerveTakesItsSettingsAndTheWarningTubeIsWiderAndHidden)
{
    WriteColorSetting(QStringLiteral("Implant"), QStringLiteral("Nerve_Color"), QColor(10, 20, 30));
    WriteDoubleSetting(QStringLiteral("Nerve"), QStringLiteral("Radius"), 3.0);
    WriteDoubleSetting(QStringLiteral("Implant"), QStringLiteral("Nerve_Warning_Distance"), 1.5);
    TNerve nerve;
    EXPECT_EQ(nerve.GetObjectType(), kNerveObject);
    EXPECT_EQ(nerve.GetColor(), QColor(10, 20, 30));
    EXPECT_EQ(nerve.GetOwnColor(), QColor(10, 20, 30));
    // Every new nerve starts at radius 5 and sets the setting back to 5.
    EXPECT_DOUBLE_EQ(ReadDoubleSetting(QStringLiteral("Nerve"), QStringLiteral("Radius"), 0), 5.0);

    LoadCanal(nerve, 0, 40, 4, "2");
    EXPECT_DOUBLE_EQ(nerve.GetRadius(), 2.0);
    EXPECT_DOUBLE_EQ(nerve.GetDiameter(), 4.0);
    EXPECT_DOUBLE_EQ(nerve.GetWarningTube()->GetRadius(), 3.5);
    EXPECT_FALSE(nerve.GetWarningTube()->IsVisible());
    EXPECT_TRUE(nerve.IsTubeVisible());
    const auto tube = Bounds(nerve.GetVtkHandle()), warning = Bounds(nerve.GetWarningTube());
    // y max: the radius around the axis (an 18-gon: between r cos 10 degrees and r)
    EXPECT_NEAR(tube[3], 2.0, 0.04);
    EXPECT_NEAR(warning[3], 3.5, 0.07); // the warning distance added
    EXPECT_NEAR(tube[0], 0.0, 1e-6);
    EXPECT_NEAR(tube[1], 40.0, 1e-6);
    EXPECT_NEAR(nerve.GetLength(), 40.0, 1e-6);

    nerve.SetDiameter(6.0);
    EXPECT_DOUBLE_EQ(nerve.GetRadius(), 3.0);
    EXPECT_DOUBLE_EQ(ReadDoubleSetting(QStringLiteral("Nerve"), QStringLiteral("Radius"), 0), 3.0);
    EXPECT_NEAR(Bounds(nerve.GetVtkHandle())[3], 3.0, 0.06);
    EXPECT_NEAR(Bounds(nerve.GetWarningTube())[3], 4.5, 0.09);

    nerve.SetVisible(0);
    EXPECT_FALSE(nerve.IsTubeVisible());
    nerve.SetColor(QColor(200, 0, 0)); // a colour change does not show a hidden nerve
    EXPECT_FALSE(nerve.IsTubeVisible());
    nerve.Reset();
    EXPECT_DOUBLE_EQ(ReadDoubleSetting(QStringLiteral("Nerve"), QStringLiteral("Radius"), 0), 5.0);
}

TEST_F(NerveTest, TooFewPointsLeaveNoTubeAndPointEditsRebuildIt)
{
    TNerve nerve;
    double point[3] = {-1, -1, -1};
    EXPECT_EQ(nerve.GetActivePoint(point), -1);
    LoadCanal(nerve, 0, 0, 1, "1");
    EXPECT_EQ(nerve.GetVtkHandle()->GetPolyData()->GetNumberOfPoints(), 0);
    EXPECT_EQ(nerve.GetLength(), 0.0);
    EXPECT_FALSE(nerve.IsValid());

    LoadCanal(nerve, 0, 30, 4, "1");
    EXPECT_GT(nerve.GetVtkHandle()->GetPolyData()->GetNumberOfCells(), 0);
    EXPECT_EQ(nerve.GetActivePoint(point), 0) << "no selection: the last point, answered as 0";
    EXPECT_DOUBLE_EQ(point[0], 30.0);
    nerve.SetSelectedPoint(1);
    EXPECT_EQ(nerve.GetActivePoint(point), 1);
    EXPECT_DOUBLE_EQ(point[0], 10.0);

    // Undo of a point deletion rebuilds the tube to its former length.
    const int slot = nerve.SaveUndoState();
    nerve.DeleteLastPoint();
    EXPECT_EQ(nerve.ShapePointCount(), 3);
    EXPECT_NEAR(Bounds(nerve.GetVtkHandle())[1], 20.0, 1e-6);
    EXPECT_NEAR(nerve.GetLength(), 20.0, 1e-6);
    EXPECT_EQ(nerve.RestoreUndoState(slot), 1);
    EXPECT_EQ(nerve.ShapePointCount(), 4);
    EXPECT_NEAR(Bounds(nerve.GetVtkHandle())[1], 30.0, 1e-6);
    EXPECT_NEAR(nerve.GetLength(), 30.0, 1e-6);
    EXPECT_EQ(nerve.RestoreUndoState(9), 0) << "a slot never stored changes nothing";

    nerve.DeletePoint(0);
    nerve.DeletePoint(0);
    nerve.DeletePoint(0);
    EXPECT_EQ(nerve.GetVtkHandle()->GetPolyData()->GetNumberOfPoints(), 0) << "one point left: no tube";
    nerve.DeleteLastPoint();
    nerve.DeleteLastPoint(); // nothing left to delete
    EXPECT_EQ(nerve.ShapePointCount(), 0);

    // Edits report the nerve as changed once, after a pause.
    nerve.StartTimer();
    EXPECT_TRUE(nerve.IsChangePending());
    nerve.ScreenshotTimeOut();
    EXPECT_FALSE(nerve.IsChangePending());
}

TEST_F(NerveTest, RecordsKeepPointsAndRadiusAndTheSummaryKeepsAMissingRadius)
{
    ModalBoxRecorder recorder;
    TNerve original;
    LoadCanal(original, 5, 45, 5, "2.5");
    original.SetName(QStringLiteral("Nerve1"));
    CXml document;
    original.SaveToXml(document, QStringLiteral("P::"));
    TNerve copy;
    copy.LoadFromXml(document, QStringLiteral("P::"));
    EXPECT_EQ(copy.GetName(), QStringLiteral("Nerve1"));
    ASSERT_EQ(copy.ShapePointCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(copy.ShapePoint(i), original.ShapePoint(i));
    EXPECT_DOUBLE_EQ(copy.GetRadius(), 2.5);
    EXPECT_EQ(copy.IsModified(), 0);
    EXPECT_NEAR(copy.GetLength(), original.GetLength(), 1e-9);

    // Radius by record kind: a project record without RADIUS loads radius 0 (written to the
    // setting too); the summary keeps the radius held; a stored non-number counts as none.
    struct Case {
        const char *radius;
        bool lite;
        double expected;
    };
    for (const Case &c : {Case{nullptr, false, 0.0}, Case{nullptr, true, 2.5}, Case{"1.25", true, 1.25},
                          Case{"nan", false, 0.0}, Case{"-3", false, 0.0}}) {
        TNerve nerve;
        LoadCanal(nerve, 0, 10, 3, "2.5");
        LoadCanal(nerve, 0, 10, 3, c.radius, c.lite);
        EXPECT_DOUBLE_EQ(nerve.GetRadius(), c.expected) << (c.radius ? c.radius : "none") << " lite " << c.lite;
        EXPECT_TRUE(std::isfinite(Bounds(nerve.GetVtkHandle())[3]));
        if (!c.lite)
            EXPECT_DOUBLE_EQ(ReadDoubleSetting(QStringLiteral("Nerve"), QStringLiteral("Radius"), -1), c.expected);
    }
}

TEST_F(NerveTest, CollectionMakesNervesAndTheCollisionCheckColoursAndResetsThem)
{
    ModalBoxRecorder recorder;
    TItem3DCollection collection;
    auto *nerve = dynamic_cast<TNerve *>(collection.AddObject(kNerveObject, 22));
    ASSERT_NE(nerve, nullptr);
    EXPECT_EQ(nerve->GetName(), QStringLiteral("Nerve"));
    EXPECT_EQ(nerve->GetObjectSubType(), TNerve::kLeftNerve);
    LoadCanal(*nerve, -30, 30, 4, "1");
    nerve->FinishCreation();

    const QString model = WritePartBox(folder.filePath(QStringLiteral("m.stl")), 10);
    auto *implant = dynamic_cast<TImplant *>(collection.AddObject(kImplantObject, 0));
    ASSERT_NE(implant, nullptr);
    implant->SetModelFile(model);
    const double at[3] = {0, 0, 0}, down[3] = {0, 0, 1}, viewUp[3] = {1, 0, 0};
    implant->InitVtkHandle(at, down, viewUp);
    implant->FinishCreation();

    collection.CheckCollisions(nullptr, 1, 1);
    EXPECT_EQ(implant->GetCollisionFlags() & TItem3D::kNerveCollision, TItem3D::kNerveCollision);
    EXPECT_EQ(nerve->GetCollisionMark(), 1);
    EXPECT_NE(nerve->GetColor(), nerve->GetOwnColor());

    // Moved away: the check resets the nerve first (it was hit), and it takes its colour again.
    const double far[3] = {0, 60, 0};
    implant->MoveTo(far);
    collection.CheckCollisions(nullptr, 1, 1);
    EXPECT_EQ(nerve->WasInCollision(), 1);
    EXPECT_EQ(nerve->GetCollisionMark(), 0);
    EXPECT_EQ(nerve->GetColor(), QColor(255, 85, 255));
    EXPECT_EQ(implant->GetCollisionFlags() & TItem3D::kNerveCollision, 0);
    EXPECT_EQ(nerve->ResetCollisionState(), 0);
    EXPECT_EQ(nerve->WasInCollision(), 0);
}
