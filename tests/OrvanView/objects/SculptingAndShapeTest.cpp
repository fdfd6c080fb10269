#include "MeasurementWorkspace.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/objects/TCPRCurve.h"
#include "OrvanView/objects/TCPRShapeIndicator.h"

#include <vtkRenderer.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using SculptingTest = MeasurementWorkspace;
using ShapeIndicatorTest = MeasurementWorkspace;

// A sculpting polygon over the middle of the 3D view: display corners from (a, a) to
// (b, b) as fractions of the view's size.
TPolygon *MiddlePolygon(TItem2DCollection *items, xViewWidgetBase *view, double a, double b)
{
    auto *polygon = dynamic_cast<TPolygon *>(items->AddObject(kSculptPolygonObject, 0));
    polygon->SetViewWidget(view);
    const int *size = view->GetMainRenderer()->GetSize();
    const double corners[4][2] = {{a, a}, {b, a}, {b, b}, {a, b}};
    for (int i = 0; i < 4; ++i) {
        TObject3D::Point p;
        view->DisplayToWorld(corners[i][0] * size[0], corners[i][1] * size[1], p.data());
        polygon->SetPoint(i, p);
    }
    return polygon;
}

// Where each non-air voxel of a coarse grid is seen on the display, and its value.
struct Sample {
    std::array<int, 3> voxel;
    double x, y;
    int16_t before;
};

std::vector<Sample> SampleVoxels(TRawData *volume, xViewWidgetBase *view)
{
    std::vector<Sample> samples;
    const double s = volume->GetMinSpacing();
    for (int k = 2; k < volume->dims[2]; k += 5)
        for (int j = 2; j < volume->dims[1]; j += 5)
            for (int i = 2; i < volume->dims[0]; i += 5) {
                const int16_t value = volume->GetVoxel(i, j, k);
                if (value == volume->minValue)
                    continue;
                const double world[3] = {i * volume->spacing[0] / s, j * volume->spacing[1] / s,
                                         k * volume->spacing[2] / s};
                double display[3];
                view->WorldToDisplay(world, display);
                samples.push_back({{i, j, k}, display[0], display[1], value});
            }
    return samples;
}

// The voxels seen well inside the display box [a, b] are cut, those seen well outside
// kept (a margin of three voxels covers the ray's width and the voxel rounding).
void ExpectCut(TRawData *volume, xViewWidgetBase *view, const std::vector<Sample> &samples, double a, double b,
               bool invert, int &cutSeen, int &keptSeen)
{
    const int *size = view->GetMainRenderer()->GetSize();
    double o[3], x[3];
    view->DisplayToWorld(0, 0, o);
    view->DisplayToWorld(1, 0, x);
    const double unitsPerPixel =
        std::sqrt((x[0] - o[0]) * (x[0] - o[0]) + (x[1] - o[1]) * (x[1] - o[1]) + (x[2] - o[2]) * (x[2] - o[2]));
    const double voxel =
        std::max({volume->spacing[0], volume->spacing[1], volume->spacing[2]}) / volume->GetMinSpacing();
    const double margin = 3.0 * voxel / unitsPerPixel;
    cutSeen = keptSeen = 0;
    for (const Sample &sample : samples) {
        const bool inside = sample.x > a * size[0] + margin && sample.x < b * size[0] - margin &&
                            sample.y > a * size[1] + margin && sample.y < b * size[1] - margin;
        const bool outside = sample.x < a * size[0] - margin || sample.x > b * size[0] + margin ||
                             sample.y < a * size[1] - margin || sample.y > b * size[1] + margin;
        const int16_t now = volume->GetVoxel(sample.voxel[0], sample.voxel[1], sample.voxel[2]);
        if (inside != invert && (inside || outside)) {
            EXPECT_EQ(now, volume->minValue) << sample.voxel[0] << ' ' << sample.voxel[1] << ' ' << sample.voxel[2];
            ++cutSeen;
        } else if (inside || outside) {
            EXPECT_EQ(now, sample.before) << sample.voxel[0] << ' ' << sample.voxel[1] << ' ' << sample.voxel[2];
            ++keptSeen;
        }
    }
}

TEST_F(SculptingTest, APolygonCutsTheVoxelsSeenThroughItAsOneUndoStep)
{
    xViewWidgetBase *view = View(3);
    TRawData *volume = TRawData::Current();
    const auto samples = SampleVoxels(volume, view);
    ASSERT_GT(samples.size(), 50u);
    const int steps = form->UndoStepCount();

    TPolygon *polygon = MiddlePolygon(items, view, 0.35, 0.65);
    QSignalSpy finished(items, &TItem2DCollection::finishSculpting);
    ASSERT_TRUE(polygon->FinishSculpting(view));
    EXPECT_EQ(finished.count(), 1);
    int cut = 0, kept = 0;
    ExpectCut(volume, view, samples, 0.35, 0.65, false, cut, kept);
    EXPECT_GT(cut, 5);
    EXPECT_GT(kept, 5);
    EXPECT_EQ(form->UndoStepCount(), steps + 1);
    EXPECT_EQ(form->UndoText(), QStringLiteral("Sculpting"));
    EXPECT_EQ(form->EndUndoOperation(form->UndoIndex()), 0); // already closed
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // One undo brings every voxel back.
    form->Undo();
    for (const Sample &sample : samples)
        ASSERT_EQ(volume->GetVoxel(sample.voxel[0], sample.voxel[1], sample.voxel[2]), sample.before);

    // Inverted: everything around the polygon goes, what is seen through it stays.
    TPolygon *inverted = MiddlePolygon(items, view, 0.35, 0.65);
    inverted->SetInvertRegion(1);
    ASSERT_TRUE(inverted->FinishSculpting(view));
    ExpectCut(volume, view, samples, 0.35, 0.65, true, cut, kept);
    EXPECT_GT(cut, 5);
    EXPECT_GT(kept, 5);
}

