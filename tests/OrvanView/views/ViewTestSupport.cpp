#include "ViewTestSupport.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"

#include "OrvanView/views/xViewWidgetBase.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTimer>
#include <QOpenGLWidget>

#include <cmath>

namespace view_test {

std::unique_ptr<TRawData> MakeVolume(HeadPhantom &phantom)
{
    const int dims[3] = {phantom.nx, phantom.ny, phantom.nz};
    return std::make_unique<TRawData>(phantom.voxels.data(), dims, phantom.spacing, phantom.cosines,
                                      phantom.positions.data(), 1000, 4000);
}

bool ShowAndWait(QWidget &window)
{
    window.show();
    return praxolite::test::WaitFor([&] {
        if (!window.isVisible())
            return false;
        for (QOpenGLWidget *gl : window.findChildren<QOpenGLWidget *>())
            if (gl->isVisible() && !gl->isValid())
                return false;
        return true;
    });
}

QImage Grab(xViewWidgetBase *view)
{
    QImage image;
    view->GrabImage(image);
    return image;
}

int GreyAt(xViewWidgetBase *view, const QImage &image, const double world[3])
{
    double display[3];
    view->WorldToDisplay(world, display);
    // Display y counts from the bottom; the grab lost a one-pixel border.
    const int x = int(std::lround(display[0])) - 1;
    const int y = view->height() - 1 - int(std::lround(display[1])) - 1;
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return -1;
    return qGray(image.pixel(x, y));
}

double GreySpread(const QImage &image)
{
    if (image.isNull())
        return 0;
    double sum = 0, sum2 = 0;
    const double n = double(image.width()) * image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int g = qGray(image.pixel(x, y));
            sum += g;
            sum2 += double(g) * g;
        }
    const double mean = sum / n;
    return std::sqrt(std::max(0.0, sum2 / n - mean * mean));
}

void Keep(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("PRAXOLITE_TEST_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

TMainForm *OpenViewer(HeadPhantom &phantom)
{
    int dims[3] = {phantom.nx, phantom.ny, phantom.nz};
    if (xCreate(phantom.voxels.data(), dims, phantom.spacing, phantom.cosines, phantom.positions.data(), 1000, 4000,
                nullptr, 0, nullptr) != 1)
        return nullptr;
    TMainForm *form = ViewerMainForm();
    if (form)
        form->show();
    return form;
}

void CloseViewer()
{
    QTimer::singleShot(20, [] {
        if (ViewerMainForm())
            ViewerMainForm()->close();
    });
    xExec();
}

} // namespace view_test
