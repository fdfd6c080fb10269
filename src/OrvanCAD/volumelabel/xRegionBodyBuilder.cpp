#include "OrvanCAD/volumelabel/xRegionBodyBuilder.h"

#include "OrvanCAD/core/CUDAStatus.h"
#include "OrvanCAD/core/xColorScheme.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/gingiva/xCreateGingivaBaseProgress.h"
#include "OrvanCAD/guidedraw/xCutOffsetProgress.h"
#include "OrvanCAD/meshedit/xCutSelection.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"
#include "OrvanCAD/meshlabel/xPinMargins.h"
#include "OrvanCAD/remesh/xVolumeRemesh.h"
#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "OrvanCAD/volume/xVoxelDispatch.h"
#include "OrvanCAD/volumelabel/xVolumeLabel.h"

#include <QCoreApplication>

#include <vtkImageData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

QString Tr(const char *text)
{
    return QCoreApplication::translate("xRegionBodyBuilder", text);
}

// x := (x - centre) * factor + centre for every point, in double, stored as float.
void ScaleFirstAxis(vtkPolyData *mesh, double centre, double factor)
{
    vtkPoints *points = mesh->GetPoints();
    if (!points)
        return;
    for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
        double p[3];
        points->GetPoint(i, p);
        p[0] = static_cast<float>((p[0] - centre) * factor + centre);
        points->SetPoint(i, p);
    }
    points->Modified();
    mesh->Modified();
}

// |min| and |max| per axis of the four world directions (E, 0, 0), (-E, 0, 0), (0, -E, 0)
// and (0, 0, +-E) mapped as directions into the label's frame.
void DirectionMargins(xMeshLabel *label, float E, float margins[6])
{
    const double vertical = label->IsMaxilla() ? -E : E;
    const double directions[4][3] = {{E, 0, 0}, {-E, 0, 0}, {0, -E, 0}, {0, 0, vertical}};
    vtkTransform *inverse = label->GetInverseTransform();
    inverse->Update();
    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    for (int d = 0; d < 4; ++d) {
        double mapped[3];
        inverse->TransformVector(directions[d], mapped);
        for (int k = 0; k < 3; ++k) {
            low[k] = d == 0 ? mapped[k] : std::min(low[k], mapped[k]);
            high[k] = d == 0 ? mapped[k] : std::max(high[k], mapped[k]);
        }
    }
    for (int k = 0; k < 3; ++k) {
        margins[2 * k] = static_cast<float>(std::abs(low[k]));
        margins[2 * k + 1] = static_cast<float>(std::abs(high[k]));
    }
}

} // namespace

xRegionBodyBuilder::Distances xRegionBodyBuilder::ComputeDistances(const xRegionBodySettings &settings)
{
    Distances distances;
    distances.Ratio = settings.PerimeterThickness / settings.MaxThickness;
    distances.InverseRatio = 1.0f / distances.Ratio;
    const float thickness =
        settings.PerimeterThickness > settings.MaxThickness ? settings.PerimeterThickness : settings.MaxThickness;
    distances.Outer = (settings.Offset + thickness) * distances.Ratio;
    return distances;
}

void FlipVolumeAboutValue(xVolumeLabel *label, float c)
{
    vtkImageData *volume = label ? label->GetImageData() : nullptr;
    if (!volume)
        return;
    const vtkIdType n = volume->GetNumberOfPoints();
    if (!xVolumeLibrary::HoldsValues(volume, n))
        return;
    xVolumeLibrary::DispatchScalarType(volume, [&](auto *values) {
        using T = std::remove_pointer_t<decltype(values)>;
        xVolumeLibrary::ParallelFor(n, [&](vtkIdType begin, vtkIdType end) {
            for (vtkIdType i = begin; i < end; ++i) {
                if constexpr (std::is_same_v<T, double>) {
                    values[i] = -(values[i] - static_cast<double>(c));
                } else if constexpr (std::is_same_v<T, float>) {
                    values[i] = -(values[i] - c);
                } else {
                    const T shifted = xVolumeLibrary::ConvertToVoxel<T>(static_cast<float>(values[i]) - c);
                    values[i] = xVolumeLibrary::ConvertToVoxel<T>(-static_cast<double>(shifted));
                }
            }
        });
    });
}

