#include "browser/loader/TDllLoader.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(STLPreview, ViewerRendersAnSTLFileIntoAPicture)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display (the test command runs under Xvfb)";
    TDllLoader table; // fills the process-wide preview entry
    ASSERT_NE(g_renderSTLPreview, nullptr) << table.loadError().toStdString();
    QTemporaryDir dir;
    const QString stl = dir.path() + QStringLiteral("/tooth,1.stl");
    QFile file(stl);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("solid t\n"
               "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"
               "facet normal 0 0 1\nouter loop\nvertex 1 0 0\nvertex 1 1 0\nvertex 0 1 0\nendloop\nendfacet\n"
               "endsolid t\n");
    file.close();
    const QString png = dir.path() + QStringLiteral("/preview.png");
    ASSERT_EQ(g_renderSTLPreview(stl.toLocal8Bit().constData(), png.toLocal8Bit().constData(), 120, 80), 1);
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(120, 80));
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(41, 110, 179));   // the "SelectedItem" background
    EXPECT_NE(QColor(image.pixel(60, 40)), QColor(41, 110, 179)); // the white mesh fills the middle

    EXPECT_EQ(g_renderSTLPreview(stl.toLocal8Bit().constData(), "/no/such/folder/x.png", 10, 10), 0);
}

} // namespace
