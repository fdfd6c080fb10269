// A synthetic head-like CT for the view tests and benchmarks: air around a soft-tissue
// head, a bony skull shell in the upper half, a U-shaped jaw bone in the lowest slices and
// a band of bright teeth on top of it. Voxel values are Hounsfield-like.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct HeadPhantom {
    static constexpr int16_t kAir = -1000;
    static constexpr int16_t kTissue = 40;
    static constexpr int16_t kSkull = 1500;
    static constexpr int16_t kJaw = 1200;
    static constexpr int16_t kTeeth = 3000;

    // nx x ny x nz voxels of the given spacings; slices ascend in z from 0.
    HeadPhantom(int nx = 128, int ny = 128, int nz = 80, double sx = 0.4, double sy = 0.4, double sz = 0.5);

    // The arch's centre line in voxel coordinates (x, y), front (anterior, -y) in the middle.
    std::array<double, 2> ArchPoint(double t) const;
    // Voxel slice range of the teeth band and of the jaw bone.
    int TeethBottom() const { return nz * 22 / 80; }
    int TeethTop() const { return nz * 34 / 80; }
    int JawBottom() const { return nz * 6 / 80; }
    // n points along the arch at voxel height z, converted to view units.
    std::vector<double> ArchInView(int n, double z) const;
    // Voxel coordinates to view units.
    std::array<double, 3> ToView(double i, double j, double k) const;

    int nx, ny, nz;
    double spacing[3];
    std::vector<int16_t> voxels;
    std::vector<double> positions;
    double cosines[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};
