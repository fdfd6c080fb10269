#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/objects/TCPRCurve.h"
#include "OrvanView/objects/TObject3DSelection.h"
#include "OrvanView/objects/TSphereIndicator.h"
#include "OrvanView/objects/TToothMarker.h"
#include "OrvanView/objects/vtk/TCurveVTK.h"
#include "OrvanView/scene/TCurveSource.h"
#include "OrvanView/volume/TRawData.h"
#include "common/CXml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Fills a curve's points through its key-path form (no view is needed).
void LoadPoints(TCurve3D &curve, const std::vector<std::array<double, 3>> &points, int subtype = 25,
                int storedCount = -1)
{
    CXml document;
    const QString prefix = QStringLiteral("C::");
    document.SetInt(prefix + QStringLiteral("SHAPE_POINTS"), storedCount >= 0 ? storedCount : int(points.size()));
    document.SetInt(prefix + QStringLiteral("OBJECT_TYPE"), curve.GetObjectType());
    document.SetInt(prefix + QStringLiteral("OBJECT_SUB_TYPE"), subtype);
    for (std::size_t i = 0; i < points.size(); ++i)
        document.SetDoubleArray((prefix + QStringLiteral("POINT_%1::").arg(i)).toLatin1().constData(),
                                points[i].data(), 3);
    curve.LoadFromXml(document, prefix);
}

std::vector<std::array<double, 3>> Arch(int n, bool leftToRight)
{
    std::vector<std::array<double, 3>> points;
    for (int i = 0; i < n; ++i) {
        const double a = 3.14159 * (leftToRight ? i : n - 1 - i) / (n - 1);
        points.push_back({100 - 60 * std::cos(a), 100 - 50 * std::sin(a), 40});
    }
    return points;
}

TEST(PanoramicCurve, DentalCurvesRunTowardsIncreasingXAndCustomCurvesKeepTheirOrder)
{
    ModalBoxRecorder recorder;
    TCPRCurve forward, backward, custom;
    LoadPoints(forward, Arch(6, true));
    LoadPoints(backward, Arch(6, false));
    LoadPoints(custom, Arch(6, false), TCPRCurve::kCustomCurve);
    for (TCPRCurve *curve : {&forward, &backward, &custom})
        curve->CalculateCPR(0);
    const TCurveSource *a = forward.GetInputSpline(), *b = backward.GetInputSpline(), *c = custom.GetInputSpline();
    ASSERT_EQ(a->GetNumberOfPoints(), 6);
    ASSERT_EQ(b->GetNumberOfPoints(), 6);
    for (int i = 0; i < 3 * 6; ++i)
        EXPECT_DOUBLE_EQ(a->GetPoints()[i], b->GetPoints()[i]) << i;
    EXPECT_GT(c->GetPoints()[0], c->GetPoints()[3 * 5]); // the custom curve keeps its order

    // Fewer than two points: no spline, nothing to draw.
    TCPRCurve single;
    LoadPoints(single, {{1, 2, 3}});
    single.CalculateCPR(0);
    EXPECT_FALSE(single.IsValid());
    EXPECT_LE(single.GetInputSpline()->GetNumberOfPoints(), 1);
    EXPECT_TRUE(recorder.boxes.isEmpty());
}

