#include "OrvanCAD/overlays/x2DRepresentation.h"

#include "OrvanCAD/core/x2DViewWidget.h"
#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDentalCurveReslice.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/filters/xContourTriangulator.h"
#include "OrvanCAD/image/xColorTransferFunction.h"
#include "OrvanCAD/image/xImageResliceMapper.h"
#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/reslice/xDentalCurveFunction.h"
#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "OrvanCAD/vtk/OrvanPlaneCutter.h"
#include "OrvanCAD/vtk/OrvanStaticPointLocator2D.h"
#include "OrvanCAD/vtk/vtkCutter2.h"
#include "OrvanCAD/vtk/xCallbackCommand.h"
#include "OrvanCAD/vtk/xPlane.h"

#include <vtkActor2D.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkCompositeDataGeometryFilter.h>
#include <vtkContourFilter.h>
#include <vtkDataArray.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkImageProperty.h>
#include <vtkImageReslice.h>
#include <vtkImageSlice.h>
#include <vtkImageSliceMapper.h>
#include <vtkImageStencil.h>
#include <vtkLinearTransform.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkPlane.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty2D.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSMPTools.h>
#include <vtkStripper.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>

namespace {
namespace representation_detail {

constexpr double kEpsilon = 2.220446049250313e-16;

int RoundHalfAway(double value)
{
    return static_cast<int>(value >= 0.0 ? value + 0.5 : value - 0.5);
}

xDentalCurveReslice *Reslice()
{
    return xDocument::GetResliceRef()->get();
}

// Fills the (D0, 1, D2) panoramic label image at depth index j from the label: each voxel
// becomes a CAD point on the panoramic surface, goes into label coordinates through
// toLabel and is sampled trilinearly (outside: the label's smallest value); the border
// rows and columns get -1.
template <class T>
void ResampleRows(xDentalCurveReslice *reslice, int depth, const double toLabel[16], vtkImageData *label,
                  vtkImageData *panoramic, double outside)
{
    const int *out = panoramic->GetDimensions();
    const int nx = out[0], nz = out[2];
    const T *values = static_cast<const T *>(label->GetScalarPointer());
    T *target = static_cast<T *>(panoramic->GetScalarPointer());
    const double *origin = label->GetOrigin();
    const double *spacing = label->GetSpacing();
    const int *dims = label->GetDimensions();
    vtkSMPTools::For(0, nz, [&](int z0, int z1) {
        for (int z = z0; z < z1; ++z)
            for (int x = 0; x < nx; ++x) {
                T &voxel = target[vtkIdType(z) * nx + x];
                if (x == 0 || z == 0 || x == nx - 1 || z == nz - 1) {
                    voxel = static_cast<T>(-1);
                    continue;
                }
                const int index[3] = {x, depth, z};
                double world[3], local[3];
                reslice->IndexToWorld(index, world);
                for (int r = 0; r < 3; ++r)
                    local[r] = toLabel[4 * r] * world[0] + toLabel[4 * r + 1] * world[1] + toLabel[4 * r + 2] * world[2] +
                               toLabel[4 * r + 3] - origin[r];
                voxel = xVolumeLibrary::InterpolateTrilinear<T>(local, values, spacing, dims, outside);
            }
    });
}

} // namespace representation_detail
} // namespace

