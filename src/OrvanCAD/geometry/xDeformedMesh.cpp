#include "OrvanCAD/geometry/xDeformedMesh.h"

#include "OrvanCAD/core/xProjectContext.h"
#include "OrvanCAD/geometry/xMeanValueMeshDeform.h"
#include "OrvanCAD/mesh/xPolyData.h"

#include <QObject>

#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>

#include <cstring>
#include <vector>

namespace {
namespace deformed_mesh_detail {

vtkSmartPointer<vtkPoints> NewFloatPoints()
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    return points;
}

vtkSmartPointer<xPolyData> NewMesh()
{
    auto mesh = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    mesh->SetPoints(NewFloatPoints());
    return mesh;
}

vtkIdType PointCount(vtkPolyData *mesh)
{
    return mesh && mesh->GetPoints() ? mesh->GetPoints()->GetNumberOfPoints() : 0;
}

} // namespace deformed_mesh_detail
} // namespace

xDeformedMesh::xDeformedMesh(int64_t enabledControlPoints)
    : InitialPoints(deformed_mesh_detail::NewFloatPoints()),
      InitialControlPoints(deformed_mesh_detail::NewFloatPoints()), Mesh(deformed_mesh_detail::NewMesh()),
      ControlMesh(deformed_mesh_detail::NewMesh()), NumOfEnabledControlPts(enabledControlPoints)
{}

xDeformedMesh::~xDeformedMesh() = default;

vtkPoints *xDeformedMesh::GetControlPoints() const
{
    return ControlMesh->GetPoints();
}

QDomElement xDeformedMesh::Write(QDomDocument &document, QDomElement &parent, xSaveProject *context)
{
    QDomElement element = document.createElement(QStringLiteral("DeformedMesh"));
    parent.appendChild(element);
    WriteInt64(document, element, QStringLiteral("NumOfEnabledControlPts"), NumOfEnabledControlPts);
    WriteInt64(document, element, QStringLiteral("Mesh"), context ? context->WritePolyData(Mesh) : -1);
    WriteInt64(document, element, QStringLiteral("ControlMesh"), context ? context->WritePolyData(ControlMesh) : -1);
    WriteInt64(document, element, QStringLiteral("InitialPoints"), context ? context->WritePoints(InitialPoints) : -1);
    WriteInt64(document, element, QStringLiteral("InitialControlPoints"),
               context ? context->WritePoints(InitialControlPoints) : -1);
    auto *weights = vtkFloatArray::SafeDownCast(Mesh->GetPointData()->GetArray("Weights"));
    if (weights && context) {
        const vtkIdType tuples = weights->GetNumberOfTuples();
        std::vector<float> values(static_cast<size_t>(tuples));
        for (vtkIdType i = 0; i < tuples; ++i)
            values[static_cast<size_t>(i)] = weights->GetComponent(i, 0);
        const qint64 offset = context->AddBlob(QByteArray(reinterpret_cast<const char *>(values.data()),
                                                          static_cast<int>(values.size() * sizeof(float))));
        QDomElement w = WriteInt64(document, element, QStringLiteral("Weights"), offset);
        w.setAttribute(QStringLiteral("NumberOfTuples"), QString::number(tuples));
    }
    return element;
}

bool xDeformedMesh::ReadWeights(const QDomElement &element, xLoadProject *context)
{
    const vtkIdType tuples = element.attribute(QStringLiteral("NumberOfTuples"), QStringLiteral("0")).toLongLong();
    if (tuples == 0)
        return true;
    int64_t offset = 0;
    const char *bytes = nullptr;
    qint64 size = 0;
    if (tuples < 0 || !context || context->GetData().isEmpty() || !ReadBlockOffset(element, context, offset) ||
        !context->LocateBlob(offset, &bytes, &size))
        return context ? context->Fail(QObject::tr("\"Weights\" of \"DeformedMesh\": the blob lies outside the data"))
                       : false;
    if (size != static_cast<qint64>(tuples) * 4 || tuples != deformed_mesh_detail::PointCount(Mesh))
        return context->Fail(
            QObject::tr("\"Weights\" of \"DeformedMesh\": %1 values do not weigh a mesh of %2 vertices")
                .arg(size / 4)
                .arg(deformed_mesh_detail::PointCount(Mesh)));
    vtkNew<vtkFloatArray> weights;
    weights->SetName("Weights");
    weights->SetNumberOfComponents(1);
    weights->SetNumberOfTuples(tuples);
    std::memcpy(weights->GetPointer(0), bytes, static_cast<size_t>(size));
    Mesh->GetPointData()->AddArray(weights);
    return true;
}