TEST(PanoramicCurve, KeyPathFormRestoresPointsOwnerPlaneAndJawAndRefusesOversizedCurves)
{
    ModalBoxRecorder recorder;
    TCPRCurve curve;
    curve.SetObjectSubType(25);
    LoadPoints(curve, Arch(5, true));
    curve.SetMaxillaMandible(-1);
    curve.SetName(QStringLiteral("Mandible_CPR"));
    CXml document;
    curve.SaveToXml(document, QStringLiteral("O::"));
    // No owner plane taken: no owner keys.
    EXPECT_FALSE(document.TagExists(QStringLiteral("O::OWNER_O::")));
    const double origin[3] = {1, 2, 3}, normal[3] = {0, 0, 1}, axis[3] = {1, 0, 0};
    document.SetDoubleArray("O::OWNER_O::", origin, 3);
    document.SetDoubleArray("O::OWNER_N::", normal, 3);
    document.SetDoubleArray("O::OWNER_S::", axis, 3);
    document.SetDoubleArray("O::OWNER_T::", axis, 3);

    TCPRCurve loaded;
    loaded.LoadFromXml(document, QStringLiteral("O::"));
    ASSERT_EQ(loaded.ShapePointCount(), 5);
    for (int i = 0; i < 5; ++i)
        for (int a = 0; a < 3; ++a)
            EXPECT_DOUBLE_EQ(loaded.ShapePoint(i)[std::size_t(a)], curve.ShapePoint(i)[std::size_t(a)]);
    EXPECT_EQ(loaded.GetMaxillaMandible(), -1);
    EXPECT_TRUE(loaded.HasOwnerPlane());
    double n[3], o[3];
    loaded.GetOwnerPlane(n, o);
    EXPECT_DOUBLE_EQ(o[2], 3.0);
    EXPECT_EQ(loaded.GetColor(), QColor(Qt::magenta));
    EXPECT_EQ(loaded.IsVisible(), 0); // the collection shows the active curve
    EXPECT_EQ(loaded.IsModified(), 0);

    // An airway curve has no owner plane even with the keys; a file without the jaw key
    // loads as maxilla.
    document.SetInt("O::OBJECT_SUB_TYPE", 26);
    document.DeleteTag("O::Maxiilla_0_Mandibla::");
    TCPRCurve airway;
    airway.LoadFromXml(document, QStringLiteral("O::"));
    EXPECT_FALSE(airway.HasOwnerPlane());
    EXPECT_EQ(airway.GetMaxillaMandible(), 1);

    // 500 points load; a stored count of 501 refuses the curve with a message.
    TCPRCurve full, oversized;
    std::vector<std::array<double, 3>> many;
    for (int i = 0; i < 501; ++i)
        many.push_back({double(i), 0, 0});
    LoadPoints(full, std::vector<std::array<double, 3>>(many.begin(), many.begin() + 500));
    EXPECT_EQ(full.ShapePointCount(), 500);
    EXPECT_TRUE(recorder.boxes.isEmpty());
    LoadPoints(oversized, many);
    EXPECT_EQ(oversized.ShapePointCount(), 0);
    EXPECT_FALSE(oversized.IsValid());
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("501")));
    // Missing points end the curve; huge counts allocate nothing.
    TCPRCurve shortCurve;
    LoadPoints(shortCurve, Arch(3, true), 25, 400);
    EXPECT_EQ(shortCurve.ShapePointCount(), 3);
}

TEST(PanoramicCurve, UndoSlotsLabelAndPointDeletion)
{
    ModalBoxRecorder recorder;
    TCPRCurve curve;
    curve.SetName(QStringLiteral("curve"));
    LoadPoints(curve, Arch(3, true));
    curve.UpadteInfoText();
    EXPECT_TRUE(curve.GetInfoText().endsWith(QStringLiteral(" 3 points"))) << curve.GetInfoText().toStdString();
    const int slot = curve.SaveUndoState();
    curve.DeletePoint(0);
    curve.DeletePoint(7); // outside: nothing
    EXPECT_EQ(curve.ShapePointCount(), 2);
    EXPECT_EQ(curve.RestoreUndoState(slot), 1);
    EXPECT_EQ(curve.ShapePointCount(), 3);
    EXPECT_EQ(curve.RestoreUndoState((slot + 1) % 10), 0); // never stored

    int called = 0;
    curve.SetPointsChangedCallback([&] { ++called; });
    curve.ClearPoints();
    EXPECT_EQ(called, 1);
    curve.DeletePoint(0); // an empty curve: nothing, no callback
    EXPECT_EQ(called, 1);
}

