#include "OrvanView/ImageMesh/GradientImages.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <cmath>
#include <stdexcept>

GradientImage_2D::GradientImage_2D(int r, int c) : rows(r), cols(c)
{
    const long long n = static_cast<long long>(r) * c;
    if (n < 0)
        throw std::bad_array_new_length();
    cells.reset(new GradientElement[static_cast<size_t>(n)]);
}

void GradientImage_2D::SetGradient(int row, int col, float gx, float gy, float gz)
{
    float m = std::sqrt(gx * gx + gy * gy + gz * gz);
    if (m == 0.0f)
        m = static_cast<float>(std::sqrt(3.0));
    cells[col + static_cast<size_t>(row) * cols] = {gx / m, gy / m, gz / m, m};
}

GradientImage_3D::GradientImage_3D(int x, int y, int z) : dimX(x), dimY(y), dimZ(z)
{
    slices.resize(static_cast<size_t>(std::max(z, 0)));
    tbb::parallel_for(tbb::blocked_range<int>(0, std::max(z, 0), 1), [&](const tbb::blocked_range<int> &r) {
        for (int k = r.begin(); k < r.end(); ++k)
            slices[static_cast<size_t>(k)] = std::make_shared<GradientImage_2D>(x, y);
    });
}

std::shared_ptr<GradientImage_3D> MakeGradientVolume(const int &dimX, const int &dimY, const int &dimZ)
{
    return std::make_shared<GradientImage_3D>(dimX, dimY, dimZ);
}

std::shared_ptr<GradientImage_3D> ComputeGradient(std::shared_ptr<Images3D_S> volume)
{
    if (!volume || volume->dimX < 2 || volume->dimY < 2 || volume->dimZ < 2)
        throw std::invalid_argument("ComputeGradient: the volume needs at least 2 voxels along every axis");
    const Images3D_S &v = *volume;
    const int nx = v.dimX, ny = v.dimY, nz = v.dimZ;
    auto g = MakeGradientVolume(nx, ny, nz);
    auto V = [&v](int x, int y, int z) { return static_cast<int>(v.At(x, y, z)); };
    auto central = [](int next, int previous) { return static_cast<float>(next - previous) * 0.5f; };
    auto oneSided = [](int a, int b) { return static_cast<float>(a - b); };

    // Edges and corners keep a zero gradient; every other element is written below.
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) {
            if ((z == 0 || z == nz - 1) && (x == 0 || x == nx - 1)) {
                for (int y = 0; y < ny; ++y)
                    g->SetGradient(x, y, z, 0, 0, 0);
            } else {
                g->SetGradient(x, 0, z, 0, 0, 0);
                g->SetGradient(x, ny - 1, z, 0, 0, 0);
            }
        }
    if (nz >= 3)
        tbb::parallel_for(tbb::blocked_range<int>(1, nz - 1, 1), [&](const tbb::blocked_range<int> &r) {
            for (int z = r.begin(); z < r.end(); ++z)
                for (int x = 1; x < nx - 1; ++x)
                    for (int y = 1; y < ny - 1; ++y)
                        g->SetGradient(x, y, z, central(V(x + 1, y, z), V(x - 1, y, z)),
                                       central(V(x, y + 1, z), V(x, y - 1, z)),
                                       central(V(x, y, z + 1), V(x, y, z - 1)));
        });
    for (int x = 1; x < nx - 1; ++x)
        for (int y = 1; y < ny - 1; ++y) {
            const float gx0 = central(V(x + 1, y, 0), V(x - 1, y, 0)), gy0 = central(V(x, y + 1, 0), V(x, y - 1, 0));
            g->SetGradient(x, y, 0, gx0, gy0, oneSided(V(x, y, 1), V(x, y, 0)));
            const int l = nz - 1;
            const float gx1 = central(V(x + 1, y, l), V(x - 1, y, l)), gy1 = central(V(x, y + 1, l), V(x, y - 1, l));
            g->SetGradient(x, y, l, gx1, gy1, oneSided(V(x, y, l), V(x, y, l - 1)));
        }
    for (int x = 1; x < nx - 1; ++x)
        for (int z = 1; z < nz - 1; ++z) {
            const int l = ny - 1;
            g->SetGradient(x, 0, z, central(V(x + 1, 0, z), V(x - 1, 0, z)), oneSided(V(x, 1, z), V(x, 0, z)),
                           central(V(x, 0, z + 1), V(x, 0, z - 1)));
            g->SetGradient(x, l, z, central(V(x + 1, l, z), V(x - 1, l, z)), oneSided(V(x, l, z), V(x, l - 1, z)),
                           central(V(x, l, z + 1), V(x, l, z - 1)));
        }
    for (int y = 1; y < ny - 1; ++y)
        for (int z = 1; z < nz - 1; ++z) {
            const int l = nx - 1;
            g->SetGradient(0, y, z, oneSided(V(1, y, z), V(0, y, z)), central(V(0, y + 1, z), V(0, y - 1, z)),
                           central(V(0, y, z + 1), V(0, y, z - 1)));
            g->SetGradient(l, y, z, oneSided(V(l, y, z), V(l - 1, y, z)), central(V(l, y + 1, z), V(l, y - 1, z)),
                           central(V(l, y, z + 1), V(l, y, z - 1)));
        }
    return g;
}
