// Synthetic slices and a loader whose viewer opening is recorded instead of run.
#pragma once

#include "browser/loader/LoaderSlice.h"
#include "browser/loader/TLoader.h"

#include <QMap>
#include <QStringList>

#include <memory>
#include <vector>

// A slice of columns x rows samples base + r * 100 + c, lying at z (no position when z is NaN).
inline TLoaderSlice MakeSlice(int columns, int rows, int base, double z, int frames = 1)
{
    auto samples = std::make_shared<std::vector<int16_t>>(std::size_t(columns) * rows * frames);
    for (int f = 0; f < frames; ++f)
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                (*samples)[(std::size_t(f) * rows + r) * columns + c] = int16_t(base + f * 1000 + r * 100 + c);
    TLoaderSlice s;
    s.owner = samples;
    s.pixels = samples->data();
    s.pixelBytes = samples->size() * 2;
    s.bitsAllocated = 16;
    s.columns = columns;
    s.rows = rows;
    s.frames = frames;
    s.windowCentre = 400;
    s.windowWidth = 2000;
    s.pixelSpacing[0] = s.pixelSpacing[1] = 0.3;
    s.sliceSpacing = 0.5;
    if (z == z) {
        s.position[0] = -20;
        s.position[1] = -30;
        s.position[2] = z;
    }
    s.patientName = QStringLiteral("Doe^John");
    s.patientID = QStringLiteral("ID1");
    s.studyInstanceUID = QStringLiteral("1.2.3.4");
    s.studyDescription = QStringLiteral("CBCT");
    s.seriesDescription = QStringLiteral("Axial");
    s.modality = QStringLiteral("CT");
    s.seriesDate[0] = 2023;
    s.seriesDate[1] = 10;
    s.seriesDate[2] = 16;
    return s;
}

// What the loader handed to the viewer.
struct OpenedVolume {
    int count = 0;
    int flags = 0;
    int dims[3] = {0, 0, 0};
    double spacing[3] = {0, 0, 0};
    double orientation[9] = {};
    std::vector<double> positions;
    std::vector<int16_t> voxels;
    int windowLevel = 0;
    int windowWidth = 0;
};

class LoaderFixture
{
public:
    LoaderFixture()
    {
        SetProcessLoader(&loader);
        loader.readSlice = [this](const QString &path, TLoaderSlice &slice, QString &error,
                                  const TLoaderSliceTarget &) {
            if (!slices.contains(path)) {
                error = QStringLiteral("no such file");
                return false;
            }
            slice = slices.value(path);
            return true;
        };
        loader.openViewer = [this](QWidget *, int flags) {
            ++opened.count;
            opened.flags = flags;
            std::copy(loader.dims, loader.dims + 3, opened.dims);
            std::copy(loader.spacing, loader.spacing + 3, opened.spacing);
            std::copy(loader.orientation, loader.orientation + 9, opened.orientation);
            opened.positions = loader.slicePositions;
            const std::size_t n = std::size_t(loader.dims[0]) * loader.dims[1] * loader.dims[2];
            opened.voxels.assign(loader.voxels, loader.voxels + n);
            opened.windowLevel = loader.windowLevel;
            opened.windowWidth = loader.windowWidth;
        };
    }
    ~LoaderFixture() { SetProcessLoader(nullptr); }

    // Registers slices under the names "f0", "f1", ... and makes them the loader's files.
    void UseSlices(const QList<TLoaderSlice> &list)
    {
        slices.clear();
        loader.files.clear();
        for (int i = 0; i < list.size(); ++i) {
            const QString name = QStringLiteral("f%1").arg(i);
            slices.insert(name, list.at(i));
            loader.files << name;
        }
    }

    int16_t Voxel(int x, int y, int z) const
    {
        return opened.voxels[(std::size_t(z) * opened.dims[1] + y) * opened.dims[0] + x];
    }

    TLoader loader;
    QMap<QString, TLoaderSlice> slices;
    OpenedVolume opened;
};
