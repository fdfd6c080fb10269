#include "HeadPhantom.h"
#include "ViewTestSupport.h"

#include "OrvanView/chrome/TViewToolbars.h"
#include "OrvanView/chrome/TWizardTextSeperator.h"
#include "OrvanView/presenters/TCrossSectionLayout.h"
#include "OrvanView/presenters/TPresenterWindow2D.h"
#include "OrvanView/presenters/TPresenterWindow3D.h"
#include "OrvanView/scene/TCurveSource.h"
#include "OrvanView/views/xViewWidget2D.h"
#include "common/CXml.h"
#include "common/Settings.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSlider>
#include <QVariant>
#include <QFrame>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace view_test;

class PresenterWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetSettingsFolder(praxolite::test::HomeFolder() + QStringLiteral("/"));
        OpenOptionsIni();
        volume = MakeVolume(phantom);
        TRawData::SetCurrent(volume.get());
    }
    void TearDown() override { TRawData::SetCurrent(nullptr); }
    HeadPhantom phantom{64, 64, 40, 0.25, 0.25, 0.5};
    std::unique_ptr<TRawData> volume;
};

TEST_F(PresenterWindowTest, GridPlacesViewsAtTheirPixels)
{
    TPresenterWindow2D presenter;
    ASSERT_TRUE(presenter.CreateView(0));
    EXPECT_FALSE(presenter.CreateView(0)); // one view only
    presenter.resize(640, 480);
    presenter.CreateCrossSections(3, 2);
    presenter.LayoutViews(640, 480);
    ASSERT_EQ(presenter.GetViewCount(), 6);
    EXPECT_EQ(presenter.GetLayoutName(), QStringLiteral("3x2"));
    EXPECT_TRUE(presenter.HasLayout(2, 3));
    EXPECT_EQ(presenter.GetView(-1), nullptr);
    EXPECT_EQ(presenter.GetView(6), nullptr);
    EXPECT_EQ(presenter.GetCurrentView(), presenter.GetView(3));
    const int xs[3] = {1, 214, 427}, ys[2] = {1, 241};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(presenter.GetView(r * 3 + c)->geometry(), QRect(xs[c], ys[r], 210, 238)) << r << c;
}

TEST_F(PresenterWindowTest, SeriesMembersSitAlongTheNormalOrOnTheCurve)
{
    TPresenterWindow2D presenter;
    ASSERT_TRUE(presenter.CreateView(1));
    presenter.resize(800, 300);
    double centre[3], normal[3];
    presenter.GetCurrentView()->GetOrigin(centre);
    presenter.GetCurrentView()->GetNormal(normal);
    presenter.CreateCrossSections(5, 1);
    ASSERT_EQ(presenter.GetCurrentView(), presenter.GetView(2));
    for (int i = 0; i < 5; ++i) {
        double origin[3];
        presenter.GetView(i)->GetOrigin(origin);
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(origin[a], centre[a] + (i - 2) * 30.0 * normal[a], 1e-9) << i;
        EXPECT_EQ(presenter.GetView(i)->GetViewType(), 1);
    }
    double colour[4];
    presenter.GetView(0)->GetViewColor(colour);
    EXPECT_EQ(colour[0] + colour[1], 2.0); // yellow
    presenter.GetView(4)->GetViewColor(colour);
    EXPECT_EQ(colour[1] + colour[2], 2.0); // cyan
    presenter.CreateCrossSections(4, 1);
    EXPECT_EQ(presenter.GetCurrentView(), presenter.GetView(2));
    EXPECT_EQ(presenter.GetCrossSectionLayout()->Offset(0), -2);
    EXPECT_EQ(presenter.GetCrossSectionLayout()->Offset(3), 1);
    presenter.ClearCrossSections();
    EXPECT_EQ(presenter.GetViewCount(), 1);
    presenter.GetView(0)->GetViewColor(colour);
    EXPECT_EQ(colour[2], 1.0); // the coronal view's own blue again

    // Along a curve, a member whose index passes the end sits on the end point.
    TCurveSource curve;
    std::vector<double> points;
    for (int i = 0; i < 10; ++i)
        points.insert(points.end(), {double(i), 0.0, 0.0});
    const double up[3] = {0, 0, 1};
    curve.SetSimpleSpline(10, points.data(), up);
    TCrossSectionLayout layout;
    layout.SetCount(5);
    layout.SetSpacing(3);
    const double nearEnd[3] = {8, 0.2, 0};
    layout.SetCentre(nearEnd);
    layout.SetCurve(&curve);
    TCrossSectionLayout::Plane plane;
    ASSERT_TRUE(layout.GetPlane(4, plane));
    EXPECT_DOUBLE_EQ(plane.origin[0], 9.0);
    ASSERT_TRUE(layout.GetPlane(0, plane));
    EXPECT_DOUBLE_EQ(plane.origin[0], 2.0);
    EXPECT_NEAR(std::fabs(plane.normal[0]), 1.0, 1e-9); // the plane stands across the curve
    layout.SetCount(0);
    EXPECT_EQ(layout.GetCount(), 5);
    layout.SetSpacing(10);
    EXPECT_DOUBLE_EQ(ReadDoubleSetting(QString(), QStringLiteral("CrossSectionSpacing"), 0), 2.5);
}