namespace orvan {

x2DRepresentation::x2DRepresentation(x2DViewWidget *view, vtkPolyData *mesh, vtkTransform *transform,
                                     vtkLinearTransform *inverse)
    : m_view(view), m_transform(transform), m_inverse(inverse), m_mesh(mesh)
{
    m_meshCopy = vtkSmartPointer<vtkPolyData>::New();
    if (mesh)
        m_meshCopy->ShallowCopy(mesh);
    if (InCurveView()) {
        m_curveFunction = vtkSmartPointer<xDentalCurveFunction>::New();
        m_curveFunction->SetCurve(xDocument::GetVolumeRef()->get(), inverse);
        m_curveCutter = vtkSmartPointer<vtkCutter2>::New();
        m_curveCutter->SetCutFunction(m_curveFunction);
        m_curveCutter->SetInputData(m_meshCopy);
        m_pipelineLast = m_curveCutter;
    } else {
        m_planeCutter = vtkSmartPointer<orvan::vtkPlaneCutter>::New();
        m_planeCutter->BuildHierarchyOff();
        m_planeCutter->SetInputData(m_meshCopy);
        m_geometry = vtkSmartPointer<vtkCompositeDataGeometryFilter>::New();
        m_geometry->SetInputConnection(m_planeCutter->GetOutputPort());
        m_pipelineLast = m_geometry;
    }
    CommonSetUp();
}

x2DRepresentation::x2DRepresentation(x2DViewWidget *view, vtkImageData *label, vtkTransform *transform,
                                     vtkLinearTransform *inverse, int displayKind)
    : m_view(view), m_transform(transform), m_inverse(inverse), m_displayKind(displayKind), m_label(label)
{
    m_labelCopy = vtkSmartPointer<vtkImageData>::New();
    if (label)
        m_labelCopy->ShallowCopy(label);
    m_contour = vtkSmartPointer<vtkContourFilter>::New();
    m_contour->SetNumberOfContours(1);
    m_contour->SetValue(0, 0.0);
    m_stripper = vtkSmartPointer<vtkStripper>::New();
    m_stripper->SetInputConnection(m_contour->GetOutputPort());
    m_pipelineLast = m_stripper;
    const bool curve = InCurveView();
    if (curve) {
        m_panoramicLabel = vtkSmartPointer<vtkImageData>::New();
        m_contour->SetInputData(m_panoramicLabel);
    } else {
        m_reslice = vtkSmartPointer<vtkImageReslice>::New();
        m_reslice->SetInputData(m_labelCopy);
        m_reslice->SetInterpolationModeToLinear();
        m_reslice->SetOutputDimensionality(2);
        m_reslice->AutoCropOutputOn();
        m_reslice->GenerateStencilOutputOn();
        m_stencil = vtkSmartPointer<vtkImageStencil>::New();
        m_stencil->SetInputConnection(m_reslice->GetOutputPort());
        m_stencil->SetStencilConnection(m_reslice->GetStencilOutputPort());
        double range[2] = {0, 0};
        if (label && label->GetPointData()->GetScalars())
            label->GetPointData()->GetScalars()->GetRange(range);
        m_stencil->SetBackgroundValue(range[0]);
        m_contour->SetInputConnection(m_stencil->GetOutputPort());
        m_resliceAxes = vtkSmartPointer<vtkTransform>::New();
    }
    if (displayKind == 1 || displayKind == 3) {
        m_lookupTable = vtkSmartPointer<xColorTransferFunction>::New();
        m_lookupTable->SetBelowRangeColor(0, 0, 0, 0);
        m_lookupTable->SetAboveRangeColor(0, 0, 1, 1);
        m_lookupTable->SetUseBelowRangeColor(true);
        m_lookupTable->SetUseAboveRangeColor(true);
        m_lookupTable->AddRGBAPoint(0.0, 0, 0, 1, 0.5);
        m_slice = vtkSmartPointer<vtkImageSlice>::New();
        m_slice->GetProperty()->SetLookupTable(m_lookupTable);
        m_slice->GetProperty()->UseLookupTableScalarRangeOn();
        if (curve) {
            m_panoramicSliceMapper = vtkSmartPointer<vtkImageSliceMapper>::New();
            m_panoramicSliceMapper->SetInputData(m_panoramicLabel);
            m_panoramicSliceMapper->SetOrientation(1);
            m_slice->SetMapper(m_panoramicSliceMapper);
        } else {
            m_sliceMapper = vtkSmartPointer<xImageResliceMapper>::New();
            m_sliceMapper->SetInputData(m_labelCopy);
            m_sliceMapper->ResampleToScreenPixelsOff();
            m_sliceMapper->AutoAdjustImageQualityOn();
            m_sliceMapper->SeparateWindowLevelOperationOff();
            m_slice->SetMapper(m_sliceMapper);
            if (transform)
                m_slice->SetUserTransform(transform);
        }
    }
    if (displayKind == 2 || displayKind == 4) {
        m_triangulator = vtkSmartPointer<xContourTriangulator>::New();
        m_filled = vtkSmartPointer<xPolyData>::New();
        m_filledMapper = vtkSmartPointer<vtkPolyDataMapper2D>::New();
        m_filledMapper->SetInputData(m_filled);
        m_filledMapper->ScalarVisibilityOff();
        m_filledActor = vtkSmartPointer<vtkActor2D>::New();
        m_filledActor->SetMapper(m_filledMapper);
        m_filledActor->GetProperty()->SetColor(1, 0, 0);
        m_filledActor->GetProperty()->SetOpacity(0.5);
        m_filledActor->PickableOff();
    }
    CommonSetUp();
}

void x2DRepresentation::CommonSetUp()
{
    m_outline = vtkSmartPointer<xPolyData>::New();
    m_outlineMapper = vtkSmartPointer<vtkPolyDataMapper2D>::New();
    m_outlineMapper->SetInputData(m_outline);
    m_outlineMapper->ScalarVisibilityOff();
    m_outlineActor = vtkSmartPointer<vtkActor2D>::New();
    m_outlineActor->SetMapper(m_outlineMapper);
    m_outlineActor->GetProperty()->SetColor(1, 0, 0);
    m_outlineActor->GetProperty()->SetLineWidth(static_cast<float>(2.0 * m_view->devicePixelRatioF()));
    m_outlineActor->PickableOff();

    m_pipelineEnd = vtkSmartPointer<xCallbackCommand>::New();
    m_pipelineEnd->SetFunction([this](vtkObject *, unsigned long) {
        ++m_rebuilds;
        Project();
    });
    m_pipelineLast->AddObserver(vtkCommand::EndEvent, m_pipelineEnd);

    m_view->AddCallback<vtkPlane *>(this, std::function<void(vtkPlane *)>([this](vtkPlane *) { Rebuild(false); }));
    if ((m_inputMode = xInputMode::Get()))
        m_inputMode->xActiveCameraEventSource::Add(this);
}

x2DRepresentation::~x2DRepresentation()
{
    m_view->RemoveCallbacks(this);
    if (m_inputMode && xInputMode::Get() == m_inputMode)
        m_inputMode->xActiveCameraEventSource::Remove(this);
    m_pipelineLast->RemoveObserver(m_pipelineEnd);
    Update(3, 0);
}

bool x2DRepresentation::InCurveView() const
{
    return m_view->GetViewKind() == 4 || m_view->GetViewKind() == 5;
}

bool x2DRepresentation::IsVisible() const
{
    return m_outlineActor->GetVisibility() != 0;
}

bool x2DRepresentation::Update(int kind, int layer)
{
    bool added = false;
    if (kind == 3) {
        m_view->RemoveProp(m_outlineActor);
        if (m_filledActor)
            m_view->RemoveProp(m_filledActor);
        if (m_slice)
            m_view->RemoveProp(m_slice);
        return false;
    }
    if (kind == 0 || kind == 2) {
        const bool overlay = layer == 1;
        if (m_displayKind != 3 && m_displayKind != 4)
            added = m_view->AddActor(m_outlineActor, overlay, 0) || added;
        if (m_filledActor)
            added = m_view->AddActor(m_filledActor, overlay, 0) || added;
        if (m_slice)
            added = m_view->AddActor(m_slice, overlay, 0) || added;
    }
    if (kind == 0 || kind == 1 || (kind == 2 && added))
        Rebuild(true);
    return added;
}

void x2DRepresentation::SetVisible(bool visible)
{
    if ((m_outlineActor->GetVisibility() != 0) == visible)
        return;
    m_outlineActor->SetVisibility(visible);
    if (m_filledActor)
        m_filledActor->SetVisibility(visible);
    if (m_slice)
        m_slice->SetVisibility(visible);
    if (visible) {
        if (m_slice)
            m_view->Render();
        Rebuild(true);
    }
}

void x2DRepresentation::SetColors(const float color[4], double opacity)
{
    m_outlineActor->GetProperty()->SetColor(color[0], color[1], color[2]);
    m_outlineActor->GetProperty()->SetOpacity(opacity);
    double a = 0.25;
    if (m_displayKind == 1 || m_displayKind == 2)
        a = 0.1;
    else if (m_displayKind == 3 || m_displayKind == 4)
        a = 0.4;
    const double o = std::min(a, opacity);
    if (m_lookupTable && m_lookupTable->GetSize() < 2) {
        m_lookupTable->RemoveAllPoints();
        m_lookupTable->AddRGBAPoint(0.0, color[0], color[1], color[2], o);
        m_lookupTable->SetAboveRangeColor(color[0], color[1], color[2], o);
        m_lookupTable->SetBelowRangeColor(color[0], color[1], color[2], 0.0);
    }
    if (m_filledActor) {
        m_filledActor->GetProperty()->SetColor(color[0], color[1], color[2]);
        m_filledActor->GetProperty()->SetOpacity(o);
    }
}

void x2DRepresentation::SetColorTable(const std::vector<double> &values,
                                      const std::vector<std::array<std::uint8_t, 4>> &colors)
{
    if (values.empty() || colors.empty() || !m_lookupTable)
        return;
    m_lookupTable->RemoveAllPoints();
    const std::size_t n = std::min(values.size(), colors.size());
    std::size_t largest = 0, smallest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto &c = colors[i];
        m_lookupTable->AddRGBAPoint(values[i], c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, c[3] / 255.0);
        if (values[i] > values[largest])
            largest = i;
        if (values[i] < values[smallest])
            smallest = i;
    }
    const auto &above = colors[largest], &below = colors[smallest];
    m_lookupTable->SetAboveRangeColor(above[0] / 255.0, above[1] / 255.0, above[2] / 255.0, above[3] / 255.0);
    m_lookupTable->SetBelowRangeColor(below[0] / 255.0, below[1] / 255.0, below[2] / 255.0, below[3] / 255.0);
}

