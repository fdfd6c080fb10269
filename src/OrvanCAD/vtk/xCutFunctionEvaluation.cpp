#include "OrvanCAD/vtk/xCutFunctionEvaluation.h"

#include <vtkAOSDataArrayTemplate.h>
#include <vtkAbstractArray.h>
#include <vtkDataArray.h>
#include <vtkImplicitFunction.h>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace {
namespace cut_evaluation_detail {

template <class T> bool EvaluateAs(vtkDataArray *points, vtkImplicitFunction *function, vtkDataArray *scalars)
{
    auto *typed = vtkAOSDataArrayTemplate<T>::FastDownCast(points);
    if (!typed)
        return false;
    const int components = typed->GetNumberOfComponents();
    if (components < 3)
        return false;
    const vtkIdType n = typed->GetNumberOfTuples();
    const T *values = typed->GetPointer(0);
    for (vtkIdType i = 0; i < n; ++i) {
        const T *p = values + i * components;
        double x[3] = {static_cast<double>(p[0]), static_cast<double>(p[1]), static_cast<double>(p[2])};
        scalars->SetComponent(i, 0, function->FunctionValue(x));
    }
    return true;
}

} // namespace cut_evaluation_detail
} // namespace

bool EvaluateCutFunctionAtPoints(vtkDataArray *points, vtkImplicitFunction *function, vtkDataArray *scalars)
{
    using namespace cut_evaluation_detail;
    if (!points || !function || !scalars || points->GetArrayType() != vtkAbstractArray::AoSDataArrayTemplate)
        return false;
    if (scalars->GetNumberOfTuples() < points->GetNumberOfTuples())
        return false; // one slot per point is the caller's promise; never write past the end
    switch (points->GetDataType()) {
    case VTK_DOUBLE:
        return EvaluateAs<double>(points, function, scalars);
    case VTK_FLOAT:
        return EvaluateAs<float>(points, function, scalars);
    case VTK_INT:
        return EvaluateAs<int>(points, function, scalars);
    case VTK_LONG:
        return EvaluateAs<long>(points, function, scalars);
    case VTK_ID_TYPE:
        return EvaluateAs<vtkIdType>(points, function, scalars);
    case VTK_LONG_LONG:
        return EvaluateAs<long long>(points, function, scalars);
    case VTK_SHORT:
        return EvaluateAs<short>(points, function, scalars);
    case VTK_SIGNED_CHAR:
        return EvaluateAs<signed char>(points, function, scalars);
    case VTK_UNSIGNED_CHAR:
        return EvaluateAs<unsigned char>(points, function, scalars);
    case VTK_UNSIGNED_INT:
        return EvaluateAs<unsigned int>(points, function, scalars);
    case VTK_UNSIGNED_LONG:
        return EvaluateAs<unsigned long>(points, function, scalars);
    case VTK_UNSIGNED_LONG_LONG:
        return EvaluateAs<unsigned long long>(points, function, scalars);
    case VTK_UNSIGNED_SHORT:
        return EvaluateAs<unsigned short>(points, function, scalars);
    default:
        return false;
    }
}

void EvaluateCutFunctionParallel(const float *points, double *scalars, vtkIdType n, vtkImplicitFunction *function)
{
    if (!points || !scalars || !function || n <= 0)
        return;
    tbb::parallel_for(tbb::blocked_range<vtkIdType>(0, n), [=](const tbb::blocked_range<vtkIdType> &range) {
        for (vtkIdType i = range.begin(); i != range.end(); ++i) {
            double x[3] = {points[3 * i], points[3 * i + 1], points[3 * i + 2]};
            scalars[i] = function->EvaluateFunction(x);
        }
    });
}
