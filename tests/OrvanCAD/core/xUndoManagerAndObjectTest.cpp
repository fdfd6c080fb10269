#include "OrvanCAD/core/xObject.h"
#include "OrvanCAD/core/xUndoManager.h"
#include "OrvanCAD/core/xVisualObject.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"
#include "OrvanCAD/volumelabel/xVolumeLabel.h"

#include <gtest/gtest.h>

namespace {

TEST(xObjectTest, PropertiesAndTypedPointers)
{
    xObject bag({{"A", 1}, {"A", 2}, {"Empty", QVariant()}});
    EXPECT_EQ(bag.GetProperty("A").toInt(), 2);
    EXPECT_FALSE(bag.HasProperty("Empty"));
    EXPECT_FALSE(bag.GetProperty("Missing").isValid());
    QVariant out(5);
    EXPECT_FALSE(bag.TryGetProperty("Missing", out));
    EXPECT_EQ(out.toInt(), 5);

    xMeshLabel mesh;
    bag.SetProperty("MeshLabel", QVariant::fromValue(&mesh));
    EXPECT_EQ(bag.GetPointerProperty<xMeshLabel>("MeshLabel"), &mesh);
    EXPECT_EQ(xObject::PointerOfClass(bag.GetProperty("MeshLabel"), "xMeshLabel"), &mesh);
    EXPECT_EQ(bag.GetPointerProperty<xVolumeLabel>("MeshLabel"), nullptr); // no conversion registered
    EXPECT_EQ(xObject::PointerOfClass(bag.GetProperty("A"), "xMeshLabel"), nullptr);
    EXPECT_EQ(xObject::PointerOfClass(bag.GetProperty("MeshLabel"), "xUnknownClass"), nullptr);

    const QColor color = ColorToQColor({1.2f, 0.5f, -0.1f, 1.0f});
    EXPECT_EQ(color, QColor(255, 127, 0, 255));
    EXPECT_FLOAT_EQ(ColorFromQColor(QColor(255, 0, 51))[2], 0.2f);
}

} // namespace