void x2DRepresentation::HandMeshAgain()
{
    m_meshCopy = vtkSmartPointer<vtkPolyData>::New();
    if (m_mesh)
        m_meshCopy->ShallowCopy(m_mesh);
    if (m_planeCutter)
        m_planeCutter->SetInputData(m_meshCopy);
    if (m_curveCutter)
        m_curveCutter->SetInputData(m_meshCopy);
}

void x2DRepresentation::SetUpdateMode(int mode)
{
    m_updateMode = mode;
    if (m_label) {
        Rebuild(true);
        return;
    }
    if (m_planeCutter) {
        m_planeCutter->SetReuseTrees(mode == 1);
        m_planeCutter->SetSkipExecution(mode == 2);
    }
    if (mode == 0 && m_view->isVisible()) {
        if (m_planeCutter)
            m_planeCutter->ClearSphereTrees();
        HandMeshAgain();
        // At the view's current plane: moves made while the cut was suspended count.
        Rebuild(true);
    } else if (mode == 2) {
        if (m_planeCutter)
            m_planeCutter->Modified();
        if (m_curveCutter)
            m_curveCutter->Modified();
    }
}

bool x2DRepresentation::MayRebuild(bool force) const
{
    return force || (m_updateMode != 2 && m_view->isVisible() && IsVisible());
}

