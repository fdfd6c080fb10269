// One fuzz input for the mesh file readers: the first byte chooses the reader (STL, OFF,
// the X3D container, data array and image blobs, OBJ, PLY), the rest is the file. Shared by
// the libFuzzer target and the unit test that replays the seeds and kept findings.
#pragma once

#include "OrvanCAD/core/xDataBlobs.h"
#include "OrvanCAD/meshio/xFileUtils.h"
#include "OrvanCAD/meshio/xOBJReader.h"
#include "OrvanCAD/meshio/xOFFReader.h"
#include "OrvanCAD/meshio/xPLYReader.h"
#include "OrvanCAD/meshio/xX3DContainer.h"

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkPolyData.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace praxolite::fuzz {

// Whether every cell of the mesh names one of its points.
inline bool CellsNameTheirPoints(vtkPolyData *mesh)
{
    if (!mesh || !mesh->GetPolys())
        return true;
    const vtkIdType points = mesh->GetNumberOfPoints();
    vtkIdType count = 0;
    const vtkIdType *ids = nullptr;
    for (vtkIdType c = 0; c < mesh->GetPolys()->GetNumberOfCells(); ++c) {
        mesh->GetPolys()->GetCellAtId(c, count, ids);
        for (vtkIdType k = 0; k < count; ++k)
            if (ids[k] < 0 || ids[k] >= points)
                return false;
    }
    return true;
}

// Reads one input; false when a mesh came out with cells outside its points.
inline bool ReadMeshReadersInput(const uint8_t *data, std::size_t size)
{
    if (size < 1)
        return true;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, static_cast<int>(size - 1));
    switch (data[0] % 7) {
    case 0: {
        auto mesh = vtkSmartPointer<vtkPolyData>::New();
        xFileUtils::LoadSTLFromStreamData(bytes, mesh);
        return CellsNameTheirPoints(mesh);
    }
    case 1:
        return CellsNameTheirPoints(ParseOFFData(bytes).Mesh);
    case 2:
        try {
            DecryptX3DContainer(ParseX3DContainer(bytes), QByteArray(32, 'k'));
        } catch (const std::runtime_error &) {
        }
        return true;
    case 3: {
        auto array = vtkSmartPointer<vtkFloatArray>::New();
        BytesToDataArray(bytes.constData(), bytes.size(), array);
        return true;
    }
    case 4: {
        auto image = vtkSmartPointer<vtkImageData>::New();
        BytesToImage(bytes.constData(), bytes.size(), image);
        return true;
    }
    case 5: {
        auto mesh = vtkSmartPointer<vtkPolyData>::New();
        std::string error;
        return !xOBJReader::ParseBuffer(bytes, mesh, error) || CellsNameTheirPoints(mesh);
    }
    default: {
        auto mesh = vtkSmartPointer<vtkPolyData>::New();
        auto comments = vtkSmartPointer<vtkStringArray>::New();
        std::string error;
        return !xPLYReader::ParseBuffer(bytes, mesh, comments, error) || CellsNameTheirPoints(mesh);
    }
    }
}

} // namespace praxolite::fuzz
