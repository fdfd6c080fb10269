// Fuzzes the mesh file readers with arbitrary bytes: the first byte chooses the reader
// (STL, OFF, the X3D container, data array and image blobs, OBJ), the rest is the file. No
// crash, no hang, no unbounded allocation; a mesh that comes out names only its points.
#include "OrvanCAD/core/xDataBlobs.h"
#include "OrvanCAD/meshio/xFileUtils.h"
#include "OrvanCAD/meshio/xOBJReader.h"
#include "OrvanCAD/meshio/xOFFReader.h"
#include "OrvanCAD/meshio/xX3DContainer.h"

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkPolyData.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

void CheckCells(vtkPolyData *mesh)
{
    if (!mesh || !mesh->GetPolys())
        return;
    const vtkIdType points = mesh->GetNumberOfPoints();
    vtkIdType count = 0;
    const vtkIdType *ids = nullptr;
    for (vtkIdType c = 0; c < mesh->GetPolys()->GetNumberOfCells(); ++c) {
        mesh->GetPolys()->GetCellAtId(c, count, ids);
        for (vtkIdType k = 0; k < count; ++k)
            if (ids[k] < 0 || ids[k] >= points)
                __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, static_cast<int>(size - 1));
    switch (data[0] % 6) {
    case 0: {
        auto mesh = vtkSmartPointer<vtkPolyData>::New();
        xFileUtils::LoadSTLFromStreamData(bytes, mesh);
        CheckCells(mesh);
        break;
    }
    case 1:
        CheckCells(ParseOFFData(bytes).Mesh);
        break;
    case 2:
        try {
            DecryptX3DContainer(ParseX3DContainer(bytes), QByteArray(32, 'k'));
        } catch (const std::runtime_error &) {
        }
        break;
    case 3: {
        auto array = vtkSmartPointer<vtkFloatArray>::New();
        BytesToDataArray(bytes.constData(), bytes.size(), array);
        break;
    }
    case 4: {
        auto image = vtkSmartPointer<vtkImageData>::New();
        BytesToImage(bytes.constData(), bytes.size(), image);
        break;
    }
    default: {
        auto mesh = vtkSmartPointer<vtkPolyData>::New();
        std::string error;
        if (xOBJReader::ParseBuffer(bytes, mesh, error))
            CheckCells(mesh);
        break;
    }
    }
    return 0;
}