TEST(PanoramicCurve, ShiftStopsAtTenMillimetresAndResetReturnsToTheBaseCurve)
{
    ModalBoxRecorder recorder;
    TCPRCurve curve;
    LoadPoints(curve, Arch(5, true));
    curve.CalculateCPR(0);
    curve.UpdateCopies();
    const std::vector<double> before = curve.GetPointArray();
    // Without a volume a grid unit is a millimetre: the limit is 10.
    EXPECT_EQ(curve.ShiftCurve(4), 1);
    EXPECT_EQ(curve.ShiftCurve(4), 1);
    EXPECT_EQ(curve.ShiftCurve(4), 1);
    EXPECT_DOUBLE_EQ(curve.GetOffset(), 10.0);
    EXPECT_EQ(curve.ShiftCurve(1), 0);
    EXPECT_EQ(curve.ShiftCurve(0), 0);
    EXPECT_EQ(curve.ShiftCurve(-3), 1);
    EXPECT_DOUBLE_EQ(curve.GetOffset(), 7.0);
    // The points moved along the base curve's normals by the offset.
    const TCurveSource *base = curve.GetBaseCopy();
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(curve.ShapePoint(2)[std::size_t(a)], base->GetPoints()[6 + a] + 7.0 * base->GetNormals()[6 + a],
                    1e-9);
    curve.ResetOffset();
    EXPECT_EQ(curve.GetOffset(), 0.0);
    const std::vector<double> after = curve.GetPointArray();
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_DOUBLE_EQ(after[i], base->GetPoints()[i]) << i;

    TCPRCurve lonely;
    LoadPoints(lonely, {{0, 0, 0}});
    EXPECT_EQ(lonely.ShiftCurve(5), 1); // fewer than two points: not shifted
    EXPECT_EQ(lonely.GetOffset(), 0.0);
}