bool x2DRepresentation::PlaneUnchanged(vtkPlane *plane)
{
    using representation_detail::kEpsilon;
    double n[3], o[3];
    plane->GetNormal(n);
    plane->GetOrigin(o);
    const bool same = m_normalValid && m_originValid && std::abs(n[0] - m_cachedNormal[0]) <= kEpsilon &&
                      std::abs(n[1] - m_cachedNormal[1]) <= kEpsilon &&
                      std::abs(n[2] - m_cachedNormal[2]) <= kEpsilon &&
                      std::abs(vtkPlane::Evaluate(n, o, m_cachedOrigin)) <= kEpsilon;
    if (same)
        return true;
    std::copy(n, n + 3, m_cachedNormal);
    std::copy(o, o + 3, m_cachedOrigin);
    m_normalValid = m_originValid = true;
    return false;
}

void x2DRepresentation::Rebuild(bool force)
{
    if (!MayRebuild(force))
        return;
    if (m_label)
        RebuildLabel(force);
    else
        RebuildMesh(force);
}

void x2DRepresentation::RebuildMesh(bool force)
{
    if (m_curveCutter) {
        if (!representation_detail::Reslice()) {
            m_outline->Initialize();
            return;
        }
        m_curveFunction->Refresh();
        if (force)
            m_curveCutter->Modified();
        m_curveCutter->Update();
        return;
    }
    vtkPlane *plane = m_view->GetSlicePlane();
    if (!plane)
        return;
    if (PlaneUnchanged(plane) && !force)
        return;
    double normal[3], origin[3];
    m_inverse->TransformNormal(m_cachedNormal, normal);
    m_inverse->TransformPoint(m_cachedOrigin, origin);
    auto cut = vtkSmartPointer<vtkPlane>::New();
    cut->SetNormal(normal);
    cut->SetOrigin(origin);
    m_planeCutter->SetPlane(cut);
    m_geometry->Update();
}

