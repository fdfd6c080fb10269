#include "OrvanCAD/core/xObject.h"
#include "OrvanCAD/core/xUndoManager.h"
#include "OrvanCAD/core/xVisualObject.h"

#include <gtest/gtest.h>

namespace {

struct SizedCommand : xUndoData {
    std::size_t size;
    int *value;
    int target;
    int previous = 0;
    SizedCommand(std::size_t s, int *v, int t) : size(s), value(v), target(t) {}
    void Redo() override
    {
        previous = *value;
        *value = target;
    }
    void Undo() override { *value = previous; }
    std::size_t GetSize() const override { return size; }
};

TEST(xUndoManagerTest, CursorRedoTailAndTrimming)
{
    xUndoManager undo;
    int value = 0;
    for (int i = 1; i <= 3; ++i)
        undo.AddSingleUndo(nullptr, new SizedCommand(10, &value, i), QString("Set %1").arg(i), 0);
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(undo.Undo());
    EXPECT_TRUE(undo.Undo());
    EXPECT_EQ(value, 1);
    EXPECT_EQ(undo.GetNextOperationName(), "Set 2");
    undo.BeginOperation("New", 0); // drops the two undone operations
    undo.EndOperation();
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_EQ(undo.GetHistory().size(), 2u);
    undo.EndOperation(); // none open: nothing

    for (int i = 0; i < 20; ++i)
        undo.AddSingleUndo(nullptr, new SizedCommand(10, &value, i), "Many", 0);
    EXPECT_EQ(undo.GetHistory().size(), xUndoManager::kMaximumOperations);

    // Over the memory budget the history shrinks to the minimum.
    undo.AddSingleUndo(nullptr, new SizedCommand(xUndoManager::kMemoryBudget, &value, 7), "Big", 0);
    EXPECT_EQ(undo.GetHistory().size(), 2u);
    undo.SetMinimumOperations(1);
    undo.AddSingleUndo(nullptr, new SizedCommand(xUndoManager::kMemoryBudget, &value, 8), "Bigger", 0);
    EXPECT_EQ(undo.GetHistory().size(), 1u);
    EXPECT_EQ(undo.GetLastOperationName(), "Bigger");

    // Without an open operation a command is applied at once and not kept.
    undo.Clear();
    undo.AddUndo(nullptr, new SizedCommand(10, &value, 42));
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(undo.GetHistory().empty());
}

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
