// The masked box mean: one instance per combination of output, input and mask type
// (six types each), kept in a file of its own because of its 216 instances.
#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "OrvanCAD/volume/xVoxelDispatch.h"

#include <vtkNew.h>

namespace xVolumeLibrary {
namespace {

template <class TO, class TI, class TM>
void MaskedBoxMean(TO *out, const TI *in, const TM *mask, const int dims[3], vtkIdType r)
{
    const vtkIdType nx = dims[0], ny = dims[1], nz = dims[2], slice = nx * ny;
    ParallelFor(nx * ny * nz, [&](vtkIdType b, vtkIdType e) {
        ForRowSegments(b, e, nx, ny, [&](vtkIdType i0, vtkIdType x0, vtkIdType y, vtkIdType z, vtkIdType count) {
            const vtkIdType ylo = std::max<vtkIdType>(y - r, 0), yhi = std::min(y + r, ny - 1);
            const vtkIdType zlo = std::max<vtkIdType>(z - r, 0), zhi = std::min(z + r, nz - 1);
            for (vtkIdType x = x0; x < x0 + count; ++x) {
                const vtkIdType i = i0 + (x - x0);
                if (!(mask[i] != TM(0))) // a NaN mask value selects
                    continue;
                const vtkIdType xlo = std::max<vtkIdType>(x - r, 0), xhi = std::min(x + r, nx - 1);
                // One accumulator, x fastest: a box always sums to the same bits.
                double sum = 0.0;
                for (vtkIdType zz = zlo; zz <= zhi; ++zz)
                    for (vtkIdType yy = ylo; yy <= yhi; ++yy) {
                        const TI *row = in + zz * slice + yy * nx;
                        for (vtkIdType xx = xlo; xx <= xhi; ++xx)
                            sum += static_cast<double>(row[xx]);
                    }
                const vtkIdType boxCount = (xhi - xlo + 1) * (yhi - ylo + 1) * (zhi - zlo + 1);
                out[i] = ConvertToVoxel<TO>(sum / static_cast<double>(boxCount));
            }
        });
    });
}

bool SameDimensions(vtkImageData *a, vtkImageData *b)
{
    int da[3], db[3];
    a->GetDimensions(da);
    b->GetDimensions(db);
    return da[0] == db[0] && da[1] == db[1] && da[2] == db[2];
}

} // namespace

void MeanFilterMasked(vtkImageData *output, vtkImageData *input, vtkImageData *mask, int radius)
{
    if (!output || !input || !mask || radius < 0 || output->GetNumberOfPoints() < 1)
        return;
    if (!IsWholeSingleComponent(output) || !IsWholeSingleComponent(input) || !IsWholeSingleComponent(mask) ||
        !SameDimensions(output, input) || !SameDimensions(output, mask))
        return;
    // The boxes read neighbours that other chunks write: an input sharing the output's
    // values is read from a copy.
    vtkNew<vtkImageData> inputCopy;
    if (input->GetPointData()->GetScalars()->GetVoidPointer(0) ==
        output->GetPointData()->GetScalars()->GetVoidPointer(0)) {
        inputCopy->DeepCopy(input);
        input = inputCopy;
    }
    int dims[3];
    output->GetDimensions(dims);
    DispatchSixTypes(output, [&](auto *po) {
        DispatchSixTypes(input, [&](auto *pi) {
            DispatchSixTypes(mask, [&](auto *pm) { MaskedBoxMean(po, pi, pm, dims, radius); });
        });
    });
}

} // namespace xVolumeLibrary