// A 20 x 20 x 20 volume of 0.2 mm voxels of one value.
struct CubeVolume {
    explicit CubeVolume(int16_t inside)
    {
        voxels.assign(20 * 20 * 20, 0);
        for (int z = 0; z < 20; ++z)
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    voxels[std::size_t((z * 20 + y) * 20 + x)] = inside;
        const int dims[3] = {20, 20, 20};
        const double spacing[3] = {0.2, 0.2, 0.2};
        const double cosines[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        positions.assign(3 * 20, 0.0);
        for (int k = 0; k < 20; ++k)
            positions[2 * 20 + std::size_t(k)] = 0.2 * k;
        volume = std::make_unique<TRawData>(voxels.data(), dims, spacing, cosines, positions.data(), 100, 400);
        TRawData::SetCurrent(volume.get());
    }
    ~CubeVolume() { TRawData::SetCurrent(nullptr); }
    std::vector<int16_t> voxels;
    std::vector<double> positions;
    std::unique_ptr<TRawData> volume;
};

TEST(ProbeSphere, StatisticsAndLabelOverTheVoxelsInside)
{
    // Made before the volume is current, so that no radius bound applies.
    TSphereIndicator sphere;
    CubeVolume cube(100);
    sphere.SetRadius(30);
    sphere.UpdateStatistics();
    EXPECT_EQ(sphere.GetLabel().GetLine(0), QStringLiteral("Radius:   6.0mm"));
    EXPECT_EQ(sphere.GetLabel().GetLine(1), QStringLiteral("Volume: 904.8mm"));

    // A sphere of constant value: deviation 0, mean the value.
    sphere.SetRadius(5);
    const double centre[3] = {10, 10, 10};
    sphere.ComputeStatistics(*cube.volume, centre);
    EXPECT_GT(sphere.GetSampleCount(), 0);
    EXPECT_DOUBLE_EQ(sphere.GetMean(), 100.0);
    EXPECT_DOUBLE_EQ(sphere.GetDeviation(), 0.0);
    EXPECT_EQ(sphere.GetLabel().GetLine(5), QStringLiteral("Std Dev:  0.00"));

    // Entirely outside the volume: no sample, mean and deviation 0, the extremes at their
    // start values (minimum at the largest value, maximum at the smallest).
    const double far[3] = {500, 500, 500};
    sphere.ComputeStatistics(*cube.volume, far);
    EXPECT_EQ(sphere.GetSampleCount(), 0);
    EXPECT_EQ(sphere.GetMean(), 0.0);
    EXPECT_EQ(sphere.GetDeviation(), 0.0);
    EXPECT_GE(sphere.GetMinimum(), sphere.GetMaximum());

    // The label's style record follows the sphere's colour; its first colour stays white.
    sphere.SetColor(QColor(Qt::green));
    EXPECT_EQ(sphere.GetLabel().GetStyle()->secondColor, QColor(Qt::green));
    sphere.SetColorAll(QColor(Qt::blue));
    EXPECT_EQ(sphere.GetLabel().GetStyle()->secondColor, QColor(Qt::blue));
    EXPECT_EQ(sphere.GetLabel().GetStyle()->firstColor, QColor(Qt::white));
}

// A bodiless item placed at a point (a curve representation without renderer holds the pose).
std::unique_ptr<TItem3D> ItemAt(double x, double y, double z)
{
    auto item = std::make_unique<TItem3D>();
    item->SetRepresentation(std::make_unique<TCurveVTK>(nullptr, 0));
    const double point[3] = {x, y, z};
    item->SetPosition(point);
    return item;
}

TEST(GroupSelection, ItemsOnceCentreFollowsTheListAndEmptyGroupsAnswerNothing)
{
    ModalBoxRecorder recorder;
    TObject3DSelection selection;
    double centre[3], mean[3];
    EXPECT_EQ(selection.IsEnabled(), 0);
    EXPECT_EQ(selection.GetMaxExtent(), 0.0);
    EXPECT_EQ(selection.GetFirstRepresentation(), nullptr);
    EXPECT_FALSE(selection.HasSectionInView(nullptr));

    std::unique_ptr<TItem3D> a = ItemAt(0, 0, 0), b = ItemAt(10, 20, 30);
    selection.AddItem(a.get());
    selection.AddItem(b.get());
    selection.AddItem(a.get()); // already listed
    EXPECT_EQ(selection.GetItemCount(), 2);
    EXPECT_EQ(selection.IndexOf(b.get()), 1);
    selection.GetOrigin(mean);
    EXPECT_DOUBLE_EQ(mean[1], 10.0);
    // A centre moved on its own is reset by the next change of the list.
    const double shift[3] = {1, 1, 1};
    selection.MoveRotationCenter(shift);
    selection.GetRotationCenter(centre);
    EXPECT_DOUBLE_EQ(centre[0], 6.0);
    selection.RemoveItem(b.get());
    selection.GetRotationCenter(centre);
    EXPECT_DOUBLE_EQ(centre[0], 0.0);
    selection.AddItem(b.get());

    // Moves go to every item; SetPosition puts every item on the same point.
    const double step[3] = {0, 0, 5};
    selection.Move(step);
    double pa[3], pb[3];
    a->GetOrigin(pa);
    b->GetOrigin(pb);
    EXPECT_DOUBLE_EQ(pa[2], 5.0);
    EXPECT_DOUBLE_EQ(pb[2], 35.0);
    const int slot = selection.SaveUndoState();
    const double target[3] = {7, 7, 7};
    selection.SetPosition(target);
    b->GetOrigin(pb);
    EXPECT_DOUBLE_EQ(pb[0], 7.0);
    // One snapshot restores every item.
    EXPECT_EQ(selection.RestoreUndoState(slot), 1);
    a->GetOrigin(pa);
    b->GetOrigin(pb);
    EXPECT_DOUBLE_EQ(pa[2], 5.0);
    EXPECT_DOUBLE_EQ(pb[0], 10.0);
    // An item that is destroyed drops out of the group.
    b.reset();
    EXPECT_EQ(selection.GetItemCount(), 1);
    selection.RemoveItem(a.get());
    selection.GetOrigin(mean); // empty: the last mean, of both items after the restore, stays
    EXPECT_DOUBLE_EQ(mean[0], 5.0);
    EXPECT_DOUBLE_EQ(mean[2], 20.0);
    EXPECT_TRUE(recorder.boxes.isEmpty());
}

TEST(ToothMarker, WithoutAMarkerNoOriginIsSavedAndItsPositionIsRefused)
{
    ModalBoxRecorder recorder;
    TToothMarker tooth;
    EXPECT_EQ(tooth.GetObjectType(), kToothMarkerObject);
    EXPECT_EQ(tooth.GetColor(), QColor(Qt::yellow));
    CXml document;
    tooth.SaveToXml(document, QStringLiteral("T::"));
    EXPECT_FALSE(document.TagExists("T::ORIGIN"));
    double point[3] = {1, 2, 3};
    EXPECT_FALSE(tooth.GetMarkerPosition(point));
    EXPECT_DOUBLE_EQ(point[0], 1.0);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Invalid toothHandle")));
    // A record without ORIGIN loads without a marker.
    document.SetString("T::OBJECT_NAME", "11");
    tooth.LoadFromXml(document, QStringLiteral("T::"));
    EXPECT_EQ(tooth.GetMarker(), nullptr);
    EXPECT_EQ(tooth.GetName(), QStringLiteral("11"));
}

} // namespace

