// The hot-spot pictures of the view tools: small RGBA pictures from the application's
// "/../Resources/hotspots/" folder, resampled by the desktop's device pixel ratio and drawn
// as unpickable 2D image actors in a view's overlay layer, centred on their point. A tool
// keeps each picture untouched and a tinted copy drawn over it; tinting paints every
// visible pixel in one colour and caps its alpha at 128 (a parallel loop over the pixels,
// each pixel written by one worker). A picture counts as hit when the pointer is within
// its radius (half its larger extent) of the centre.
//
// Plus the display helpers the implant, pin and matching tools share. GUI thread only
// (the tint loop finishes before it returns).
#pragma once

#include <QString>

#include <vtkSmartPointer.h>

class vtkActor2D;
class vtkImageData;
class vtkImageMapper;
class xViewWidgetBase;

// One picture prop of one view.
struct xHotSpotProp {
    vtkSmartPointer<vtkImageMapper> mapper;
    vtkSmartPointer<vtkActor2D> actor;
};

// Loads "/../Resources/hotspots/<name>" under the application folder into the picture,
// resampled by the desktop's device pixel ratio; an unreadable file leaves it empty.
void LoadHotSpotPicture(const QString &name, vtkImageData *picture);
// Half the larger of the picture's width and height, from its bounds (0 when empty).
double HotSpotRadius(vtkImageData *picture);
// Paints every pixel whose alpha is not 0 in (r, g, b) and lowers its alpha to 128 when
// above; transparent pixels and pictures without 4-component 8-bit scalars stay.
void TintHotSpot(vtkImageData *picture, int red, int green, int blue);
// A mapper showing the picture as it is (colour window 255, level 127.5) and an
// unpickable 2D actor with it.
xHotSpotProp CreateHotSpotProp(vtkImageData *picture);
// Lower-left corner of the prop at (x - radius, y - radius).
void PlaceHotSpotProp(const xHotSpotProp &prop, const double display[3], double radius);

// Display position of a world point: in the panoramic view the point is first carried
// into the panoramic image (at the curve position nearest the reference, or nearest the
// point without one); elsewhere it is converted as it stands (not projected on the slice).
void ToolDisplayPosition(xViewWidgetBase *view, const double point[3], const double *reference, double out[3]);
// The factor that makes a world length span pixels / 2 display pixels at the point
// (1 when it already does within tolerance / 2).
double ToolWorldScale(xViewWidgetBase *view, const double point[3], double length, double pixels,
                      double tolerance);
// The point where the pick ray under (x, y) (through the depth of the reference) meets
// the view's slice plane.
void ToolSlicePoint(xViewWidgetBase *view, int x, int y, const double reference[3], double out[3]);
// Renders the view's window now.
void RenderToolView(xViewWidgetBase *view);