void x2DRepresentation::RebuildLabel(bool force)
{
    if (m_panoramicLabel) {
        xDentalCurveReslice *reslice = representation_detail::Reslice();
        vtkPlane *plane = m_view->GetSlicePlane();
        if (!reslice || !plane || !m_label || reslice->GetSampleCount() < 3) {
            m_outline->Initialize();
            return;
        }
        ResamplePanoramicLabel();
        const double *cursor = reslice->GetCursorPlane(4)->GetOrigin();
        double corner[3] = {0.0, cursor[1], 0.0};
        if (vtkImageData *panoramic = reslice->GetPanoramicImage()) {
            corner[0] = panoramic->GetOrigin()[0];
            corner[2] = panoramic->GetOrigin()[2];
        }
        double projected[3], normal[3];
        plane->GetNormal(normal);
        vtkMath::Normalize(normal);
        vtkPlane::ProjectPoint(corner, plane->GetOrigin(), normal, projected);
        const double half = reslice->GetSpacing()[2] / 2;
        for (int i = 0; i < 3; ++i)
            projected[i] -= half * normal[i];
        const double *current = m_panoramicLabel->GetOrigin();
        bool same = true;
        for (int i = 0; i < 3; ++i)
            same = same && std::abs(current[i] - projected[i]) <= representation_detail::kEpsilon;
        if (same)
            m_panoramicLabel->Modified();
        else
            m_panoramicLabel->SetOrigin(projected);
        m_stripper->Update();
    } else {
        vtkPlane *plane = m_view->GetSlicePlane();
        if (!plane || !m_label)
            return;
        if (PlaneUnchanged(plane) && !force)
            return;
        double normal[3], origin[3];
        m_inverse->TransformNormal(m_cachedNormal, normal);
        m_inverse->TransformPoint(m_cachedOrigin, origin);
        vtkMath::Normalize(normal);
        if (m_sliceMapper) {
            auto slicePlane = vtkSmartPointer<vtkPlane>::New();
            slicePlane->SetNormal(m_cachedNormal);
            slicePlane->SetOrigin(m_cachedOrigin);
            m_sliceMapper->SetSlicePlane(slicePlane);
        }
        const double z[3] = {0, 0, 1};
        auto rotation = vtkSmartPointer<vtkTransform>::New();
        RotateTransformFromTo(z, normal, rotation);
        auto axes = vtkSmartPointer<vtkMatrix4x4>::New();
        axes->DeepCopy(rotation->GetMatrix());
        for (int i = 0; i < 3; ++i)
            axes->SetElement(i, 3, origin[i]);
        m_reslice->SetResliceAxes(axes);
        m_reslice->Update();
        m_resliceAxes->PostMultiply();
        m_resliceAxes->SetMatrix(m_reslice->GetResliceAxes());
        if (m_transform)
            m_resliceAxes->Concatenate(m_transform);
        if (force)
            m_contour->Modified();
        m_stripper->Update();
    }
    if (m_triangulator) {
        m_triangulator->SetInputData(m_stripper->GetOutput());
        m_triangulator->Update();
        m_filled->SetPolys(m_triangulator->GetOutput()->GetPolys());
        m_filled->SetPoints(m_outline->GetPoints());
        m_filled->Modified();
        m_triangulator->SetInputData(nullptr);
    }
}