TEST(PanoramicCurveCollection, UniqueNamesJawFlagsAndTheActiveCurve)
{
    ModalBoxRecorder recorder;
    TItem3DCollection items;
    TCPRCurve *first = items.CreateCPRCurve(QStringLiteral("curve"));
    TCPRCurve *second = items.CreateCPRCurve(QStringLiteral("curve"));
    TCPRCurve *third = items.CreateCPRCurve(QStringLiteral("curve"));
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->GetName(), QStringLiteral("curve"));
    EXPECT_EQ(second->GetName(), QStringLiteral("curve1"));
    EXPECT_EQ(third->GetName(), QStringLiteral("curve2"));
    items.DeleteItem(first, true);
    items.DeleteItem(third, true);
    // Only "curve1" is left: the next one takes the free base name.
    EXPECT_EQ(items.CreateCPRCurve(QStringLiteral("curve"))->GetName(), QStringLiteral("curve"));

    // AddObject makes an airway curve for subtype 26 and keeps the subtype asked for
    // otherwise (it first drops curves of fewer than two points, as every AddObject does).
    TItem3DCollection other;
    auto *byType = dynamic_cast<TCPRCurve *>(other.AddObject(kCPRCurveObject, TCPRCurve::kAirwayCurve));
    ASSERT_NE(byType, nullptr);
    EXPECT_EQ(byType->GetName(), QStringLiteral("AirWays"));
    byType = dynamic_cast<TCPRCurve *>(other.AddObject(kCPRCurveObject, TCPRCurve::kCustomCurve));
    ASSERT_NE(byType, nullptr);
    EXPECT_EQ(byType->GetName(), QStringLiteral("curve"));
    EXPECT_EQ(byType->GetObjectSubType(), TCPRCurve::kCustomCurve);
    EXPECT_EQ(other.GetCount(), 1);

    // Jaw flags and subtypes by name.
    TCPRCurve *mandible = items.CreateCPRCurve(QStringLiteral("Mandible_CPR"));
    TCPRCurve *custom = items.CreateCPRCurve(QStringLiteral("PathTracker"));
    TCPRCurve *airway = items.CreateAirwayCurve(QStringLiteral("AirWays"));
    ASSERT_TRUE(mandible && custom && airway);
    EXPECT_EQ(mandible->GetMaxillaMandible(), -1);
    EXPECT_EQ(mandible->GetObjectSubType(), TCPRCurve::kDentalCurve);
    EXPECT_EQ(custom->GetObjectSubType(), TCPRCurve::kCustomCurve);
    EXPECT_EQ(airway->GetName(), QStringLiteral("AirWays"));
    EXPECT_EQ(airway->GetObjectSubType(), TCPRCurve::kAirwayCurve);

    // One active curve at a time; switching by subtype and hiding them all.
    items.SetCurrentCPRCurve(mandible);
    EXPECT_EQ(items.GetCPRCurve(), mandible);
    EXPECT_EQ(items.IsCPRCurveMaxilla(), 0);
    for (TCPRCurve *other : {second, custom, airway})
        EXPECT_EQ(other->IsVisible(), 0);
    items.SwitchCPRCurve(TCPRCurve::kDentalCurve); // the active curve has it: no change
    EXPECT_EQ(items.GetCPRCurve(), mandible);
    items.SwitchCPRCurve(99); // no curve has it
    EXPECT_EQ(items.GetCPRCurve(), mandible);
    items.SwitchCPRCurve(TCPRCurve::kCustomCurve);
    EXPECT_EQ(items.GetCPRCurve(), custom);
    mandible->SetMaxillaMandible(1);
    items.SetCurrentCPRCurve(mandible);
    EXPECT_EQ(items.IsCPRCurveMaxilla(), 1);
    items.HideCPRCurves();
    EXPECT_EQ(items.GetCPRCurve(), nullptr);
    EXPECT_EQ(items.IsCPRCurveMaxilla(), 0);
}
