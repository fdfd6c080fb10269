#include "OrvanView/volume/TRawData.h"

#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/volume/SculptMask.h"
#include "common/Settings.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// A volume of nx x ny x nz voxels whose values are given, slices ascending by 1 mm.
struct Block {
    Block(int nx, int ny, int nz, std::vector<int16_t> values = {}) : dims{nx, ny, nz}
    {
        voxels = values.empty() ? std::vector<int16_t>(std::size_t(nx) * ny * nz) : values;
        if (values.empty())
            std::iota(voxels.begin(), voxels.end(), int16_t(0));
        positions.assign(3 * std::size_t(nz), 0.0);
        for (int k = 0; k < nz; ++k)
            positions[2 * std::size_t(nz) + k] = k;
    }
    std::unique_ptr<TRawData> Build()
    {
        auto raw = std::make_unique<TRawData>(voxels.data(), dims, spacing, cosines, positions.data(), 1000, 4000);
        raw->TakeOwnCopy();
        return raw;
    }
    int dims[3];
    double spacing[3] = {0.5, 0.25, 1.0};
    double cosines[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::vector<int16_t> voxels;
    std::vector<double> positions;
};

std::vector<int16_t> Voxels(const TRawData &raw)
{
    return std::vector<int16_t>(raw.voxels(), raw.voxels() + raw.voxelCount());
}

class TRawDataEditsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetSettingsFolder(praxolite::test::HomeFolder() + QStringLiteral("/"));
        OpenOptionsIni();
    }
};

TEST_F(TRawDataEditsTest, FlipsMirrorInPlace)
{
    Block block(3, 2, 2);
    auto raw = block.Build();
    raw->FlipColumns();
    EXPECT_EQ(raw->GetVoxel(0, 0, 0), 2);
    EXPECT_EQ(raw->GetVoxel(2, 1, 1), 9);
    raw->FlipColumns();
    raw->FlipRows();
    EXPECT_EQ(raw->GetVoxel(0, 0, 0), 3);
    EXPECT_EQ(raw->GetVoxel(1, 1, 1), 7);
    raw->FlipRows();
    raw->FlipSlices();
    EXPECT_EQ(raw->GetVoxel(0, 0, 0), 6);
    EXPECT_EQ(raw->GetVoxel(2, 1, 1), 5);
    EXPECT_EQ(raw->dims[0], 3);
    EXPECT_DOUBLE_EQ(raw->spacing[1], 0.25);
}

TEST_F(TRawDataEditsTest, QuarterTurnsFollowTheirTables)
{
    // The 3 x 2 slice 0 1 2 / 3 4 5 (a second slice keeps the series a volume).
    Block block(3, 2, 2);
    auto raw = block.Build();
    ASSERT_TRUE(raw->RotateAboutZ(1));
    ASSERT_EQ(raw->dims[0], 2);
    ASSERT_EQ(raw->dims[1], 3);
    const int16_t expected[6] = {2, 5, 1, 4, 0, 3};
    EXPECT_EQ(std::vector<int16_t>(raw->voxels(), raw->voxels() + 6), std::vector<int16_t>(expected, expected + 6));
    EXPECT_DOUBLE_EQ(raw->spacing[0], 0.25);
    EXPECT_DOUBLE_EQ(raw->spacing[1], 0.5);
    int imageDims[3];
    raw->GetImage()->GetDimensions(imageDims);
    EXPECT_EQ(imageDims[1], 3);

    // Four turns the other way, about each axis, give the volume back.
    Block cube(4, 3, 2);
    auto turned = cube.Build();
    const std::vector<int16_t> original = Voxels(*turned);
    for (auto turn : {&TRawData::RotateAboutZ, &TRawData::RotateAboutY, &TRawData::RotateAboutX}) {
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(((*turned).*turn)(0));
        EXPECT_EQ(Voxels(*turned), original);
        EXPECT_EQ(turned->dims[0], 4);
        EXPECT_EQ(turned->dims[2], 2);
        EXPECT_DOUBLE_EQ(turned->spacing[1], 0.25);
    }
    // About y one way: x' = z, z' = nx - 1 - x.
    ASSERT_TRUE(turned->RotateAboutY(1));
    EXPECT_EQ(turned->dims[0], 2);
    EXPECT_EQ(turned->dims[2], 4);
    EXPECT_EQ(turned->GetVoxel(1, 2, 3), original[std::size_t((1 * 3 + 2) * 4 + 0)]);
}