bool xDeformedMesh::Read(const QDomElement &element, xLoadProject *context)
{
    const QString tag = element.tagName();
    if (tag == QLatin1String("DeformedMesh")) {
        // The parts are read into a fresh object and taken over only when all of them
        // read and fit together: a refused element changes nothing.
        xDeformedMesh staged(NumOfEnabledControlPts);
        if (!ForEachChildElement(element, [&](const QDomElement &child) { return staged.Read(child, context); }))
            return false;
        if (staged.InitialPoints->GetNumberOfPoints() != deformed_mesh_detail::PointCount(staged.Mesh) ||
            staged.InitialControlPoints->GetNumberOfPoints() != deformed_mesh_detail::PointCount(staged.ControlMesh))
            // The rest positions must address the meshes' vertices one to one.
            return context ? context->Fail(QObject::tr("\"DeformedMesh\": the rest positions do not match the meshes"))
                           : false;
        InitialPoints = staged.InitialPoints;
        InitialControlPoints = staged.InitialControlPoints;
        Mesh = staged.Mesh;
        ControlMesh = staged.ControlMesh;
        NumOfEnabledControlPts = staged.NumOfEnabledControlPts;
        Deformer.reset();
        return true;
    }
    bool ok = true;
    if (tag == QLatin1String("NumOfEnabledControlPts")) {
        ReadRawBase64Value(element, NumOfEnabledControlPts);
    } else if (tag == QLatin1String("Mesh") || tag == QLatin1String("ControlMesh")) {
        ok = context && ReadMeshBlock(element, tag == QLatin1String("Mesh") ? Mesh.GetPointer() : ControlMesh.GetPointer(),
                                      context);
    } else if (tag == QLatin1String("InitialPoints") || tag == QLatin1String("InitialControlPoints")) {
        int64_t offset = 0;
        vtkPoints *target = tag == QLatin1String("InitialPoints") ? InitialPoints : InitialControlPoints;
        ok = context && ReadBlockOffset(element, context, offset) && context->ReadPoints(offset, target);
        if (!ok && context)
            context->Fail(QObject::tr("\"%1\" of \"DeformedMesh\" cannot be read").arg(tag));
    } else if (tag == QLatin1String("Weights")) {
        ok = ReadWeights(element, context);
    }
    return ok && ForEachChildElement(element, [&](const QDomElement &child) { return Read(child, context); });
}

void xDeformedMesh::PostRead(xLoadProject *)
{
    if (!Mesh->GetPoints())
        Mesh->SetPoints(deformed_mesh_detail::NewFloatPoints());
    if (!ControlMesh->GetPoints())
        ControlMesh->SetPoints(deformed_mesh_detail::NewFloatPoints());
    auto controlNow = deformed_mesh_detail::NewFloatPoints();
    auto meshNow = deformed_mesh_detail::NewFloatPoints();
    xPolyData::CopyPoints(ControlMesh->GetPoints(), controlNow);
    xPolyData::CopyPoints(InitialControlPoints, ControlMesh->GetPoints());
    xPolyData::CopyPoints(Mesh->GetPoints(), meshNow);
    xPolyData::CopyPoints(InitialPoints, Mesh->GetPoints());
    Deformer = std::make_shared<xMeanValueMeshDeform>(Mesh, ControlMesh);
    xPolyData::CopyPoints(controlNow, ControlMesh->GetPoints());
    xPolyData::CopyPoints(meshNow, Mesh->GetPoints());
}

void xDeformedMesh::Deform()
{
    if (!Deformer)
        return;
    vtkPoints *control = ControlMesh->GetPoints();
    const vtkIdType nc = control->GetNumberOfPoints();
    if (nc != InitialControlPoints->GetNumberOfPoints() ||
        Mesh->GetPoints()->GetNumberOfPoints() != InitialPoints->GetNumberOfPoints())
        return; // the deformer only serves the counts it was built for
    std::vector<float> displacement(static_cast<size_t>(3 * nc));
    for (vtkIdType k = 0; k < nc; ++k) {
        double now[3], rest[3];
        control->GetPoint(k, now);
        InitialControlPoints->GetPoint(k, rest);
        for (int c = 0; c < 3; ++c)
            displacement[static_cast<size_t>(3 * k + c)] = static_cast<float>(now[c]) - static_cast<float>(rest[c]);
    }
    xPolyData::CopyPoints(InitialControlPoints, control);
    xPolyData::CopyPoints(InitialPoints, Mesh->GetPoints());
    Deformer->Deform(displacement.data());
    Mesh->Modified();
}
