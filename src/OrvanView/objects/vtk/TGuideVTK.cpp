#include "OrvanView/objects/vtk/TGuideVTK.h"

#include "OrvanCAD/carve/MeshBoolean.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/viewhelpers/xCutCylinderSource.h"
#include "OrvanView/objects/vtk/xImplantSource.h"
#include "common/MessageDialogs.h"
#include "common/Settings.h"

#include <vtkAppendPolyData.h>
#include <vtkCylinderSource.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkTriangleFilter.h>

#include <cmath>

namespace {

vtkSmartPointer<vtkPolyDataNormals> GuideNormals(vtkAlgorithm *input)
{
    auto normals = vtkSmartPointer<vtkPolyDataNormals>::New();
    normals->SetInputConnection(input->GetOutputPort());
    normals->ConsistencyOn();
    normals->AutoOrientNormalsOn();
    normals->SplittingOff();
    normals->ComputePointNormalsOn();
    normals->ComputeCellNormalsOn();
    return normals;
}

} // namespace

TGuideVTK::TGuideVTK(double a, double b, double c, double d, double e, double f, double g, double h, double l,
                     double m, bool noExtension, int partType, bool drill)
    : m_orientation(vtkSmartPointer<vtkTransformPolyDataFilter>::New()),
      m_orientationTransform(vtkSmartPointer<vtkTransform>::New()), m_noExtension(noExtension), m_partHeight(c),
      m_append(vtkSmartPointer<vtkAppendPolyData>::New()), m_triangles(vtkSmartPointer<vtkTriangleFilter>::New())
{
    const double tolerance = ToSceneUnits(ReadDoubleSetting(QStringLiteral("Guides"), QStringLiteral("Tolerance"), 0.12));
    const double E = c - d - e + g;
    const double F = drill ? g / 2 - e : -(c - E) / 2;
    const double G = drill ? e - g : c - E;
    const double H = drill ? g : E;
    const double I = drill ? 0.0 : tolerance;
    const double K = std::fabs(f) <= 1e-6 ? -a : f;
    if (std::fabs(h) <= 1e-6)
        h = 10000000.0;

    if (partType == 0 || partType == 2 || partType == 7 || partType == 8) {
        if (H > 0) {
            const double radius = std::fabs(K) + I / 2;
            m_tube = vtkSmartPointer<xCutCylinderSource>::New();
            m_tube->SetInnerRadius(radius);
            m_tube->SetOuterRadius(radius);
            m_tube->SetHeight(H);
            m_tube->SetAngle(l);
            m_tube->SetCenter(0, F + 0.02, 0);
            m_tube->SetShapeType(K >= 0 ? 1 : 0);
            m_tube->Update();
            if (drill) {
                vtkNew<vtkCylinderSource> drillCylinder;
                drillCylinder->SetRadius(b);
                drillCylinder->SetResolution(64);
                drillCylinder->SetCenter(0, F + 0.02, 0);
                drillCylinder->SetHeight(2 * H);
                m_tubeTriangles = vtkSmartPointer<vtkTriangleFilter>::New();
                m_tubeTriangles->SetInputConnection(m_tube->GetOutputPort());
                m_drillTriangles = vtkSmartPointer<vtkTriangleFilter>::New();
                m_drillTriangles->SetInputConnection(drillCylinder->GetOutputPort());
                m_tubeBooleanNormals = GuideNormals(m_tubeTriangles);
                m_drillBooleanNormals = GuideNormals(m_drillTriangles);
                m_tubeBooleanNormals->Update();
                m_drillBooleanNormals->Update();
                vtkNew<xPolyData> tubeMesh;
                vtkNew<xPolyData> drillMesh;
                CleanPolyData(m_tubeBooleanNormals->GetOutput(), tubeMesh, false, true, true, QStringLiteral("Mesh Clean"));
                CleanPolyData(m_drillBooleanNormals->GetOutput(), drillMesh, false, true, true, QStringLiteral("Mesh Clean"));
                m_booleanResult = vtkSmartPointer<xPolyData>::New();
                MeshBoolean(tubeMesh, drillMesh, m_booleanResult, nullptr, 2, true, QStringLiteral("Boolean"));
                m_drilledTube = vtkSmartPointer<vtkTriangleFilter>::New();
                m_drilledTube->SetInputData(m_booleanResult);
                m_drilledTube->Update();
            }
        }
        // The flats clamp the source's inner circle: that circle is the body's outline here,
        // and the source's outer circle the hole through it (a point without drill).
        const double extension = noExtension ? 0.0 : ToSceneUnits(5.0);
        m_body = vtkSmartPointer<xCutCylinderSource>::New();
        m_body->SetInnerRadius(drill ? a : a + I / 2);
        m_body->SetOuterRadius(drill ? b : 0.0);
        m_body->SetHeight(drill ? G : G + extension);
        m_body->SetCenter(0, drill ? e / 2 + F - 0.02 : c / 2 + extension / 2 + F - 0.5, 0);
        if (h < 0) {
            m_body->SetShapeType(3);
            m_body->SetCutDistance(std::fabs(h) + I / 2);
        } else {
            m_body->SetShapeType(2);
            m_body->SetCutDistance(std::fabs(h) + I);
        }
        m_body->SetAngle(l + m);
    }
    if (partType == 0 || partType == 1) {
        m_support = vtkSmartPointer<xImplantSource>::New();
        m_support->SetResolution(6);
        m_support->SetTopRadius(b);
        m_support->SetBottomRadius(b);
        m_support->SetHeight(e);
        m_support->SetResolution(128);
        m_support->SetCenter(0, c / 2 + F - (G - e) / 2 - g, 0);
        m_supportTransform = vtkSmartPointer<vtkTransform>::New();
        m_supportFilter = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
        m_supportFilter->SetInputConnection(m_support->GetOutputPort());
        m_supportFilter->SetTransform(m_supportTransform);
    }

    bool appended = false;
    if (partType != 8) {
        if (m_drilledTube) {
            m_append->AddInputConnection(m_drilledTube->GetOutputPort());
            appended = true;
        } else if (m_tube) {
            m_tubeNormals = GuideNormals(m_tube);
            m_append->AddInputConnection(m_tubeNormals->GetOutputPort());
            appended = true;
        }
    }
    if (partType != 7 && m_body) {
        m_bodyNormals = GuideNormals(m_body);
        m_append->AddInputConnection(m_bodyNormals->GetOutputPort());
        appended = true;
    }
    if (m_supportFilter) {
        m_append->AddInputConnection(m_supportFilter->GetOutputPort());
        appended = true;
    }
    if (!m_tube && !m_support && !drill) {
        ShowExceptionMessage(QStringLiteral("Guide Tool Error on part %1").arg(partType));
        m_append->RemoveAllInputConnections(0);
        appended = false;
    }
    if (!appended)
        m_append->AddInputData(NewEmptyMesh());

    m_orientationTransform->RotateX(-90);
    m_orientation->SetInputConnection(m_append->GetOutputPort());
    m_orientation->SetTransform(m_orientationTransform);
    m_triangles->SetInputConnection(m_orientation->GetOutputPort());
    SetInputConnection(m_triangles);
}

TGuideVTK::~TGuideVTK() = default;