TEST_F(PresenterWindowTest, FinishToolbarReplacesTheToolbarOneAtATime)
{
    TPresenterWindow2D presenter;
    ASSERT_TRUE(presenter.CreateView(0));
    presenter.resize(400, 400);
    presenter.show();
    QWidget *toolbar = presenter.GetToolbar();
    presenter.ShowFinishToolbar(9, true);
    TFinishToolbar *curve = presenter.GetFinishToolbar();
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->GetFinishButton()->text(), QStringLiteral("Finish Curve"));
    EXPECT_FALSE(toolbar->isVisible());
    presenter.ShowFinishToolbar(9, true);
    EXPECT_EQ(presenter.GetFinishToolbar(), curve);
    presenter.ShowFinishToolbar(4, false); // another type, hidden: nothing changes
    EXPECT_EQ(presenter.GetFinishToolbarType(), 9);
    presenter.ShowFinishToolbar(4, true);
    ASSERT_NE(presenter.GetFinishToolbar(), nullptr);
    EXPECT_EQ(presenter.GetFinishToolbar()->GetFinishButton()->text(), QStringLiteral("Finish Polygon"));
    EXPECT_FALSE(toolbar->isVisible());
    presenter.GetFinishToolbar()->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    EXPECT_EQ(presenter.GetFinishToolbarType(), 0);
    EXPECT_TRUE(toolbar->isVisible());
}

TEST_F(PresenterWindowTest, ZappersFollowTheSetting)
{
    {
        TPresenterWindow2D presenter;
        ASSERT_TRUE(presenter.CreateView(2));
        auto *zapper = qobject_cast<TMPRZapperToolbar *>(presenter.GetZapper());
        ASSERT_NE(zapper, nullptr);
        EXPECT_EQ(zapper->width(), 37);
        presenter.resize(500, 400);
        presenter.Relayout(500, 400);
        EXPECT_EQ(zapper->geometry(), QRect(498 - 46, 398 / 4, 37, 398 / 2));
        // The slider moves the slice in tenths of a millimetre.
        const int before = zapper->GetSlider()->value();
        zapper->GetSlider()->setValue(before + 20);
        EXPECT_NEAR(presenter.GetSlicePosition(), (before + 20) / 10.0, 1e-6);
        EXPECT_NEAR(presenter.GetSliceRange(), 64 * 0.25, 1e-9);
    }
    WriteIntSetting(QStringLiteral("MainSettings"), QStringLiteral("ShowZappers"), 0);
    TPresenterWindow2D plain;
    ASSERT_TRUE(plain.CreateView(0));
    EXPECT_EQ(plain.GetZapper(), nullptr);
    plain.Relayout(300, 300);
    WriteIntSetting(QStringLiteral("MainSettings"), QStringLiteral("ShowZappers"), 1);
}

