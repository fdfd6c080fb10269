#include "OrvanCAD/core/QVTKWidgetCAD.h"

#include "support/TestSupport.h"

#include <QSignalSpy>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkRenderer.h>

#include <gtest/gtest.h>

namespace {

using praxolite::test::WaitFor;

TEST(QVTKWidgetCADTest, CacheFillsAfterSlowFrameAndDropsOnResize)
{
    QVTKWidgetCAD widget;
    vtkNew<vtkRenderer> renderer;
    widget.GetRenderWindow()->AddRenderer(renderer);
    widget.resize(200, 150);
    widget.show();
    ASSERT_TRUE(WaitFor([&] { return widget.isVisible() && widget.isValid(); }));
    QSignalSpy clean(&widget, &QVTKWidgetCAD::cachedImageClean);
    QSignalSpy dirty(&widget, &QVTKWidgetCAD::cachedImageDirty);
    widget.GetRenderWindow()->SetMultiSamples(0);
    widget.GetRenderWindow()->Render();
    ASSERT_TRUE(WaitFor([&] { return widget.IsCachedImageClean(); }));
    EXPECT_GE(clean.count(), 1);

    widget.resize(220, 160);
    ASSERT_TRUE(WaitFor([&] { return dirty.count() >= 1; }));
    // The resized widget renders again and caches the new frame.
    ASSERT_TRUE(WaitFor([&] { return widget.IsCachedImageClean(); }));
    const int dirtyCount = dirty.count();
    widget.markCachedImageAsDirty();
    widget.markCachedImageAsDirty(); // already empty: no second signal
    EXPECT_EQ(dirty.count(), dirtyCount + 1);
    EXPECT_FALSE(widget.IsCachedImageClean());

    // The same window again changes nothing.
    widget.GetRenderWindow()->Render();
    ASSERT_TRUE(WaitFor([&] { return widget.IsCachedImageClean(); }));
    const int cleanCount = clean.count();
    widget.SetRenderWindow(widget.GetRenderWindow());
    EXPECT_TRUE(widget.IsCachedImageClean());
    EXPECT_EQ(clean.count(), cleanCount);
}

TEST(QVTKWidgetCADTest, MultisamplingKeepsCacheEmpty)
{
    QVTKWidgetCAD widget;
    QSignalSpy clean(&widget, &QVTKWidgetCAD::cachedImageClean);
    widget.GetRenderWindow()->SetMultiSamples(4);
    widget.saveImageToCache();
    EXPECT_FALSE(widget.IsCachedImageClean());
    EXPECT_EQ(clean.count(), 0);
}

TEST(QVTKWidgetCADTest, DeferredRenderRunsInNextPass)
{
    QVTKWidgetCAD widget;
    vtkNew<vtkRenderer> renderer;
    widget.GetRenderWindow()->AddRenderer(renderer);
    widget.setDeferRenderInPaintEvent(true);
    widget.resize(100, 100);
    widget.show();
    ASSERT_TRUE(WaitFor([&] { return widget.isValid(); }));
    widget.markCachedImageAsDirty();
    widget.repaint();
    EXPECT_TRUE(widget.IsDeferredRenderPending());
    EXPECT_TRUE(WaitFor([&] { return !widget.IsDeferredRenderPending(); }));
    // With multisampling there is no image cache: the frame the deferred render drew is
    // shown by the paint it asks for, which must not defer once more (an endless loop).
    EXPECT_FALSE(WaitFor([&] { return widget.IsDeferredRenderPending(); }, 1000));
}

} // namespace