TEST_F(SculptingTest, WithoutMemoryForTheMaskNothingIsCutAndNoBusyCursorOrOpenStepRemains)
{
    xViewWidgetBase *view = View(3);
    TRawData *volume = TRawData::Current();
    const auto samples = SampleVoxels(volume, view);
    TPolygon *polygon = MiddlePolygon(items, view, 0.35, 0.65);
    const int steps = form->UndoStepCount();

    // The mask (one byte per voxel) cannot be had: while the sculpt asks for it the volume
    // claims 2^58 voxels, more than any address space holds. The warning puts the true
    // size back before anything else runs.
    const int dims[3] = {volume->dims[0], volume->dims[1], volume->dims[2]};
    QStringList warnings;
    ScopedModalResponder answer([&](QDialog &dialog) {
        std::copy(dims, dims + 3, volume->dims);
        if (auto *box = qobject_cast<QMessageBox *>(&dialog))
            warnings << box->text();
        dialog.reject();
    });
    volume->dims[0] = volume->dims[1] = 1 << 24;
    volume->dims[2] = 1 << 10;
    const bool cut = polygon->FinishSculpting(view);
    std::copy(dims, dims + 3, volume->dims);

    EXPECT_FALSE(cut);
    EXPECT_EQ(warnings, QStringList{"Not enough memory for sculpting!"});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(form->UndoStepCount(), steps); // no step left open (none was opened)
    for (const Sample &sample : samples)
        ASSERT_EQ(volume->GetVoxel(sample.voxel[0], sample.voxel[1], sample.voxel[2]), sample.before);
}

TEST_F(ShapeIndicatorTest, AShapeIsTakenFromTheCurveScaledBackAndKeptInItsDocument)
{
    // Without a panoramic curve a shape read from a document is written out again as it was.
    CXml stored;
    stored.SetString("TYPE", "maxilla"); // case matters: custom
    stored.SetInt("POINTNUM", 3);
    const double xy[3][2] = {{0.1, 0.2}, {0.5, 0.9}, {0.8, 0.3}};
    for (int i = 0; i < 3; ++i)
        stored.SetDoubleArray(QStringLiteral("POINT_%1").arg(i).toLatin1().constData(), xy[i], 2);
    auto *shape = dynamic_cast<TCPRShapeIndicator *>(items->AddCPRShapeIndicator());
    shape->SetViewWidget(View(0));
    shape->SetPoint(0, OnAxial(0, 0));
    shape->LoadFromXml(stored, QStringLiteral("ignored::"));
    EXPECT_EQ(shape->GetShapeType(), TCPRShapeIndicator::kCustom);
    ASSERT_EQ(shape->GetShapePointCount(), 3);
    recorder.boxes.clear();
    CXml again;
    shape->SaveToXml(again, QStringLiteral("ignored::"));
    EXPECT_TRUE(recorder.Contains(QStringLiteral("TCPRShapeIndicator::Pano curve not found.")));
    double read[2] = {0, 0};
    ASSERT_EQ(again.GetDoubleArray("POINT_1", read, 2), 0);
    EXPECT_EQ(read[0], 0.5);
    EXPECT_EQ(read[1], 0.9);

    // A document with one point, or more than a curve holds, leaves the shape as it was.
    for (int count : {1, 501}) {
        CXml short_;
        short_.SetInt("POINTNUM", count);
        for (int i = 0; i < count; ++i)
            short_.SetDoubleArray(QStringLiteral("POINT_%1").arg(i).toLatin1().constData(), xy[0], 2);
        shape->LoadFromXml(short_, QString());
        EXPECT_EQ(shape->GetShapePointCount(), 3);
    }

    // A curve point 50 units right of the origin is 1.0 wide in the box of width 100...
    TCPRCurve *curve = form->items3D()->CreateCPRCurve(QStringLiteral("Custom"));
    ASSERT_NE(curve, nullptr);
    xViewWidgetBase *axial = View(0);
    for (const auto &offset : {std::array<double, 2>{50, 0}, {0, 30}, {-40, 0}}) {
        double display[3];
        const TObject3D::Point p = OnAxial(offset[0], offset[1]);
        axial->WorldToDisplay(p.data(), display);
        ASSERT_TRUE(curve->AddPointAt(display[0], display[1], axial));
    }
    curve->FinishCreation();
    const TObject3D::Point first = curve->ShapePoint(0);
    shape->SetPoint(0, {first[0] - 50, first[1], first[2]});
    shape->InputFormCurrentCPR();
    ASSERT_EQ(shape->GetShapePointCount(), 3);
    EXPECT_NEAR(shape->GetNormalizedPoint(0)[0], 1.0, 1e-9);
    EXPECT_NEAR(shape->GetNormalizedPoint(0)[1], 0.5, 1e-9);
    // ...and laid back at scale 2 it is 100 units right of the origin.
    shape->SetScale(2.0);
    shape->ApplyToCurrentCPR();
    ASSERT_EQ(curve->ShapePointCount(), 3);
    EXPECT_NEAR(curve->ShapePoint(0)[0], first[0] - 50 + 100, 1e-6);
    EXPECT_NEAR(curve->ShapePoint(0)[1], first[1], 1e-6);
}

} // namespace