void x2DRepresentation::ResamplePanoramicLabel()
{
    xDentalCurveReslice *reslice = representation_detail::Reslice();
    const std::array<int, 3> &dims = reslice->GetDimensions();
    const std::array<double, 3> &spacing = reslice->GetSpacing();
    const int type = m_labelCopy->GetScalarType();
    const int *current = m_panoramicLabel->GetDimensions();
    if (current[0] != dims[0] || current[1] != 1 || current[2] != dims[2] ||
        m_panoramicLabel->GetScalarType() != type || !m_panoramicLabel->GetPointData()->GetScalars()) {
        m_panoramicLabel->SetDimensions(dims[0], 1, dims[2]);
        m_panoramicLabel->AllocateScalars(type, 1);
    }
    m_panoramicLabel->SetSpacing(spacing[0], spacing[1], spacing[2]);
    const int depth = representation_detail::RoundHalfAway(reslice->GetCursorPlane(4)->GetOrigin()[1] / spacing[1]);

    // World to label coordinates: the inverse transform's matrix, read once for the loop.
    double toLabel[16];
    vtkMatrix4x4::DeepCopy(toLabel, m_inverse->GetMatrix());
    double range[2] = {0, 0};
    if (vtkDataArray *scalars = m_labelCopy->GetPointData()->GetScalars())
        scalars->GetRange(range);
    using namespace representation_detail;
    vtkImageData *label = m_labelCopy;
    vtkImageData *out = m_panoramicLabel;
    switch (type) {
        vtkTemplateMacro(ResampleRows<VTK_TT>(reslice, depth, toLabel, label, out, range[0]));
    default: // no sampler for the type: nothing inside
        out->GetPointData()->GetScalars()->Fill(-1);
        break;
    }
    out->Modified();
}

vtkPolyData *x2DRepresentation::GetSectionOutput() const
{
    if (m_geometry)
        return m_geometry->GetOutput();
    if (m_curveCutter)
        return m_curveCutter->GetOutput();
    return m_stripper->GetOutput();
}

vtkLinearTransform *x2DRepresentation::GetSectionTransform() const
{
    if (m_panoramicLabel)
        return nullptr;
    if (m_resliceAxes)
        return m_resliceAxes;
    return m_transform;
}

vtkPolyData *x2DRepresentation::GetOutline() const
{
    return m_outline;
}

vtkPolyData *x2DRepresentation::GetFilled() const
{
    return m_filled;
}

void x2DRepresentation::OnActiveCameraChanged(IxActiveCameraEvent *, xViewWidget *view)
{
    if (view == m_view)
        Project();
}

