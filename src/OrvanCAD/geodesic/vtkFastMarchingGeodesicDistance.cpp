#include "OrvanCAD/geodesic/vtkFastMarchingGeodesicDistance.h"

#include "OrvanCAD/geodesic/gw_geodesic/GW_GeodesicMesh.h"

#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <array>
#include <cstdint>

vtkStandardNewMacro(vtkFastMarchingGeodesicDistance);

namespace {
namespace fast_marching_detail {

using GW::GW_GeodesicVertex;

double UnitWeight(GW_GeodesicVertex &, void *)
{
    return 1.0;
}

struct Access {
    static bool Stop(GW_GeodesicVertex &v, void *data);
    static bool Admit(GW_GeodesicVertex &v, double, void *data);
    static double Weight(GW_GeodesicVertex &v, void *data);
};

template <typename T> void SetObject(vtkObject *owner, T *&member, T *value)
{
    if (member == value)
        return;
    if (value)
        value->Register(owner);
    if (member)
        member->UnRegister(owner);
    member = value;
    owner->Modified();
}

} // namespace fast_marching_detail
} // namespace

namespace {
namespace fast_marching_detail {

bool Access::Stop(GW_GeodesicVertex &v, void *data)
{
    auto *f = static_cast<vtkFastMarchingGeodesicDistance *>(data);
    if (f->GetDistanceStopCriterion() > 0)
        return v.Distance >= static_cast<double>(f->GetDistanceStopCriterion());
    vtkIdList *dest = f->GetDestinationVertexStopCriterion();
    return dest && dest->IsId(static_cast<vtkIdType>(v.ID)) >= 0;
}

bool Access::Admit(GW_GeodesicVertex &v, double, void *data)
{
    auto *f = static_cast<vtkFastMarchingGeodesicDistance *>(data);
    vtkIdList *excluded = f->GetExclusionPointIds();
    return !(excluded && excluded->IsId(static_cast<vtkIdType>(v.ID)) >= 0);
}

double Access::Weight(GW_GeodesicVertex &v, void *data)
{
    auto *f = static_cast<vtkFastMarchingGeodesicDistance *>(data);
    return f->GetPropagationWeights()->GetComponent(static_cast<vtkIdType>(v.ID), 0);
}

} // namespace fast_marching_detail
} // namespace

vtkFastMarchingGeodesicDistance::vtkFastMarchingGeodesicDistance() = default;

vtkFastMarchingGeodesicDistance::~vtkFastMarchingGeodesicDistance()
{
    SetDestinationVertexStopCriterion(nullptr);
    SetExclusionPointIds(nullptr);
    SetPropagationWeights(nullptr);
}

void vtkFastMarchingGeodesicDistance::SetDestinationVertexStopCriterion(vtkIdList *ids)
{
    fast_marching_detail::SetObject(this, DestinationVertexStopCriterion, ids);
}

void vtkFastMarchingGeodesicDistance::SetExclusionPointIds(vtkIdList *ids)
{
    fast_marching_detail::SetObject(this, ExclusionPointIds, ids);
}

void vtkFastMarchingGeodesicDistance::SetPropagationWeights(vtkDataArray *weights)
{
    fast_marching_detail::SetObject(this, PropagationWeights, weights);
}

void vtkFastMarchingGeodesicDistance::BuildGeodesicMesh(vtkPolyData *input)
{
    // A time stamp alone cannot tell a different mesh made earlier from the one built:
    // the built mesh is reused only for the same, still living object of the same size
    // and marching mode, unmodified since the build.
    const bool same = Mesh && BuiltInput.GetPointer() == input && BuiltPointCount == input->GetNumberOfPoints() &&
                      BuiltPolyCount == input->GetNumberOfPolys() && BuiltVerticalMode == UseVerticalDistance &&
                      MeshBuildTime >= input->GetMTime();
    if (same) {
        Mesh->ResetMarching();
        return;
    }
    if (!Mesh) {
        Mesh = std::make_unique<GW::GW_GeodesicMesh>();
        Mesh->SetCallbackData(this);
    }
    Mesh->SetWeighted(UseVerticalDistance == 0);
    const vtkIdType n = input->GetNumberOfPoints();
    Mesh->ResizeVertices(static_cast<uint32_t>(n));
    vtkPoints *pts = input->GetPoints();
    for (vtkIdType i = 0; i < n; ++i) {
        GW::GW_Vertex *v = Mesh->CreateVertex();
        double x[3];
        pts->GetPoint(i, x); // single precision points widen exactly
        v->Position = GW::GW_Vector3D(x[0], x[1], x[2]);
        v->ID = static_cast<uint32_t>(i);
        Mesh->SetVertex(static_cast<uint32_t>(i), v);
    }
    std::vector<std::array<vtkIdType, 3>> triangles;
    if (vtkCellArray *polys = input->GetPolys()) {
        vtkIdType npts;
        const vtkIdType *ids;
        for (polys->InitTraversal(); polys->GetNextCell(npts, ids);) {
            if (npts != 3)
                continue;
            bool valid = true;
            for (int k = 0; k < 3; ++k)
                if (ids[k] < 0 || ids[k] >= n) {
                    GW::ReportError("src/OrvanCAD/geodesic/gw_core/GW_Mesh.inl", 215);
                    valid = false;
                }
            if (valid)
                triangles.push_back({ids[0], ids[1], ids[2]});
        }
    }
    Mesh->ResizeFaces(static_cast<uint32_t>(triangles.size()));
    for (size_t j = 0; j < triangles.size(); ++j) {
        GW::GW_Face *f = Mesh->CreateFace();
        for (int k = 0; k < 3; ++k)
            f->SetVertex(Mesh->GetVertex(static_cast<uint32_t>(triangles[j][static_cast<size_t>(k)])), k);
        f->ID = static_cast<uint32_t>(j);
        Mesh->SetFace(static_cast<uint32_t>(j), f);
    }
    Mesh->LinkFaceNeighbours();
    BuiltInput = input;
    BuiltPointCount = n;
    BuiltPolyCount = input->GetNumberOfPolys();
    BuiltVerticalMode = UseVerticalDistance;
    MeshBuildTime.Modified();
    Mesh->ResetMarching();
}

