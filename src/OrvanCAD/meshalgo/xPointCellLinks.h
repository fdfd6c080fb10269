// Point-to-polygon links of a mesh: the polygons of point p stand in Ids at
// Offsets[p] .. Offsets[p + 1] - 1, in decreasing polygon order. Build counts the corners
// per point in parallel (atomic counters), prefix-sums the counts, fills the slots in
// parallel and sorts each point's run, so the result equals a sequential build. Reading
// is thread-safe; Build is not.
#pragma once

#include <vector>

class vtkPolyData;

class xPointCellLinks
{
public:
    void Build(vtkPolyData *mesh);

    int GetNumberOfCells(long long point) const { return Offsets[point + 1] - Offsets[point]; }
    const int *GetCells(long long point) const { return Ids.data() + Offsets[point]; }
    long long GetNumberOfPoints() const { return Offsets.empty() ? 0 : static_cast<long long>(Offsets.size()) - 1; }

    std::vector<int> Ids;
    std::vector<int> Offsets;
};
