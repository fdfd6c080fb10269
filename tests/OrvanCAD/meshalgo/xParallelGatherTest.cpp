#include "OrvanCAD/meshalgo/xParallelGather.h"

#include <gtest/gtest.h>

#include <vector>

TEST(xParallelGather, GathersThroughIndexAndPointMaps)
{
    const std::vector<vtkIdType> cells{0, 1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<int32_t> index{2, 0};
    std::vector<vtkIdType> out(6, -1);
    ParallelGatherCells(out.data(), cells.data(), index.data(), 2);
    EXPECT_EQ(out, (std::vector<vtkIdType>{6, 7, 8, 0, 1, 2}));
    const std::vector<int32_t> map{10, 11, 12, 13, 14, 15, 16, 17, 18};
    ParallelGatherCellsRemapped(out.data(), cells.data(), index.data(), map.data(), 2);
    EXPECT_EQ(out, (std::vector<vtkIdType>{16, 17, 18, 10, 11, 12}));
    const std::vector<float> points{0, 1, 2, 3, 4, 5};
    std::vector<float> gathered(6, -1);
    const std::vector<int32_t> swap{1, 0};
    ParallelGatherPoints(gathered.data(), points.data(), swap.data(), 2);
    EXPECT_EQ(gathered, (std::vector<float>{3, 4, 5, 0, 1, 2}));
    ParallelGatherPoints(gathered.data(), points.data(), swap.data(), 0); // nothing runs
    EXPECT_EQ(gathered, (std::vector<float>{3, 4, 5, 0, 1, 2}));
}

TEST(xParallelGather, ReplacementsPerCell)
{
    // cell 0 holds id 5 twice; cell 1 gets two replacements; cell 2 lacks the old id
    std::vector<vtkIdType> cells{5, 1, 5, 7, 8, 9, 1, 2, 3};
    const std::vector<xCellPointReplacement> triples{{1, 1, 9}, {0, 0, 5}, {2, 2, 4}, {1, 3, 7}};
    ParallelReplaceCellPoint(cells.data(), triples.data(), 4, 100);
    EXPECT_EQ(cells, (std::vector<vtkIdType>{100, 1, 5, 103, 8, 101, 1, 2, 3}));
}
