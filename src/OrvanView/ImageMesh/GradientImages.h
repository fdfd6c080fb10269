// Gradient volumes: per voxel a unit gradient direction and the raw gradient's length,
// laid out like the voxel containers (element (x, y, z) at y + x * dimY of slice z).
//
// ComputeGradient forms central differences inside the volume, one-sided differences
// across the faces and zero gradients on edges and corners, in sample units per index
// step (spacing is not applied). A zero gradient is stored as direction (0, 0, 0) with
// magnitude sqrt(3).
//
// Thread safety: none; a finished gradient volume may be read from several threads.
#pragma once

#include "OrvanView/ImageMesh/VoxelImages.h"

#include <memory>
#include <vector>

struct GradientElement {
    float nx, ny, nz;
    float magnitude;
};

class GradientImage_2D
{
public:
    GradientImage_2D(int rows, int cols);
    void SetGradient(int row, int col, float gx, float gy, float gz);

    int rows = 0;
    int cols = 0;
    std::unique_ptr<GradientElement[]> cells; // uninitialised until written
};

class GradientImage_3D
{
public:
    GradientImage_3D(int dimX, int dimY, int dimZ);
    void SetGradient(int x, int y, int z, float gx, float gy, float gz)
    {
        slices[static_cast<size_t>(z)]->SetGradient(x, y, gx, gy, gz);
    }
    const GradientElement &At(int x, int y, int z) const
    {
        return slices[static_cast<size_t>(z)]->cells[y + static_cast<size_t>(x) * dimY];
    }
    float GetMagnitude(int x, int y, int z) const { return At(x, y, z).magnitude; }
    bool IsInside(int x, int y, int z) const
    {
        return x >= 0 && x <= dimX - 1 && y >= 0 && y <= dimY - 1 && z >= 0 && z <= dimZ - 1;
    }

    std::vector<std::shared_ptr<GradientImage_2D>> slices;
    int dimX = 0, dimY = 0, dimZ = 0;
};

std::shared_ptr<GradientImage_3D> MakeGradientVolume(const int &dimX, const int &dimY, const int &dimZ);

// The gradient volume of a volume of at least 2 voxels along every axis; a smaller one
// throws std::invalid_argument.
std::shared_ptr<GradientImage_3D> ComputeGradient(std::shared_ptr<Images3D_S> volume);