TEST_F(TRawDataEditsTest, TrimKeepsTheBoxWithAMinimumBorder)
{
    Block block(120, 100, 70);
    for (std::size_t i = 0; i < block.voxels.size(); ++i)
        block.voxels[i] = int16_t(i % 1000 + 1);
    block.voxels[0] = -500; // the minimum value
    auto raw = block.Build();
    const double origin[3] = {raw->origin[0], raw->origin[1], raw->origin[2]};
    const int from[3] = {10, 10, 5}, to[3] = {110, 90, 65};
    ASSERT_TRUE(raw->Trim(from, to));
    EXPECT_EQ(raw->dims[0], 100);
    EXPECT_EQ(raw->dims[1], 80);
    EXPECT_EQ(raw->dims[2], 60);
    EXPECT_DOUBLE_EQ(raw->origin[0], origin[0] + 10 * 0.5);
    EXPECT_DOUBLE_EQ(raw->origin[1], origin[1] + 10 * 0.25);
    EXPECT_DOUBLE_EQ(raw->origin[2], origin[2] + 5 * 1.0);
    EXPECT_EQ(raw->GetVoxel(0, 40, 30), -500);
    EXPECT_EQ(raw->GetVoxel(50, 79, 30), -500);
    EXPECT_EQ(raw->GetVoxel(50, 40, 0), -500);
    EXPECT_EQ(raw->GetVoxel(50, 40, 30), block.voxels[(std::size_t(35) * 100 + 50) * 120 + 60]);
    EXPECT_EQ(raw->dataChanged, 1);
    const int outside[3] = {0, 0, 0}, beyond[3] = {200, 10, 10};
    EXPECT_FALSE(raw->Trim(outside, beyond));
    EXPECT_EQ(raw->dims[0], 100);
}

TEST_F(TRawDataEditsTest, MedianAndSharpeningGiveTheirVoxels)
{
    // A flat volume of 100 with one bright voxel: the median removes it, sharpening
    // doubles its difference.
    Block block(5, 5, 5, std::vector<int16_t>(125, 100));
    block.voxels[62] = 1100; // the centre
    auto median = block.Build();
    ASSERT_TRUE(median->MedianFilter(3));
    EXPECT_EQ(median->GetVoxel(2, 2, 2), 100);
    EXPECT_EQ(Voxels(*median), std::vector<int16_t>(125, 100));

    auto sharp = block.Build();
    ASSERT_TRUE(sharp->SharpenFilter(1.5));
    EXPECT_EQ(sharp->GetVoxel(2, 2, 2), 1100 + 1500);
    EXPECT_EQ(sharp->GetVoxel(0, 0, 0), 100);
    // Beyond the 16-bit range the result is clamped.
    auto clamped = block.Build();
    ASSERT_TRUE(clamped->SharpenFilter(40));
    EXPECT_EQ(clamped->GetVoxel(2, 2, 2), 32767);
}

TEST_F(TRawDataEditsTest, SculptRaysMarkTheirVoxels)
{
    const int dims[3] = {8, 6, 5};
    std::vector<std::atomic<uint8_t>> mask(8 * 6 * 5);
    auto marked = [&](int i, int j, int k) { return mask[std::size_t((k * 6 + j) * 8 + i)].load() == 1; };
    const double start[3] = {0, 2, 1}, along[3] = {1, 0, 0};
    MarkSculptRay(mask.data(), dims, start, 0, along, 0, 1e-7);
    EXPECT_EQ(std::count_if(mask.begin(), mask.end(), [](auto &m) { return m.load() != 0; }), 0);
    MarkSculptRay(mask.data(), dims, start, 1, along, 0, 1.0);
    for (int a = 0; a < 8; ++a)
        EXPECT_TRUE(marked(a, 2, 1) && marked(a, 3, 1) && marked(a, 2, 2));
    EXPECT_FALSE(marked(0, 3, 2));
    // A slanted ray marks only where both other coordinates lie inside.
    for (auto &m : mask)
        m.store(0);
    const double slanted[3] = {0, 5.5, 0}, direction[3] = {0.6, -0.8, 0};
    MarkSculptRay(mask.data(), dims, slanted, 0, direction, 1, 0.8);
    EXPECT_TRUE(marked(3, 1, 0)); // y = 1: x = -0.75 * (1 - 5.5), truncated
    EXPECT_EQ(std::count_if(mask.begin(), mask.end(), [](auto &m) { return m.load() != 0; }), 6);
    for (auto &m : mask)
        m.store(0);
    const double leaving[3] = {-0.6, -0.8, 0}; // x = 0.75 * (y - 5.5): inside only at y = 5
    MarkSculptRay(mask.data(), dims, slanted, 0, leaving, 1, 0.8);
    EXPECT_TRUE(marked(0, 5, 0));
    EXPECT_EQ(std::count_if(mask.begin(), mask.end(), [](auto &m) { return m.load() != 0; }), 1);

    // Rays over a volume from many workers, then the voxels they met take the value.
    Block block(20, 20, 10, std::vector<int16_t>(4000, 300));
    auto raw = block.Build();
    ASSERT_TRUE(raw->InitSculptMask());
    std::vector<double> starts;
    for (int y = 4; y < 8; ++y)
        for (int x = 5; x < 9; ++x)
            starts.insert(starts.end(), {x * 0.5 / 0.25, y * 0.25 / 0.25, 0.0}); // view units
    const double down[3] = {0, 0, 1};
    raw->MarkSculptRays(starts.data(), starts.size() / 3, 0, down);
    EXPECT_TRUE(raw->IsSculptMarked(5, 4, 9));
    EXPECT_FALSE(raw->IsSculptMarked(4, 4, 0));
    raw->ApplySculptMask(false, -1000);
    EXPECT_FALSE(raw->HasSculptMask());
    EXPECT_EQ(raw->GetVoxel(6, 5, 3), -1000);
    EXPECT_EQ(raw->GetVoxel(10, 5, 3), 300);
    EXPECT_EQ(std::count(raw->voxels(), raw->voxels() + 4000, int16_t(-1000)), 16 * 10);
}

