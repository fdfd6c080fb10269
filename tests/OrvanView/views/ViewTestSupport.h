// Helpers of the view tests: a window holding views at fixed places, grabbing a view as
// the user sees it and reading the picture at a world point.
#pragma once

#include "HeadPhantom.h"
#include "OrvanView/volume/TRawData.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>

class TMainForm;
class xViewWidgetBase;

namespace view_test {

std::unique_ptr<TRawData> MakeVolume(HeadPhantom &phantom);
// Shows the window and waits until every child view has its OpenGL surface.
bool ShowAndWait(QWidget &window);
// The view's picture (one-pixel border cut, as GrabImage gives it).
QImage Grab(xViewWidgetBase *view);
// Grey value of the grabbed picture at the display position of a world point.
int GreyAt(xViewWidgetBase *view, const QImage &image, const double world[3]);
// Standard deviation of the grey values: 0 for a blank picture.
double GreySpread(const QImage &image);
// Saves the picture under the folder named by PRAXOLITE_TEST_SHOTS, when set.
void Keep(const QImage &image, const QString &name);
// Opens the viewer on the phantom through its entry point and shows its main form; null
// when the entry point refused it.
TMainForm *OpenViewer(HeadPhantom &phantom);
// Closes the running viewer's main form and returns once it is deleted.
void CloseViewer();

} // namespace view_test
