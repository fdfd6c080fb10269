#include "OrvanCAD/volumelabel/xVolumeLabel.h"

#include "OrvanCAD/carve/MeshBoolean.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/image/xColorTransferFunction.h"
#include "OrvanCAD/overlays/x2DRepresentation.h"
#include "OrvanCAD/params/xImpressionShape.h"
#include "OrvanCAD/volume/xVolumeLibrary.h"

#include <QCoreApplication>

#include <vtkColorTransferFunction.h>
#include <vtkFlyingEdges3D.h>
#include <vtkActor2D.h>
#include <vtkExecutive.h>
#include <vtkImageData.h>
#include <vtkImageSlice.h>
#include <vtkPointData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyData.h>
#include <vtkUnsignedCharArray.h>

#include <algorithm>
#include <cmath>

namespace {
const bool kVolumeLabelFactory = xDocument::RegisterVisualObjectFactory(
    QStringLiteral("VolumeLabel"), [] { return std::make_shared<xVolumeLabel>(); });
} // namespace

xVolumeLabel::xVolumeLabel(const QString &name, int objectType, int id, int renderBits)
    : xVisualObject(name, objectType, id, false, renderBits)
{
    InitPipeline();
}

xVolumeLabel::xVolumeLabel(const xVolumeLabel &source, int id) : xVisualObject(source, id, false)
{
    m_showThickness = source.m_showThickness;
    m_maxRange = source.m_maxRange;
    m_thicknessReference = source.m_thicknessReference;
    m_fillType = source.m_fillType;
    m_flipIntensities = source.m_flipIntensities;
    m_enableVolumeMask = source.m_enableVolumeMask;
    m_obtainedByThreshold = source.m_obtainedByThreshold;
    InitPipeline();
    if (source.m_volume->GetNumberOfPoints() > 0)
        xVolumeLibrary::CopyImage(source.m_volume, m_volume, false);
    if (source.m_mask->GetNumberOfPoints() > 0)
        xVolumeLibrary::CopyImage(source.m_mask, m_mask, false);
    UpdateWorkImage();
}

xVolumeLabel::xVolumeLabel()
{
    InitPipeline();
}

xVolumeLabel::~xVolumeLabel()
{
    DeleteRepresentations();
}

std::shared_ptr<xVisualObject> xVolumeLabel::Duplicate(int id) const
{
    return std::make_shared<xVolumeLabel>(*this, id);
}

void xVolumeLabel::InitPipeline()
{
    m_volume = vtkSmartPointer<vtkImageData>::New();
    m_mask = vtkSmartPointer<vtkImageData>::New();
    m_work = vtkSmartPointer<vtkImageData>::New();
    m_thicknessColors = vtkSmartPointer<vtkColorTransferFunction>::New();
    m_isoSurface = vtkSmartPointer<vtkFlyingEdges3D>::New();
    m_isoSurface->SetNumberOfContours(1);
    m_isoSurface->SetValue(0, 0.0);
    m_isoSurface->ComputeNormalsOn();
    m_isoSurface->ComputeGradientsOff();
    m_isoSurface->ComputeScalarsOff();
    m_isoSurface->SetInputData(m_volume);
    if (vtkPolyData *mesh = GetMesh())
        m_isoSurface->GetExecutive()->SetOutputData(0, mesh);
    m_capValue = -1.0;
}

double xVolumeLabel::GetMaxSpacing() const
{
    const double *spacing = m_volume->GetSpacing();
    return std::max({spacing[0], spacing[1], spacing[2]});
}

void xVolumeLabel::SetFillType(int type)
{
    if (type == m_fillType)
        return;
    m_fillType = type;
    DeleteRepresentations();
}

void xVolumeLabel::UpdateWorkImage()
{
    const vtkIdType n = m_volume->GetNumberOfPoints();
    if (n == 0 || !m_volume->GetPointData()->GetScalars()) {
        m_work = vtkSmartPointer<vtkImageData>::New();
        return;
    }
    // A work image of another scalar type would be read with the volume's type by the
    // kernels: reallocate for a type change as well as for a count change.
    vtkDataArray *workScalars = m_work->GetPointData()->GetScalars();
    if (m_work->GetNumberOfPoints() != n || !workScalars || m_work->GetScalarType() != m_volume->GetScalarType() ||
        workScalars->GetNumberOfComponents() != m_volume->GetNumberOfScalarComponents())
        xVolumeLibrary::AllocateLike(m_volume, m_work);
}

void xVolumeLabel::SyncWorkImage()
{
    UpdateWorkImage();
    xVolumeLibrary::CopyVoxels(m_volume, m_work, false);
}

void xVolumeLabel::ResetMaskData()
{
    m_mask = vtkSmartPointer<vtkImageData>::New();
    if (m_volume->GetPointData()->GetScalars())
        xVolumeLibrary::AllocateLike(m_volume, m_mask);
}

