// xSleeveAnnotation: the dimensioned drawing of a guide sleeve in the implant preview. The
// sleeve mesh (axis along +z, see CreateSleeveMesh) is cut through its axis; on the outline
// of the wall at x > 0 it draws dimension lines with arrowheads and extension lines for the
// sleeve's diameters and lengths, each labelled in millimetres (diameters with a diameter
// sign) by a text that turns to the camera. Every actor takes the sleeve actor's user
// transform, so the drawing moves with the sleeve. Built completely by the constructor.
// GUI thread only.
#pragma once

#include <QColor>
#include <QStringList>

#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include <array>
#include <string>
#include <vector>

class vtkActor;
class vtkFollower;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkRenderer;

class xSleeveAnnotation
{
public:
    // Lengths in scene units: q the lip length (a pin's distance from the implant), a the
    // collar diameter, D the outer and e the inner diameter, L the sleeve length, d the
    // distance from the implant (negative in the preview's sleeve-only mode), t the length
    // from the sleeve to the implant's end, s the drawing size factor.
    xSleeveAnnotation(vtkPolyData *sleeveMesh, vtkActor *sleeveActor, double q, double a, double D, double L, double d,
                      double e, double t, double s);
    ~xSleeveAnnotation();
    xSleeveAnnotation(const xSleeveAnnotation &) = delete;
    xSleeveAnnotation &operator=(const xSleeveAnnotation &) = delete;

    virtual std::wstring GetName() const { return L"sleeve_annotation"; }
    virtual void AddToRenderer(vtkRenderer *renderer);

    vtkPolyData *GetLinesMesh() const { return m_lines; }
    vtkActor *GetLinesActor() const { return m_linesActor; }
    const std::vector<vtkSmartPointer<vtkFollower>> &GetFollowers() const { return m_followers; }
    // The label texts in drawing order ("O" stands before a diameter's value).
    const QStringList &GetLabels() const { return m_labels; }

private:
    struct Dimension {
        double p1[3], p2[3];
        int axis;     // 0 a length along z, 2 a diameter across
        double value; // scene units, labelled in millimetres
        bool diameter, flipped, extensionLines;
    };
    void Draw(const Dimension &dimension, vtkActor *sleeveActor, double size);

    vtkSmartPointer<vtkPolyData> m_lines;
    vtkSmartPointer<vtkPolyDataMapper> m_linesMapper;
    vtkSmartPointer<vtkActor> m_linesActor;
    std::vector<vtkSmartPointer<vtkPolyDataMapper>> m_textMappers;
    std::vector<vtkSmartPointer<vtkFollower>> m_followers;
    std::vector<vtkSmartPointer<vtkPolyData>> m_textMeshes;
    vtkWeakPointer<vtkRenderer> m_renderer; // not owned: may go first
    QColor m_lineColor = QColor::fromRgbF(0.6, 0.6, 0.6);
    QColor m_textColor = QColor::fromRgbF(1, 1, 1);
    QStringList m_labels;
};

// The corners of the sleeve wall's outline in the plane y = 0 at x > 0, walked from the
// bore's bottom corner up the bore (corners where the outline turns).
std::vector<std::array<double, 3>> SleeveSectionCorners(vtkPolyData *sleeveMesh);