TEST_F(PresenterWindowTest, BookmarksRoundTripAndStoredCountsAreBounded)
{
    TPresenterWindow2D presenter;
    ASSERT_TRUE(presenter.CreateView(0));
    xViewWidgetBase *view = presenter.GetView(0);
    view->SetWindowLevel(400, 1000);
    presenter.AddBookmark(7);
    const double origin[3] = {10, 12, 14}, normal[3] = {0, 1, 0}, y[3] = {0, 0, -1}, x[3] = {1, 0, 0};
    view->SetPlane(origin, normal, y, x);
    view->SetRenderMode(1, 6);
    presenter.AddBookmark(9);

    CXml document;
    presenter.SaveBookmarks(document, QStringLiteral("P::"));
    int count = 0, columns = 0;
    EXPECT_EQ(document.GetInt("P::PRESENTER_WINDOW::BOOKMARKS_COUNT", count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(document.GetInt("P::PRESENTER_WINDOW::BOOKMARK_1::COLUMNS", columns), 0);
    EXPECT_EQ(columns, 1);
    double window[2];
    ASSERT_EQ(document.GetDoubleArray("P::PRESENTER_WINDOW::VIEW_WIDGET::BOOKMARK_0::WINDOW_LEVEL_WIDTH", window, 2),
              0);
    EXPECT_DOUBLE_EQ(window[0], 400); // width first
    EXPECT_DOUBLE_EQ(window[1], 1000);
    double thickness = 0;
    EXPECT_EQ(document.GetDouble("P::PRESENTER_WINDOW::VIEW_WIDGET::BOOKMARK_1::MIP_THICKENSS", thickness), 0);
    EXPECT_DOUBLE_EQ(thickness, 6);

    TPresenterWindow2D other;
    ASSERT_TRUE(other.CreateView(0));
    other.LoadBookmarks(document, QStringLiteral("P::"));
    ASSERT_EQ(other.GetBookmarkLayouts().size(), 2);
    EXPECT_EQ(other.GetBookmarkLayouts().at(1).origin[0], 0.0);
    other.RestoreBookmark(9);
    double restored[3];
    other.GetView(0)->GetOrigin(restored);
    EXPECT_DOUBLE_EQ(restored[1], 12);
    EXPECT_EQ(other.GetView(0)->GetRenderMode(), 1);
    other.RestoreBookmark(99); // unknown: nothing happens
    EXPECT_EQ(other.GetView(0)->FindBookmark(99), 2);

    // A stored count larger than the records present reads only the records present.
    document.SetInt("P::PRESENTER_WINDOW::VIEW_WIDGET::BOOKMARKS_COUNT", 2000000000);
    document.SetInt("P::PRESENTER_WINDOW::BOOKMARKS_COUNT", 2000000000);
    TPresenterWindow2D hostile;
    ASSERT_TRUE(hostile.CreateView(0));
    hostile.LoadBookmarks(document, QStringLiteral("P::"));
    EXPECT_EQ(hostile.GetBookmarkLayouts().size(), 2);
    EXPECT_EQ(hostile.GetView(0)->GetBookmarks().size(), 2u);
    // Loading twice keeps both copies.
    hostile.GetView(0)->LoadBookmarks(document, QStringLiteral("P::PRESENTER_WINDOW::"));
    EXPECT_EQ(hostile.GetView(0)->GetBookmarks().size(), 4u);
}

TEST_F(PresenterWindowTest, StoredPicturesAndSliceStates)
{
    // Three bands along x: 800, 1000 and 1200.
    for (int k = 0; k < phantom.nz; ++k)
        for (int j = 0; j < phantom.ny; ++j)
            for (int i = 0; i < phantom.nx; ++i)
                phantom.voxels[(std::size_t(k) * phantom.ny + j) * phantom.nx + i] =
                    int16_t(i < 16 ? 800 : (i < 40 ? 1000 : 1200));
    volume->GetImage()->Modified();
    QWidget window;
    auto *view = new xViewWidget2D(&window, 0, volume.get());
    view->setGeometry(0, 0, 200, 200);
    ASSERT_TRUE(ShowAndWait(window));
    view->SetWindowLevel(400, 1000);
    view->SetStackView(true);
    const int rect[2] = {64, 64};
    view->SetImageRect(rect);
    CXml document;
    view->SaveImage(document, QStringLiteral("R::"), QStringLiteral("O::"));
    view->SetStackView(false);
    view->SaveImage(document, QStringLiteral("R::"), QStringLiteral("O::"));
    int count = 0;
    document.GetInt("R::IMAGE_COUNT", count);
    EXPECT_EQ(count, 2);
    QImage picture;
    ASSERT_EQ(document.GetImage("R::IMAGE_0::QIMAGE", picture), 0);
    ASSERT_EQ(picture.size(), QSize(64, 64));
    EXPECT_EQ(qGray(picture.pixel(8, 32)), 0);    // 800: black
    EXPECT_EQ(qGray(picture.pixel(28, 32)), 127); // 1000
    EXPECT_EQ(qGray(picture.pixel(52, 32)), 255); // 1200: white
    std::string type, labels;
    document.GetString("R::IMAGE_1::IMAGE_TYPE", type);
    EXPECT_EQ(type, "AXIAL");
    document.GetString("R::IMAGE_1::AXIS_LABELS::LEFT_LABEL", labels);
    EXPECT_EQ(labels, "R");
    const char *raw = nullptr;
    int bytes = 0;
    ASSERT_EQ(document.GetData("R::IMAGE_1::RAW_DATA", raw, bytes), 0);
    int dims[2];
    ASSERT_EQ(document.GetIntArray("R::IMAGE_1::IMAGE_DIMENSION", dims, 2), 0);
    EXPECT_EQ(bytes, dims[0] * dims[1] * 2);
    std::string filter;
    document.GetString("R::IMAGE_1::FILTER_TYPE", filter);
    EXPECT_EQ(filter, "MPR");

    CXml states;
    view->SetRenderMode(2, 8);
    view->SaveSliceState(states, QStringLiteral("S::"));
    auto *second = new xViewWidget2D(&window, 0, volume.get());
    states.DeleteTag("S::WINDOW_LEVEL"); // a window key alone is ignored
    second->LoadSliceState(states, QStringLiteral("S::"));
    EXPECT_EQ(second->GetRenderMode(), 2);
    EXPECT_DOUBLE_EQ(second->GetSlabThickness(), 8);
    double secondWindow[2];
    second->GetWindowLevel(secondWindow);
    EXPECT_NE(secondWindow[0], 400);
}

TEST_F(PresenterWindowTest, ThreeDPresenterAndToolBoxes)
{
    TPresenterWindow3D presenter;
    ASSERT_TRUE(presenter.CreateView(3));
    ASSERT_TRUE(presenter.CreateView(3));
    EXPECT_EQ(presenter.GetViewCount(), 1);
    EXPECT_NE(presenter.Get3DView(), nullptr);
    EXPECT_EQ(presenter.GetFrameColor(), QColor(Qt::white));
    EXPECT_EQ(presenter.GetZapper(), nullptr);
    presenter.UpdateToolbars(); // no zapper: nothing at all
    TPresenterWindow3D surfaces;
    surfaces.CreateView(7);
    EXPECT_FALSE(surfaces.GetToolbar()->isVisibleTo(&surfaces));
    EXPECT_TRUE(presenter.GetToolbar()->isVisibleTo(&presenter));
    EXPECT_TRUE(presenter.KeepsViewInLayout(5));

    QMainWindow main;
    auto *box = new TCPRToolbox(&main);
    QPointer<TCPRToolbox> guard(box);
    box->move(123, 77);
    box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    auto *again = new TCPRToolbox(&main);
    again->ShowToolbox();
    EXPECT_EQ(again->pos(), QPoint(123, 77));

    TWizardTextSeperator separator{QString()};
    EXPECT_TRUE(separator.GetLabel()->text().isEmpty());
    EXPECT_TRUE(separator.GetFrame()->property("spacingFrame").toBool());
    EXPECT_TRUE(separator.GetLabel()->property("dynamicNameLabel").toBool());
    EXPECT_EQ(separator.objectName(), QStringLiteral("wizardtextseperator"));
}

} // namespace
