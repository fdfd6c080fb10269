#include "OrvanView/objects/vtk/TModelToolVTK.h"

#include "OrvanCAD/viewhelpers/xCutCylinderSource.h"
#include "OrvanView/objects/vtk/xImplantSource.h"
#include "common/MessageDialogs.h"
#include "common/Settings.h"

#include <vtkAppendPolyData.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkTriangleFilter.h>

#include <cmath>

namespace {
namespace model_tool_detail {

vtkSmartPointer<xImplantSource> CylinderPiece(double radius, double height)
{
    auto piece = vtkSmartPointer<xImplantSource>::New();
    piece->SetResolution(6);
    piece->SetTopRadius(radius);
    piece->SetBottomRadius(radius);
    piece->SetHeight(height);
    piece->SetResolution(128);
    return piece;
}

// A cut-cylinder piece whose flat(s) clamp a circle of the radius (outer circle 0: a disc).
vtkSmartPointer<xCutCylinderSource> CutPiece(double radius, double height, double rotation, double cutSize,
                                             double flatDistance, double centreY)
{
    auto piece = vtkSmartPointer<xCutCylinderSource>::New();
    piece->SetOuterRadius(0);
    piece->SetInnerRadius(radius);
    piece->SetHeight(height);
    piece->SetAngle(rotation);
    piece->SetShapeType(cutSize < 0 ? 3 : 2);
    piece->SetCutDistance(flatDistance);
    piece->SetCenter(0, centreY, 0);
    return piece;
}

void Shift(vtkAlgorithm *piece, double y, vtkSmartPointer<vtkTransformPolyDataFilter> &filter,
           vtkSmartPointer<vtkTransform> &transform)
{
    transform = vtkSmartPointer<vtkTransform>::New();
    transform->Translate(0, y, 0);
    filter = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
    filter->SetInputConnection(piece->GetOutputPort());
    filter->SetTransform(transform);
    filter->Update();
}

bool Builds(int partKind, int a, int b)
{
    return partKind == a || partKind == b;
}

} // namespace model_tool_detail
} // namespace

using namespace model_tool_detail;

TModelToolVTK::TModelToolVTK(bool isPin, const TModelToolDimensions &dimensions, int partKind)
{
    Build(isPin, dimensions, partKind);
}

TModelToolVTK::~TModelToolVTK()
{
    Clear();
}

void TModelToolVTK::Clear()
{
    SetInputConnection(nullptr);
    m_support = nullptr;
    m_shaft = nullptr;
    m_cutShaft = nullptr;
    m_base = nullptr;
    m_cylinderEnvelope = nullptr;
    m_cutEnvelope = nullptr;
    m_baseFilter = m_cylinderEnvelopeFilter = m_cutEnvelopeFilter = nullptr;
    m_baseTransform = m_cylinderEnvelopeTransform = m_cutEnvelopeTransform = nullptr;
    m_append = nullptr;
    m_final = nullptr;
    m_finalTransform = nullptr;
    m_triangles = nullptr;
}

double TModelToolVTK::GetSupportLength() const
{
    return m_support ? m_support->GetHeight() : 0.0;
}

void TModelToolVTK::Build(bool isPin, const TModelToolDimensions &dim, int partKind)
{
    Clear();
    const double h = ToSceneUnits(ReadDoubleSetting(QStringLiteral("ModelTools"), QStringLiteral("Tolerance"), 0.12)) * 0.5;
    const double cut = std::fabs(dim.cutSize) <= 1e-6 ? 10000000.0 : dim.cutSize;
    const bool noCut = std::fabs(dim.cutSize) <= 1e-6;
    const double S = dim.supportLength, L1 = dim.length1, L2 = dim.length2, B = dim.baseLength;

    if (Builds(partKind, 0, 2) && S > 0)
        m_support = CylinderPiece(dim.supportRadius, S);
    if (Builds(partKind, 0, 1) && L1 > 0) {
        m_shaft = vtkSmartPointer<xCutCylinderSource>::New();
        m_shaft->SetShapeType(0);
        m_shaft->SetOuterRadius(dim.radius1);
        m_shaft->SetInnerRadius(dim.radius1);
        m_shaft->SetHeight(L1);
        m_shaft->SetCenter(0, (S + L1) / 2, 0);
        m_shaft->SetAngle(dim.cutRotation);
    }
    if (Builds(partKind, 0, 1) && L2 > 0)
        m_cutShaft = CutPiece(dim.radius2, L2 + 0.1, dim.cutRotation, cut, std::fabs(cut),
                              (L1 + L2) / 2 + (S + L1) / 2 - 0.05);
    if (Builds(partKind, 0, 3)) {
        m_base = CylinderPiece(dim.baseRadius + (isPin ? h : 0.0), B);
        Shift(m_base, (S + B) / 2, m_baseFilter, m_baseTransform);
    }
    if (Builds(partKind, 0, 4) && S + L1 + L2 > 0) {
        m_cutEnvelope = CutPiece(dim.radius2 + h, S + L1 + L2, dim.cutRotation, cut, std::fabs(cut) + h, 0.0);
        Shift(m_cutEnvelope, (L1 + L2) / 2, m_cutEnvelopeFilter, m_cutEnvelopeTransform);
    }
    if (Builds(partKind, 0, 4) && (std::fabs(dim.radius1 - dim.radius2) > 1e-6 || !noCut) && S + L1 > 0) {
        m_cylinderEnvelope = CylinderPiece(dim.radius1 + h, S + L1);
        Shift(m_cylinderEnvelope, L1 / 2, m_cylinderEnvelopeFilter, m_cylinderEnvelopeTransform);
    }

    m_append = vtkSmartPointer<vtkAppendPolyData>::New();
    bool any = false;
    auto add = [&](vtkAlgorithm *piece) {
        if (piece) {
            m_append->AddInputConnection(piece->GetOutputPort());
            any = true;
        }
    };
    add(m_support);
    if (m_shaft) {
        vtkNew<vtkPolyDataNormals> normals;
        normals->SetInputConnection(m_shaft->GetOutputPort());
        normals->SplittingOff();
        normals->ComputePointNormalsOn();
        normals->ComputeCellNormalsOn();
        normals->AutoOrientNormalsOn();
        normals->Update();
        add(normals); // the append filter keeps it
    }
    add(m_cutShaft);
    add(m_cylinderEnvelopeFilter);
    add(m_cutEnvelopeFilter);
    add(m_baseFilter);
    if (!any) {
        ShowExceptionMessage(QStringLiteral("Model Tool Error on part %1").arg(partKind));
        m_append->AddInputData(NewEmptyMesh());
    }
    m_append->Update();

    m_finalTransform = vtkSmartPointer<vtkTransform>::New();
    m_finalTransform->RotateX(-90);
    if (partKind == 1 || partKind == 3 || partKind == 4)
        m_finalTransform->Translate(0, -S / 2, 0); // applied first: the support's top to the origin
    m_final = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
    m_final->SetInputConnection(m_append->GetOutputPort());
    m_final->SetTransform(m_finalTransform);
    m_final->Update();
    m_triangles = vtkSmartPointer<vtkTriangleFilter>::New();
    m_triangles->SetInputConnection(m_final->GetOutputPort());
    m_triangles->Update();
    SetInputConnection(m_triangles);
}
