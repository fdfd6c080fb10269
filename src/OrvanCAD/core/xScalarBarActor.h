// xScalarBarActor: a scalar bar that can stand at a fixed margin from the right edge of
// its view with its annotation labels inside its frame (the colour legend of the mesh
// registration error display).
//
// With anchor at right off it lays out exactly as vtkScalarBarActor. With it on, the
// requested x position (the last SetPosition) is the margin between the frame's right
// edge and the viewport's right edge, kept through resizes. Without tick labels the bar
// is centred in its frame.
//
// Thread safety: as any VTK actor.
#pragma once

#include <vtkScalarBarActor.h>
#include <vtkSmartPointer.h>

class vtkCoordinate;

class xScalarBarActor : public vtkScalarBarActor
{
public:
    static xScalarBarActor *New();
    vtkTypeMacro(xScalarBarActor, vtkScalarBarActor);

    void SetPosition(double x, double y) override;
    void SetPosition(double position[2]) override { SetPosition(position[0], position[1]); }
    vtkCoordinate *GetRequestedPositionCoordinate() const { return m_requested; }

    vtkSetMacro(AnchorAtRight, int);
    vtkGetMacro(AnchorAtRight, int);
    vtkBooleanMacro(AnchorAtRight, int);

protected:
    xScalarBarActor();
    ~xScalarBarActor() override;
    void LayoutTicks() override;
    void ConfigureAnnotations() override;

    int AnchorAtRight = 0;

private:
    xScalarBarActor(const xScalarBarActor &) = delete;
    void operator=(const xScalarBarActor &) = delete;

    vtkSmartPointer<vtkCoordinate> m_requested;
};