void x2DRepresentation::Project()
{
    m_locator = nullptr;
    vtkRenderer *renderer = m_view->GetMainRenderer();
    vtkCamera *viewCamera = renderer ? renderer->GetActiveCamera() : nullptr;
    if (!renderer || !viewCamera)
        return;
    vtkPolyData *section = GetSectionOutput();
    if (!section || section->GetNumberOfPoints() == 0 || !section->GetPoints()) {
        m_outline->Initialize();
        if (m_filled)
            m_filled->Initialize();
        return;
    }
    vtkPoints *source = section->GetPoints();
    const vtkIdType n = source->GetNumberOfPoints();
    auto coordinates = vtkSmartPointer<vtkDoubleArray>::New();
    coordinates->SetNumberOfComponents(3);
    coordinates->SetNumberOfTuples(n);
    double *xyz = coordinates->GetPointer(0);
    auto lines = vtkSmartPointer<vtkCellArray>::New();
    lines->DeepCopy(section->GetLines());

    auto camera = vtkSmartPointer<vtkCamera>::New();
    camera->DeepCopy(viewCamera);
    const double aspect = renderer->GetTiledAspectRatio();
    double composite[16];
    vtkMatrix4x4::DeepCopy(composite, camera->GetCompositeProjectionTransformMatrix(aspect, 0, 1));
    double toWorld[16];
    vtkMatrix4x4::Identity(toWorld);
    const bool panoramicImage = m_panoramicLabel != nullptr;
    if (m_resliceAxes)
        vtkMatrix4x4::DeepCopy(toWorld, m_resliceAxes->GetMatrix());
    else if (m_transform)
        vtkMatrix4x4::DeepCopy(toWorld, m_transform->GetMatrix());
    xDentalCurveReslice *reslice = InCurveView() && !panoramicImage ? representation_detail::Reslice() : nullptr;
    const double *viewport = renderer->GetViewport();
    const int *size = renderer->GetRenderWindow() ? renderer->GetRenderWindow()->GetSize() : renderer->GetSize();
    const double width = size[0], height = size[1];

    vtkSMPTools::For(vtkIdType(0), n, [&](vtkIdType begin, vtkIdType end) {
        for (vtkIdType i = begin; i < end; ++i) {
            double p[3];
            source->GetPoint(i, p);
            if (!panoramicImage) {
                double w[3];
                for (int r = 0; r < 3; ++r)
                    w[r] = toWorld[4 * r] * p[0] + toWorld[4 * r + 1] * p[1] + toWorld[4 * r + 2] * p[2] + toWorld[4 * r + 3];
                if (reslice)
                    reslice->MapPoint(w, w);
                std::copy(w, w + 3, p);
            }
            double v[4];
            for (int r = 0; r < 4; ++r)
                v[r] = composite[4 * r] * p[0] + composite[4 * r + 1] * p[1] + composite[4 * r + 2] * p[2] +
                       composite[4 * r + 3];
            double *out = xyz + 3 * i;
            out[0] = out[1] = out[2] = 0.0;
            if (v[3] == 0.0)
                continue;
            const double x = v[0] / v[3], y = v[1] / v[3];
            out[0] = (viewport[0] + (viewport[2] - viewport[0]) * (x + 1) / 2) * width;
            out[1] = (viewport[1] + (viewport[3] - viewport[1]) * (y + 1) / 2) * height;
        }
    });
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetData(coordinates);
    m_outline->Initialize();
    m_outline->SetPoints(points);
    m_outline->SetLines(lines);
    m_outline->Modified();
    if (m_filled) {
        m_filled->SetPoints(points);
        m_filled->Modified();
    }
}

vtkIdType x2DRepresentation::FindClosestOutlinePoint(double x, double y)
{
    if (m_outline->GetNumberOfPoints() == 0)
        return -1;
    if (!m_locator) {
        m_locator = vtkSmartPointer<orvan::vtkStaticPointLocator2D>::New();
        m_locator->SetDataSet(m_outline);
        m_locator->BuildLocator();
    }
    const double point[3] = {x, y, 0.0};
    return m_locator->FindClosestPoint(point);
}

} // namespace orvan