void xVolumeLabel::UpdateVolume(bool refresh2D)
{
    m_volume->Modified();
    m_isoSurface->Modified();
    // The filter rebuilds its output from scratch: the region marks are carried over to a
    // surface of the same point count.
    vtkSmartPointer<vtkDataArray> marks;
    if (vtkPolyData *mesh = GetMesh())
        marks = mesh->GetPointData()->GetArray("OffsetRegions");
    if (m_volume->GetNumberOfPoints() > 0 && m_volume->GetPointData()->GetScalars())
        m_isoSurface->Update();
    else if (vtkPolyData *mesh = GetMesh())
        mesh->Initialize();
    if (vtkPolyData *mesh = GetMesh())
        if (marks && marks->GetNumberOfTuples() == mesh->GetNumberOfPoints() &&
            !mesh->GetPointData()->GetArray("OffsetRegions"))
            mesh->GetPointData()->AddArray(marks);
    EnsureOffsetRegions();
    if (refresh2D)
        RefreshRepresentations(true);
}

void xVolumeLabel::SetSurfaceMesh(vtkSmartPointer<vtkPolyData> &holder)
{
    vtkSmartPointer<vtkPolyData> previous = GetMesh();
    vtkSmartPointer<vtkUnsignedCharArray> marks;
    if (previous)
        marks = vtkUnsignedCharArray::SafeDownCast(previous->GetPointData()->GetArray("OffsetRegions"));
    SwapMesh(holder);
    if (vtkPolyData *mesh = GetMesh()) {
        m_isoSurface->GetExecutive()->SetOutputData(0, mesh);
        // A new surface comes without a thickness map.
        if (vtkPolyDataMapper *mapper = GetMapper())
            mapper->ScalarVisibilityOff();
        if (marks && !mesh->GetPointData()->GetArray("OffsetRegions"))
            mesh->GetPointData()->AddArray(marks);
    }
    EnsureOffsetRegions();
}

void xVolumeLabel::EnsureOffsetRegions()
{
    vtkPolyData *mesh = GetMesh();
    if (!mesh)
        return;
    const vtkIdType n = mesh->GetNumberOfPoints();
    auto *marks = vtkUnsignedCharArray::SafeDownCast(mesh->GetPointData()->GetArray("OffsetRegions"));
    if (marks && marks->GetNumberOfComponents() == 1 && marks->GetNumberOfTuples() == n)
        return;
    // The filter's output is rebuilt from scratch: the marks survive only in a copy of the
    // same length, otherwise the new surface starts unmarked.
    auto fresh = vtkSmartPointer<vtkUnsignedCharArray>::New();
    fresh->SetName("OffsetRegions");
    fresh->SetNumberOfComponents(1);
    fresh->SetNumberOfTuples(n);
    if (n > 0)
        fresh->FillValue(0);
    mesh->GetPointData()->RemoveArray("OffsetRegions");
    mesh->GetPointData()->AddArray(fresh);
}

void xVolumeLabel::GetImpressionMatrices(std::vector<double> &out) const
{
    out.clear();
    if (m_shapes.empty())
        return;
    out.reserve(1 + 16 * m_shapes.size());
    out.push_back(static_cast<double>(m_shapes.size()));
    for (const auto &shape : m_shapes) {
        double elements[16];
        shape->GetMatrixElements(elements);
        out.insert(out.end(), elements, elements + 16);
    }
}

bool xVolumeLabel::SetImpressionMatrices(const std::vector<double> &in)
{
    if (in.empty())
        return true;
    const double count = in[0];
    // The count comes from outside: a negative, fractional or non-finite count, or one
    // that the vector does not hold the matrices for, is refused before anything changes.
    if (!std::isfinite(count) || count < 0 || count != std::floor(count) ||
        count > static_cast<double>((in.size() - 1) / 16))
        return false;
    const std::size_t n = static_cast<std::size_t>(count);
    m_shapes.clear();
    for (std::size_t i = 0; i < n; ++i) {
        auto shape = std::make_shared<xImpressionShape>();
        shape->SetMatrixElements(&in[1 + 16 * i]);
        shape->PostRead(nullptr);
        m_shapes.push_back(std::move(shape));
    }
    return true;
}

void xVolumeLabel::SubtractImpressionShapes(vtkPolyData *mesh, bool meshInLabelFrame, bool flag)
{
    if (!mesh)
        return;
    const QString text = QCoreApplication::translate("xVolumeLabel", "Window");
    for (const auto &shape : m_shapes) {
        if (meshInLabelFrame)
            TransformMesh(shape->GetMesh(), GetInverseTransform(), false);
        MeshBoolean(mesh, shape->GetMesh(), mesh, nullptr, 2, flag, text);
        if (meshInLabelFrame)
            TransformMesh(shape->GetMesh(), GetTransform(), false);
    }
}
