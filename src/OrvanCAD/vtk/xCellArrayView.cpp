#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkTypeInt64Array.h>

#include <cstring>

namespace {
namespace cell_array_view_detail {

bool Make64Bit(vtkCellArray *cells)
{
    if (!cells)
        return false;
    if (!cells->IsStorage64Bit())
        cells->ConvertTo64BitStorage();
    return cells->IsStorage64Bit();
}

} // namespace cell_array_view_detail
} // namespace

xCellArrayView::xCellArrayView(vtkCellArray *cells)
{
    if (!cell_array_view_detail::Make64Bit(cells))
        return;
    Offsets = cells->GetOffsetsArray64()->GetPointer(0);
    Connectivity = cells->GetConnectivityArray64()->GetPointer(0);
    NumberOfCells = cells->GetNumberOfCells();
}

bool xTriangleCells::IsTriangleArray(vtkCellArray *cells)
{
    if (!cell_array_view_detail::Make64Bit(cells))
        return false;
    const vtkIdType n = cells->GetNumberOfCells();
    if (cells->GetNumberOfConnectivityIds() != 3 * n)
        return false;
    const vtkIdType *offsets = cells->GetOffsetsArray64()->GetPointer(0);
    for (vtkIdType c = 0; c <= n; ++c)
        if (offsets[c] != 3 * c)
            return false;
    return true;
}

xTriangleCells::xTriangleCells(vtkCellArray *cells)
{
    if (!IsTriangleArray(cells))
        return;
    NumberOfTriangles = cells->GetNumberOfCells();
    Ids = cells->GetConnectivityArray64()->GetPointer(0);
    Valid = true;
}

xTriangleCells xTriangleCells::Trusted(vtkCellArray *cells)
{
    xTriangleCells result;
    if (!cell_array_view_detail::Make64Bit(cells) || cells->GetNumberOfConnectivityIds() != 3 * cells->GetNumberOfCells())
        return result;
    result.NumberOfTriangles = cells->GetNumberOfCells();
    result.Ids = cells->GetConnectivityArray64()->GetPointer(0);
    result.Valid = true;
    return result;
}

vtkSmartPointer<vtkCellArray> xNewTriangleCellArray(vtkIdType numberOfTriangles)
{
    auto offsets = vtkSmartPointer<vtkTypeInt64Array>::New();
    offsets->SetNumberOfValues(numberOfTriangles + 1);
    vtkTypeInt64 *o = offsets->GetPointer(0);
    for (vtkIdType c = 0; c <= numberOfTriangles; ++c)
        o[c] = 3 * c;
    auto connectivity = vtkSmartPointer<vtkTypeInt64Array>::New();
    connectivity->SetNumberOfValues(3 * numberOfTriangles);
    auto cells = vtkSmartPointer<vtkCellArray>::New();
    cells->SetData(offsets, connectivity);
    return cells;
}

vtkSmartPointer<vtkCellArray> xNewCellArray(std::vector<vtkIdType> offsets, std::vector<vtkIdType> connectivity)
{
    auto o = vtkSmartPointer<vtkTypeInt64Array>::New();
    o->SetNumberOfValues(static_cast<vtkIdType>(offsets.size()));
    if (!offsets.empty())
        std::memcpy(o->GetPointer(0), offsets.data(), offsets.size() * sizeof(vtkIdType));
    if (offsets.empty())
        o->InsertNextValue(0);
    auto c = vtkSmartPointer<vtkTypeInt64Array>::New();
    c->SetNumberOfValues(static_cast<vtkIdType>(connectivity.size()));
    if (!connectivity.empty())
        std::memcpy(c->GetPointer(0), connectivity.data(), connectivity.size() * sizeof(vtkIdType));
    auto cells = vtkSmartPointer<vtkCellArray>::New();
    cells->SetData(o, c);
    return cells;
}

vtkSmartPointer<vtkCellArray> xNewCellArrayFromLegacy(const vtkIdType *legacy, vtkIdType numberOfCells)
{
    std::vector<vtkIdType> offsets{0};
    std::vector<vtkIdType> connectivity;
    offsets.reserve(numberOfCells + 1);
    const vtkIdType *p = legacy;
    for (vtkIdType c = 0; c < numberOfCells; ++c) {
        const vtkIdType n = *p++;
        connectivity.insert(connectivity.end(), p, p + n);
        p += n;
        offsets.push_back(static_cast<vtkIdType>(connectivity.size()));
    }
    return xNewCellArray(std::move(offsets), std::move(connectivity));
}
