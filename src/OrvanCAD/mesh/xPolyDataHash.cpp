// 64-bit FNV-1a fingerprint of a mesh's counts, bounds and mean edge length.
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <QByteArray>
#include <QString>

int64_t xPolyData::ComputeMeshHash(vtkPolyData *mesh)
{
    if (!mesh)
        return 0;
    QString text = QString::number(mesh->GetNumberOfPoints()) + QString::number(mesh->GetNumberOfPolys());
    double b[6];
    mesh->GetBounds(b);
    if (mesh->GetNumberOfPoints() == 0) {
        const double empty[6] = {1, -1, 1, -1, 1, -1};
        std::copy(empty, empty + 6, b);
    }
    for (int k = 0; k < 3; ++k)
        text += QString::number((b[2 * k] + b[2 * k + 1]) / 2.0, 'f', 9);
    for (double v : b)
        text += QString::number(v, 'f', 9);
    // AverageEdgeLength sums in fixed blocks, so the text is the same for every run and thread count
    text += QString::number(static_cast<double>(AverageEdgeLength(mesh, false)), 'f', 9);
    const QByteArray bytes = text.toUtf8();
    uint64_t hash = 0xcbf29ce484222325ull;
    for (char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return static_cast<int64_t>(hash);
}

int64_t GetMeshHash(vtkPolyData *mesh)
{
    return xPolyData::ComputeMeshHash(mesh);
}