void vtkFastMarchingGeodesicDistance::InstallCallbacks()
{
    using namespace fast_marching_detail;
    const bool stop = DistanceStopCriterion > 0 ||
                      (DestinationVertexStopCriterion && DestinationVertexStopCriterion->GetNumberOfIds() > 0);
    Mesh->SetStopCallback(stop ? &Access::Stop : nullptr);
    Mesh->SetInsertionCallback(ExclusionPointIds && ExclusionPointIds->GetNumberOfIds() > 0 ? &Access::Admit : nullptr);
    const bool weighted = PropagationWeights && PropagationWeights->GetNumberOfComponents() > 0 &&
                          (PropagationWeights->GetMaxId() + 1) / PropagationWeights->GetNumberOfComponents() ==
                              static_cast<vtkIdType>(Mesh->GetNbrVertex());
    Mesh->SetWeightCallback(weighted ? &Access::Weight : &UnitWeight);
}

void vtkFastMarchingGeodesicDistance::AddSeedsToFront()
{
    if (!Seeds || Seeds->GetNumberOfIds() == 0) {
        vtkErrorMacro(<< "Please supply at least one seed.");
        return;
    }
    if (!Mesh)
        return;
    for (vtkIdType i = 0; i < Seeds->GetNumberOfIds(); ++i) {
        const vtkIdType id = Seeds->GetId(i);
        GW::GW_GeodesicVertex *v =
            id < 0 ? nullptr : Mesh->GetGeodesicVertex(static_cast<uint32_t>(std::min<vtkIdType>(id, UINT32_MAX)));
        if (v)
            Mesh->AddSeedVertex(v);
    }
}

int vtkFastMarchingGeodesicDistance::Compute()
{
    MaximumDistance = 0.0f;
    if (!Mesh)
        return 1;
    Mesh->AddSeedVertex(nullptr); // the march begins, with the seeds already in the heap
    while (!Mesh->MarchStep()) {
        ++IterationIndex;
        if (FastMarchingIterationEventResolution != 0 && IterationIndex % FastMarchingIterationEventResolution == 0)
            this->InvokeEvent(FastMarchingIterationEvent, nullptr);
    }
    return 1;
}

int vtkFastMarchingGeodesicDistance::RequestData(vtkInformation *, vtkInformationVector **inputVector,
                                                 vtkInformationVector *outputVector)
{
    vtkPolyData *input = vtkPolyData::GetData(inputVector[0], 0);
    vtkPolyData *output = vtkPolyData::GetData(outputVector, 0);
    if (!input || !output)
        return 0;
    output->ShallowCopy(input);
    if (!input->GetPoints()) {
        vtkErrorMacro(<< "Please supply at least one seed.");
        return 1;
    }
    BuildGeodesicMesh(input);
    InstallCallbacks();
    AddSeedsToFront();
    Compute();
    if (GenerateDistanceField) {
        MaximumDistance = 0.0f;
        NumberOfVisitedPoints = 0;
        vtkFloatArray *field = GetOrCreateDistanceArray(output);
        const vtkIdType count = std::min<vtkIdType>(Mesh->GetNbrVertex(), output->GetNumberOfPoints());
        for (uint32_t i = 0; i < static_cast<uint32_t>(count); ++i) {
            GW::GW_GeodesicVertex *v = Mesh->GetGeodesicVertex(i);
            float value = NotVisitedValue;
            if (v->State == GW::GW_GeodesicVertex::Dead) {
                ++NumberOfVisitedPoints;
                value = static_cast<float>(v->Distance);
                MaximumDistance = std::max(MaximumDistance, value);
            }
            if (field)
                field->SetValue(i, value);
        }
    }
    return 1;
}

void vtkFastMarchingGeodesicDistance::PrintSelf(ostream &os, vtkIndent indent)
{
    this->Superclass::PrintSelf(os, indent);
    os << indent << "MaximumDistance: " << MaximumDistance << "\n";
    os << indent << "NotVisitedValue: " << NotVisitedValue << "\n";
    os << indent << "NumberOfVisitedPoints: " << NumberOfVisitedPoints << "\n";
    os << indent << "DistanceStopCriterion: " << DistanceStopCriterion << "\n";
    auto printObject = [&](const char *label, vtkObject *o) {
        os << indent << label << o << "\n";
        if (o)
            o->PrintSelf(os, indent.GetNextIndent());
    };
    printObject("DestinationVertexStopCriterion: ", DestinationVertexStopCriterion);
    printObject("ExclusionPointIds: ", ExclusionPointIds);
    printObject("PropagationWeights: ", PropagationWeights);
    os << indent << "FastMarchingIterationEventResolution: " << FastMarchingIterationEventResolution << "\n";
    os << indent << "IterationIndex: " << IterationIndex << "\n";
}
