// xImplantSource: the surface of a rotationally symmetric body along the y axis made of up
// to two segments: a main segment (cylinder or frustum) centred on Center, and an extension
// segment joined to the main segment's lower end, which can be tilted about the x axis at
// the joint. Implant bodies, the implants' collision zone (a cone with a cylindrical
// extension), sleeve and drill cylinders are built with it.
//
// Shapes (upper ring radius -> lower ring radius of each built segment):
//   0  main TopRadius -> BottomRadius; no extension
//   1  no main segment; extension TopRadius -> BottomRadius
//   2  main TopRadius -> BottomRadius; extension BottomRadius -> BottomRadius (a cylinder)
//   3  main TopRadius -> TopRadius (a cylinder); extension TopRadius -> BottomRadius
//   any other value: empty output
// The extension exists only for ExtensionHeight > 0. Its far ring is turned by
// ExtensionAngle degrees about +x through the joint centre (Cx, Cy - Height/2, Cz); its
// joint ring stays. A ring of radius r at height y is the n = Resolution points
// (Cx + r cos t, y, Cz - r sin t), t = i * 6.283185308 / n: it starts on +x and runs
// towards -z. Each segment is built as n quads between its two rings and, with Capping,
// one polygon per ring (its own copy of the ring points), so a capped segment is closed;
// in shapes 2 and 3 the two segments keep separate coincident rings at the joint. The
// output holds triangles only (single-precision points, no normals).
//
// Setters clamp (Resolution to 2..512; lengths, radii and angle to 0..1e299) and mark
// the source modified only when the stored value changes. Not thread-safe (as any VTK
// source): one thread at a time.
#pragma once

#include <vtkPolyDataAlgorithm.h>

class xImplantSource : public vtkPolyDataAlgorithm
{
public:
    // A source with the initial resolution stored as given (callers set it afterwards).
    static xImplantSource *New(int resolution = 6);
    vtkTypeMacro(xImplantSource, vtkPolyDataAlgorithm);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    vtkSetClampMacro(Height, double, 0.0, 1e299);
    vtkGetMacro(Height, double);
    vtkSetClampMacro(TopRadius, double, 0.0, 1e299);
    vtkGetMacro(TopRadius, double);
    vtkSetClampMacro(BottomRadius, double, 0.0, 1e299);
    vtkGetMacro(BottomRadius, double);
    vtkSetClampMacro(ExtensionAngle, double, 0.0, 1e299);
    vtkGetMacro(ExtensionAngle, double);
    // The untilted centre of the extension, written at every rebuild.
    vtkGetVector3Macro(ExtensionCenter, double);
    vtkSetClampMacro(ExtensionHeight, double, 0.0, 1e299);
    vtkGetMacro(ExtensionHeight, double);
    vtkSetVector3Macro(Center, double);
    vtkGetVector3Macro(Center, double);
    vtkSetClampMacro(Resolution, int, 2, 512);
    vtkGetMacro(Resolution, int);
    vtkSetMacro(Capping, int);
    vtkGetMacro(Capping, int);
    vtkBooleanMacro(Capping, int);
    vtkSetMacro(Shape, int);
    vtkGetMacro(Shape, int);

protected:
    explicit xImplantSource(int resolution);
    ~xImplantSource() override = default;
    int RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *) override;

    double Height = 1.0;
    double TopRadius = 0.5;
    double BottomRadius = 0.5;
    double ExtensionAngle = 0.0;
    double ExtensionCenter[3] = {0, 0, 0};
    double ExtensionHeight = 0.0;
    double Center[3] = {0, 0, 0};
    int Resolution = 6;
    int Capping = 1;
    int Shape = 0;

private:
    xImplantSource(const xImplantSource &) = delete;
    void operator=(const xImplantSource &) = delete;
};
