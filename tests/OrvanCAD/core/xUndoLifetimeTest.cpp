// No undo command may outlive the object it points at, whatever releases that object:
// trimming, the removal of single commands, or a deletion without undo.
#include "DocumentFixture.h"

#include "OrvanCAD/core/xVisualObjectUndo.h"

namespace {

class xUndoLifetimeTest : public DocumentFixture
{
protected:
    // Commands filed under the object's own owner key, across the whole history.
    static int CommandsOf(const xUndo *owner)
    {
        int count = 0;
        for (const auto &operation : undo()->GetHistory())
            for (const xUndoEntry &entry : operation->entries)
                count += entry.owner == owner ? 1 : 0;
        return count;
    }
    static void RecordHide(xVisualObject *object)
    {
        undo()->AddSingleUndo(object, new xVisualObjectVisibleUndo(object, false), "Hide", 1);
    }
};

TEST_F(xUndoLifetimeTest, TrimmingTheRecordThatHoldsAnObjectRemovesTheObjectsCommands)
{
    std::shared_ptr<xMeshLabel> mesh = AddMesh(1);
    xMeshLabel *raw = mesh.get();
    const xUndo *owner = raw;
    document->DeleteVisualObject(raw, true); // the delete record holds the object now
    RecordHide(raw);                         // a later command of the object itself
    ASSERT_EQ(CommandsOf(owner), 1);
    std::weak_ptr<xMeshLabel> alive = mesh;
    mesh.reset();

    undo()->SetMinimumOperations(1);
    undo()->SetSizeBudget(0); // the next operation trims the oldest one
    undo()->BeginOperation("Next", 1);
    undo()->EndOperation();

    EXPECT_TRUE(alive.expired());
    EXPECT_EQ(CommandsOf(owner), 0);
    EXPECT_EQ(undo()->GetPendingRemovalCount(), 0u);
    while (undo()->Undo()) {
    }
}

TEST_F(xUndoLifetimeTest, RemovingTheAddAndThenTheDeleteRecordLeavesNoCommandOfTheObject)
{
    std::shared_ptr<xMeshLabel> mesh = AddMesh(1, true);
    xMeshLabel *raw = mesh.get();
    RecordHide(raw);
    document->DeleteVisualObject(raw, true);
    xUndoData *add = document->FindAddObjectUndo(raw);
    xUndoData *remove = document->FindDeleteObjectUndo(raw);
    ASSERT_NE(add, nullptr);
    ASSERT_NE(remove, nullptr);
    std::weak_ptr<xMeshLabel> alive = mesh;
    mesh.reset();

    undo()->RemoveUndoData(add, false);
    EXPECT_FALSE(alive.expired()); // still held by the delete record
    undo()->RemoveUndoData(remove, false);
    EXPECT_TRUE(alive.expired());
    EXPECT_EQ(CommandsOf(raw), 0);
    while (undo()->Undo()) {
    }
    EXPECT_TRUE(document->GetVisualObjects().empty());
}

TEST_F(xUndoLifetimeTest, DeletingWithoutUndoReleasesTheObjectAndItsAddRecordTakesNoOther)
{
    std::shared_ptr<xMeshLabel> first = AddMesh(1, true);
    std::weak_ptr<xMeshLabel> alive = first;
    RecordHide(first.get());
    const xUndo *owner = first.get();
    document->DeleteVisualObject(first.get(), false);
    first.reset();
    EXPECT_TRUE(alive.expired()); // the add record does not keep it
    EXPECT_EQ(CommandsOf(owner), 0);

    AddMesh(2); // takes the position the add record stored
    while (undo()->Undo()) {
    }
    EXPECT_EQ(Ids(), std::vector<int>{2});
}

TEST_F(xUndoLifetimeTest, ClearingTheHistoryReleasesHeldObjectsAndTheirCommands)
{
    std::shared_ptr<xMeshLabel> mesh = AddMesh(1, true);
    std::weak_ptr<xMeshLabel> alive = mesh;
    undo()->Undo(); // the add record holds the object
    ASSERT_TRUE(document->GetVisualObjects().empty());
    mesh.reset();
    EXPECT_FALSE(alive.expired());
    undo()->Clear();
    EXPECT_TRUE(alive.expired());
    EXPECT_EQ(undo()->GetPendingRemovalCount(), 0u);
}

} // namespace