TEST_F(TRawDataEditsTest, UndoAndRedoOfFilteringAndSculptingAreExact)
{
    Block block(12, 10, 8);
    for (std::size_t i = 0; i < block.voxels.size(); ++i)
        block.voxels[i] = int16_t((i * 7919) % 2000);
    TMainForm form(nullptr, 0);
    const int dims[3] = {12, 10, 8};
    ASSERT_TRUE(form.BuildRawData(block.voxels.data(), dims, block.spacing, block.cosines, block.positions.data(), 1000,
                                  4000, TRawData::kVolume));
    TRawData *raw = form.rawData();
    const std::vector<int16_t> original = Voxels(*raw);

    const int filtering = form.StartUndoOperation(raw, QStringLiteral("Image Filtering"), false);
    ASSERT_TRUE(raw->MedianFilter(3));
    ASSERT_TRUE(form.EndUndoOperation(filtering, false));
    const std::vector<int16_t> filtered = Voxels(*raw);
    ASSERT_NE(filtered, original);

    const int sculpting = form.StartUndoOperation(raw, QStringLiteral("Sculpting"), false);
    ASSERT_TRUE(raw->InitSculptMask());
    const double start[3] = {0, 0, 0}, along[3] = {1, 0, 0};
    raw->MarkSculptLine(start, 2, along, 0, 1.0);
    raw->ApplySculptMask(false, -2000);
    ASSERT_TRUE(form.EndUndoOperation(sculpting, false));
    const std::vector<int16_t> sculpted = Voxels(*raw);
    EXPECT_EQ(form.UndoText(), QStringLiteral("Sculpting"));

    EXPECT_EQ(form.Undo(), 1); // the filtering remains to undo
    EXPECT_EQ(Voxels(*raw), filtered);
    EXPECT_EQ(form.Undo(), 0);
    EXPECT_EQ(Voxels(*raw), original);
    EXPECT_EQ(form.Undo(), 0);
    EXPECT_EQ(Voxels(*raw), original);
    form.Redo();
    EXPECT_EQ(Voxels(*raw), filtered);
    form.Redo();
    EXPECT_EQ(Voxels(*raw), sculpted);
    EXPECT_FALSE(form.CanRedo());

    // A rotation drops every snapshot: the undo across it is refused, nothing garbled.
    ASSERT_TRUE(raw->RotateAboutZ(1));
    const std::vector<int16_t> turned = Voxels(*raw);
    form.Undo();
    EXPECT_EQ(form.UndoIndex(), 1); // refused: the step stays done
    EXPECT_EQ(Voxels(*raw), turned);
    EXPECT_EQ(raw->dims[0], 10);
}

TEST_F(TRawDataEditsTest, SnapshotsAreRefusedWhenTheyCannotRestoreEverything)
{
    ModalBoxRecorder recorder;
    Block block(6, 4, 3);
    auto raw = block.Build();
    const std::vector<int16_t> original = Voxels(*raw);
    EXPECT_EQ(raw->RestoreUndoState(4), 0); // never saved: nothing read, nothing changed
    EXPECT_EQ(raw->RestoreUndoState(-1), 0);
    const int slot = raw->SaveUndoState();
    ASSERT_EQ(slot, 0);
    const QString file = raw->GetUndoFileName(slot);
    EXPECT_TRUE(file.endsWith(QStringLiteral("/undozelvo0")));
    EXPECT_EQ(QFileInfo(file).size(), qint64(original.size() * 2));
    // The snapshot folder is this process's own.
    EXPECT_EQ(QFileInfo(QFileInfo(file).path()).permissions() & (QFile::ReadOther | QFile::WriteOther), 0);
    raw->FlipRows();
    ASSERT_EQ(raw->RestoreUndoState(slot), 1);
    EXPECT_EQ(Voxels(*raw), original);

    // A snapshot file of the wrong size is refused and leaves the voxels alone.
    raw->FlipRows();
    const std::vector<int16_t> flipped = Voxels(*raw);
    {
        QFile damaged(file);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Append));
        damaged.write("xx", 2);
    }
    EXPECT_EQ(raw->RestoreUndoState(slot), 0);
    EXPECT_EQ(Voxels(*raw), flipped);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Can not open undo file!")));

    // The ring has ten slots: the eleventh snapshot takes slot 0 again.
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(raw->SaveUndoState(), i);
    EXPECT_EQ(raw->SaveUndoState(), 0);
    EXPECT_EQ(raw->GetUndoFileName(0), file);

    // A trim drops every snapshot.
    const int from[3] = {1, 1, 0}, to[3] = {5, 3, 3};
    ASSERT_TRUE(raw->Trim(from, to));
    EXPECT_TRUE(raw->GetUndoFileName(0).isEmpty());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(raw->RestoreUndoState(0), 0);
}

} // namespace
