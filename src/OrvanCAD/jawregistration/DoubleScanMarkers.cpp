#include "OrvanCAD/jawregistration/DoubleScanMarkers.h"

#include "OrvanCAD/jawregistration/ConnectedComponents.h"
#include "OrvanView/ImageMesh/VoxelImages.h"

#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>

std::vector<std::array<double, 3>> FindDoubleScanMarkers(const std::shared_ptr<Images3D_S> &volume,
                                                         const DoubleScanMarkerOptions &options)
{
    std::vector<std::array<double, 3>> markers;
    if (!volume || volume->dimX <= 0 || volume->dimY <= 0 || volume->dimZ <= 0)
        return markers;
    VoxelPosition brightest;
    short maximum = -32768;
    volume->FindMaximum(brightest, maximum);
    if (maximum <= 0)
        return markers;
    const short threshold = short(std::max(1.0, std::floor(maximum * options.thresholdFraction)));
    const double voxel = double(volume->spacing[0]) * volume->spacing[1] * volume->spacing[2];
    if (!(voxel > 0))
        return markers;
    const double pi = std::acos(-1.0);
    const double smallest = 4.0 / 3.0 * pi * std::pow(options.minimumRadius, 3) / voxel;
    const double largest = 4.0 / 3.0 * pi * std::pow(options.maximumRadius, 3) / voxel;
    for (const VoxelRegion &region : ConnectedComponents(ThresholdVolume(volume, threshold))) {
        const double size = double(region.size());
        if (size < smallest || size > largest)
            continue;
        double sum[3] = {0, 0, 0};
        for (const Point3D<int> &p : region) {
            sum[0] += p.x;
            sum[1] += p.y;
            sum[2] += p.z;
        }
        markers.push_back({volume->origin[0] + sum[0] / size * volume->spacing[0],
                           volume->origin[1] + sum[1] / size * volume->spacing[1],
                           volume->origin[2] + sum[2] / size * volume->spacing[2]});
    }
    return markers;
}

int DetectDoubleScanMarkers(const std::shared_ptr<Images3D_S> &volume, const QString &markerFile)
{
    const auto markers = FindDoubleScanMarkers(volume);
    QSaveFile file(markerFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return -1;
    QTextStream out(&file);
    out << markers.size() << '\n';
    for (const auto &m : markers)
        out << QString::number(m[0], 'f', 4) << ' ' << QString::number(m[1], 'f', 4) << ' '
            << QString::number(m[2], 'f', 4) << '\n';
    out.flush();
    return file.commit() ? int(markers.size()) : -1;
}
