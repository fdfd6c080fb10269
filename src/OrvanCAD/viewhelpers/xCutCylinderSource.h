// xCutCylinderSource: a closed prism along +y from Center.y - Height / 2 to
// Center.y + Height / 2, optionally turned about the y axis (through the origin, not the
// centre) by Angle degrees.
//   ShapeType 0: 128-sided cylinder of OuterRadius.
//   ShapeType 1: hexagonal prism of OuterRadius, always turned by Angle + 30 degrees.
//   ShapeType 2, 5: ring between a 100-point circle of OuterRadius and a 100-point circle of
//     InnerRadius whose z offsets are clamped to at most +CutDistance (one flat).
//   ShapeType 3, 6: the same with the InnerRadius circle clamped to [-CutDistance,
//     +CutDistance] (two flats).
//   ShapeType 4 and above 6: ring with a round InnerRadius circle.
// Only the InnerRadius circle is ever flattened. Either circle may be the larger one: with
// OuterRadius 0 the ring degenerates into a disc of InnerRadius with its flat side(s).
// Radii, height and cut distance clamp to 0 or more. Not thread-safe (as other VTK sources).
#pragma once

#include <vtkPolyDataAlgorithm.h>

class xCutCylinderSource : public vtkPolyDataAlgorithm
{
public:
    static xCutCylinderSource *New();
    vtkTypeMacro(xCutCylinderSource, vtkPolyDataAlgorithm);

    void SetCenter(double x, double y, double z);
    void SetCenter(const double center[3]) { SetCenter(center[0], center[1], center[2]); }
    void GetCenter(double center[3]) const;
    const double *GetCenter() const { return m_center; }
    void SetInnerRadius(double radius);
    double GetInnerRadius() const { return m_innerRadius; }
    void SetOuterRadius(double radius);
    double GetOuterRadius() const { return m_outerRadius; }
    void SetAngle(double degrees);
    double GetAngle() const { return m_angle; }
    void SetHeight(double height);
    double GetHeight() const { return m_height; }
    void SetCutDistance(double distance);
    double GetCutDistance() const { return m_cutDistance; }
    void SetShapeType(int type);
    int GetShapeType() const { return m_shapeType; }

protected:
    xCutCylinderSource();
    ~xCutCylinderSource() override = default;
    int RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *) override;

private:
    xCutCylinderSource(const xCutCylinderSource &) = delete;
    void operator=(const xCutCylinderSource &) = delete;

    double m_center[3] = {0, 0, 0};
    double m_innerRadius = 3.0;
    double m_outerRadius = 5.0;
    double m_angle = 0.0;
    double m_height = 1.0;
    double m_cutDistance = 2.0;
    int m_shapeType = 0;
};
