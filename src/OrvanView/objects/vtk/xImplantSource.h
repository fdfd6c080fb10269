// xImplantSource: the surface of an implant-like body along y, centred on its centre.
// Shape mode 0 (and 1, 3): a cylinder or frustum of a first (top, at +length / 2) and a
// second (bottom) radius over the length, with caps. Shape mode 2: a cylinder of the second
// radius over the second length, continued upwards by a frustum over the length to the
// first radius (a cone to a point for first radius 0); the whole body of second length +
// length is centred, and capping closes its bottom (and a top of first radius > 0).
// Setters clamp to 0 or more (resolution to 2..512, shape mode to 0..3) and call Modified.
// Not thread-safe (as other VTK sources).
#pragma once

#include <vtkPolyDataAlgorithm.h>

class xImplantSource : public vtkPolyDataAlgorithm
{
public:
    static xImplantSource *New();
    vtkTypeMacro(xImplantSource, vtkPolyDataAlgorithm);

    void SetRadius1(double radius);
    void SetRadius2(double radius);
    void SetLength(double length);
    void SetResolution(int resolution);
    void SetCenter(double x, double y, double z);
    void SetCapping(bool capping);
    void SetShapeMode(int mode);
    void SetSecondLength(double length);
    int GetShapeMode() const { return m_shapeMode; }
    double GetSecondLength() const { return m_secondLength; }
    double GetRadius1() const { return m_radius1; }
    double GetRadius2() const { return m_radius2; }
    double GetLength() const { return m_length; }
    int GetResolution() const { return m_resolution; }
    const double *GetCenter() const { return m_center; }

protected:
    xImplantSource();
    ~xImplantSource() override = default;
    int RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *) override;

private:
    xImplantSource(const xImplantSource &) = delete;
    void operator=(const xImplantSource &) = delete;

    double m_radius1 = 0.5;
    double m_radius2 = 0.5;
    double m_length = 1.0;
    int m_resolution = 6;
    double m_center[3] = {0, 0, 0};
    bool m_capping = true;
    int m_shapeMode = 0;
    double m_secondLength = 0.0;
};