std::shared_ptr<xVolumeLabel> xRegionBodyBuilder::Create(xMeshLabel *label, const std::vector<vtkIdType> &path,
                                                         const xRegionBodySettings &settings)
{
    xDocument *document = xDocument::Instance();
    // Thicknesses at or below zero (or not numbers) give no finite stretch.
    if (!document || !label || !(settings.MaxThickness > 0) || !(settings.PerimeterThickness > 0) ||
        !std::isfinite(settings.MaxThickness) || !std::isfinite(settings.PerimeterThickness))
        return nullptr;

    auto &tuning = xCutSelection::TuningValues;
    const std::int32_t guide[6] = {40, 40, 10, 10, 10, 100}, graft[6] = {0, 2, 4, 10, 4, 100};
    std::copy(settings.GuideCutTuning ? guide : graft, (settings.GuideCutTuning ? guide : graft) + 6,
              tuning.begin() + 2);

    const Distances distances = ComputeDistances(settings);
    const float r = distances.Ratio, inverseRatio = distances.InverseRatio, D = distances.Outer;

    auto firstCut = vtkSmartPointer<vtkPolyData>::New();
    auto secondCut = vtkSmartPointer<vtkPolyData>::New();
    auto region = vtkSmartPointer<vtkPolyData>::New();
    const QString suffix = QStringLiteral(" ") + settings.Name;
    xProgressBar::RunModal(std::make_unique<xCreateGingivaBaseProgress>(
                               label, static_cast<double>(D),
                               static_cast<double>(xColorScheme::Instance().GetBodyPreparationValue()), &path,
                               firstCut, secondCut, region, settings.GraftPreparation, settings.InvertGraftRegion),
                           Tr("Prepare") + suffix, false, false);
    if (region->GetNumberOfPoints() == 0 || region->GetNumberOfPolys() == 0)
        return nullptr;

    double bounds[6];
    region->GetBounds(bounds);
    const double cx = (bounds[0] + bounds[1]) / 2;
    ScaleFirstAxis(region, cx, static_cast<double>(r));

    const xColorScheme &scheme = xColorScheme::Instance();
    const float E = settings.IsTray ? scheme.GetTrayVolumeMargin() : scheme.GetVolumeMargin();
    float margins[6] = {0, 0, 0, 0, 0, 0};
    DirectionMargins(label, E, margins);
    GrowMarginsForPins(region, label, margins);
    const int F = settings.IsTray ? scheme.GetTrayVolumeSamples() : scheme.GetVolumeSamples();

    auto image = vtkSmartPointer<vtkImageData>::New();
    xVolumeLibrary::CpuFallbackFlag() = !CUDA::IsValid();
    const QString createText = Tr("Create") + suffix;
    std::pair<double, double> band;
    xLambdaProgress::RunWithProgress(
        [&] { band = xVolumeLibrary::VoxelizeMesh(region, image, D, true, margins, F, createText); }, createText,
        nullptr);
    RelativeDistance = band.first;
    MaximumDistance = band.second;
    xVolumeLibrary::CpuFallbackFlag() = false;

    double spacing[3], origin[3];
    image->GetSpacing(spacing);
    image->GetOrigin(origin);
    spacing[0] *= static_cast<double>(inverseRatio);
    origin[0] = origin[0] - (cx - origin[0]) * (static_cast<double>(inverseRatio) - 1.0);
    image->SetSpacing(spacing);
    image->SetOrigin(origin);
    ScaleFirstAxis(region, cx, static_cast<double>(inverseRatio));

    const int id = document->NewObjectId();
    auto body = std::make_shared<xVolumeLabel>(label->GetName() + QStringLiteral(" - ") + settings.Name,
                                               settings.ObjectType, id, 3);
    if (image->GetNumberOfPoints() > 0 && image->GetPointData()->GetScalars())
        xVolumeLibrary::CopyImage(image, body->GetImageData(), false);
    body->CreateThresholdImage(static_cast<double>(settings.Offset));
    Offset = settings.Offset;
    vtkTransform *transform = label->GetTransform();
    transform->Update();
    body->SetTransformMatrix(transform->GetMatrix());
    body->SetUndercutDirectionArray(label->GetUndercutDirectionArray());
    body->SetRetention(label->GetRetention());
    body->SetMaxilla(label->IsMaxilla());
    body->SyncWorkImage();

    float workingOffset = settings.Offset, workingOuter = D;
    xCutOffsetState state;
    const QString cutText = Tr("Cut") + suffix;
    xProgressBar::RunModal(std::make_unique<xCutOffsetProgress>(firstCut, body->GetImageData(), &workingOffset,
                                                                &workingOuter, 2, true, &state),
                           settings.TwoCutPasses ? cutText + QStringLiteral(" (1/2)") : cutText, false, true);
    if (settings.TwoCutPasses) {
        state.SeedIndex[0] = state.SeedIndex[1] = state.SeedIndex[2] = -1;
        xProgressBar::RunModal(std::make_unique<xCutOffsetProgress>(secondCut, body->GetImageData(), &workingOffset,
                                                                    &workingOuter, 2, false, &state),
                               cutText + QStringLiteral(" (2/2)"), false, true);
    }
    FlipVolumeAboutValue(body.get(), workingOuter);
    if (settings.Smoothness > 1.0f)
        xVolumeLibrary::Smooth(body->GetImageData(), static_cast<int>(std::lround(settings.Smoothness)));
    body->ApplyMask();
    body->UpdateVolume(true);
    return body;
}
