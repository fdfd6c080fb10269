#include "poisson/system/InputPoints.h"

#include "poisson/base/PoissonError.h"

#include <vtkDataArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <string>

namespace poisson {

namespace {

// Copies three components per tuple of a float or double array into the records.
void CopyTriples(vtkDataArray *array, int64_t count, std::vector<OrientedPoint3D> &records, bool normals,
                 const char *what)
{
    if (!array)
        throw xPoissonError(std::string("input without ") + what);
    if (array->GetNumberOfComponents() != 3)
        throw xPoissonError(std::string(what) + " must have three components");
    if (array->GetNumberOfTuples() < count)
        throw xPoissonError(std::string("fewer ") + what + " than points");
    const int type = array->GetDataType();
    if (type != VTK_FLOAT && type != VTK_DOUBLE)
        throw xPoissonError(std::string(what) + " stored neither as floats nor as doubles");
    for (int64_t i = 0; i < count; ++i) {
        float *target = normals ? records[i].n : records[i].p;
        if (type == VTK_FLOAT) {
            const float *source = static_cast<const float *>(array->GetVoidPointer(0)) + 3 * i;
            target[0] = source[0], target[1] = source[1], target[2] = source[2];
        } else {
            const double *source = static_cast<const double *>(array->GetVoidPointer(0)) + 3 * i;
            target[0] = static_cast<float>(source[0]);
            target[1] = static_cast<float>(source[1]);
            target[2] = static_cast<float>(source[2]);
        }
    }
}

} // namespace

std::vector<OrientedPoint3D> ReadOrientedPoints(vtkPolyData *input)
{
    if (!input || !input->GetPoints() || input->GetNumberOfPoints() == 0)
        throw xPoissonError("input without points");
    const int64_t count = input->GetNumberOfPoints();
    if (count >= (int64_t(1) << 31))
        throw xPoissonError("input of 2^31 points or more");
    std::vector<OrientedPoint3D> records(static_cast<size_t>(count));
    CopyTriples(input->GetPoints()->GetData(), count, records, false, "points");
    CopyTriples(input->GetPointData()->GetNormals(), count, records, true, "point normals");
    return records;
}

} // namespace poisson
