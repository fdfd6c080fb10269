#include "HeadPhantom.h"
#include "ViewTestSupport.h"

#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/views/xViewWidget2D.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTimer>

#include <archive.h>
#include <archive_entry.h>

#include <vtkCamera.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace view_test;

struct CameraListener : IxViewWidgetCameraEvent {
    int notices = 0;
    void *lastView = nullptr;
    void OnViewCameraChanged(IxViewWidgetCameraEvent *, void *view) override
    {
        ++notices;
        lastView = view;
    }
};

void CloseViewer()
{
    QTimer::singleShot(20, [] {
        if (ViewerMainForm())
            ViewerMainForm()->close();
    });
    xExec();
}

TEST(ViewCameraListeners, HearInteractiveMovesAndFinalStatesOnly)
{
    ModalBoxRecorder recorder;
    HeadPhantom phantom(64, 64, 40);
    int dims[3] = {phantom.nx, phantom.ny, phantom.nz};
    ASSERT_EQ(xCreate(phantom.voxels.data(), dims, phantom.spacing, phantom.cosines, phantom.positions.data(), 1000,
                      4000, nullptr, 0, nullptr),
              1);
    TMainForm *form = ViewerMainForm();
    ASSERT_NE(form, nullptr);
    CameraListener listener;
    form->CameraEventSource().Add(&listener);
    {
        QWidget window;
        window.resize(420, 420);
        auto *view = new xViewWidget2D(&window, 0, form->rawData());
        view->setGeometry(0, 0, 400, 400);
        ASSERT_TRUE(ShowAndWait(window));
        listener.notices = 0;
        const int layoutNotices = form->layoutManager()->cameraNotices();

        // A fit moves position, focal point, view-up and scale: listeners hear the end.
        view->FitToWindow();
        EXPECT_EQ(listener.notices, 1);
        EXPECT_EQ(listener.lastView, static_cast<void *>(view));
        EXPECT_EQ(form->layoutManager()->cameraNotices(), layoutNotices + 1);
        view->FitToWindow(); // nothing moved: nothing to hear
        EXPECT_EQ(listener.notices, 1);

        // Interactive moves are heard as they happen.
        view->GetCamera()->Azimuth(5);
        EXPECT_EQ(listener.notices, 2);
        view->StartZoom(200, 200);
        view->Zoom(10);
        EXPECT_EQ(listener.notices, 3);

        // A change while the observer is off reaches nobody.
        view->SetCameraObserverEnabled(false);
        view->GetCamera()->Elevation(3);
        view->SetCameraObserverEnabled(true);
        EXPECT_EQ(listener.notices, 3);
    }
    form->CameraEventSource().Remove(&listener);
    CloseViewer();
}

// The voxels of the head CT in Debian's invesalius-examples (108 slices of 256 x 256).
bool ReadCraniumVoxels(std::vector<int16_t> &voxels)
{
    const char *path = "/usr/share/doc/invesalius-examples/examples/Cranium.inv3";
    if (!QFile::exists(QString::fromLatin1(path)))
        return false;
    archive *reader = archive_read_new();
    archive_read_support_filter_gzip(reader);
    archive_read_support_format_tar(reader);
    bool found = false;
    if (archive_read_open_filename(reader, path, 1 << 16) == ARCHIVE_OK) {
        archive_entry *entry = nullptr;
        while (archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
            const std::string name = archive_entry_pathname(entry);
            if (name.size() < 10 || name.compare(name.size() - 10, 10, "matrix.dat") != 0)
                continue;
            voxels.assign(std::size_t(108) * 256 * 256, 0);
            const la_ssize_t bytes = la_ssize_t(voxels.size() * sizeof(int16_t));
            found = archive_read_data(reader, voxels.data(), std::size_t(bytes)) == bytes;
            break;
        }
    }
    archive_read_free(reader);
    return found;
}

TEST(RealHeadCT, AxialViewOfTheLowestSlicesShowsTheTeeth)
{
    std::vector<int16_t> voxels;
    if (!ReadCraniumVoxels(voxels))
        GTEST_SKIP() << "invesalius-examples is not installed";
    const int dims[3] = {256, 256, 108};
    const double spacing[3] = {0.9570312, 0.9570312, 1.5};
    // The file keeps its rows from the back of the head to the face: its column
    // direction is -y, which the volume mirrors on load.
    const double cosines[9] = {1, 0, 0, 0, -1, 0, 0, 0, 1};
    std::vector<double> positions(3 * 108, 0.0);
    for (int k = 0; k < 108; ++k)
        positions[216 + std::size_t(k)] = 1.5 * k;
    TRawData volume(voxels.data(), dims, spacing, cosines, positions.data(), -18, 406);

    QWidget window;
    window.resize(520, 520);
    auto *axial = new xViewWidget2D(&window, 0, &volume);
    axial->setGeometry(0, 0, 512, 512);
    ASSERT_TRUE(ShowAndWait(window));
    double origin[3];
    axial->GetOrigin(origin);
    origin[2] = 4 * 1.5 / volume.GetMinSpacing(); // the fifth slice: the dental arch
    axial->SetPlaneOrigin(origin);
    axial->FitToWindow();
    axial->UpdateView(true);
    const QImage image = Grab(axial);
    Keep(image, QStringLiteral("cranium_axial"));
    EXPECT_GT(GreySpread(image), 20.0);
    int bright = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            bright += qGray(image.pixel(x, y)) > 200;
    EXPECT_GT(bright, 200); // enamel and bone at the default window of 4000 / 1000
    // The teeth lie in the anterior (upper) half of the picture.
    int brightTop = 0;
    for (int y = 0; y < image.height() / 2; ++y)
        for (int x = 0; x < image.width(); ++x)
            brightTop += qGray(image.pixel(x, y)) > 200;
    EXPECT_GT(brightTop, bright / 2);
}

} // namespace
