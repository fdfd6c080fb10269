#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xUndoManager.h"
#include "OrvanCAD/core/xWidget.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Appends its letter to a shared log on Redo and removes it on Undo; counts deletions.
struct LogCommand : xUndoData {
    std::string *log;
    char letter;
    std::size_t size;
    int *deleted;
    LogCommand(std::string *l, char c, std::size_t s = 10, int *d = nullptr) : log(l), letter(c), size(s), deleted(d) {}
    ~LogCommand() override
    {
        if (deleted)
            ++*deleted;
    }
    void OnAdded() override { Redo(); }
    void Redo() override { log->push_back(letter); }
    void Undo() override
    {
        ASSERT_FALSE(log->empty());
        ASSERT_EQ(log->back(), letter);
        log->pop_back();
    }
    std::size_t Size() const override { return size; }
};

struct Owner : xUndo {};

TEST(xUndoManagerTest, UndoRedoRestoreExactlyAndTheRedoTailIsDropped)
{
    xUndoManager undo;
    std::string log;
    int notices = 0;
    undo.AddCallback(&notices, std::function<void()>([&] { ++notices; }));
    for (char c : std::string("abc"))
        undo.AddSingleUndo(nullptr, new LogCommand(&log, c), QString(c), 1);
    EXPECT_EQ(log, "abc");
    EXPECT_EQ(notices, 3); // one per closed operation
    EXPECT_TRUE(undo.Undo());
    EXPECT_TRUE(undo.Undo());
    EXPECT_EQ(log, "a");
    EXPECT_EQ(undo.GetLastOperationName(), "a");
    EXPECT_EQ(undo.GetNextOperationName(), "b");
    EXPECT_TRUE(undo.Redo());
    EXPECT_EQ(log, "ab");
    EXPECT_TRUE(undo.Redo());
    EXPECT_FALSE(undo.Redo());
    EXPECT_EQ(log, "abc");
    undo.Undo();
    undo.Undo();
    undo.BeginOperation("d", 0);
    undo.AddUndo(nullptr, new LogCommand(&log, 'd'));
    undo.EndOperation();
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_EQ(undo.GetHistory().size(), 2u);
    undo.EndOperation(); // nothing open: nothing happens
    EXPECT_EQ(log, "ad");
    EXPECT_EQ(undo.TakeLastUndo(), nullptr);
}

TEST(xUndoManagerTest, CountAndSizeLimits)
{
    xUndoManager undo;
    std::string log;
    for (int i = 0; i < 12; ++i)
        undo.AddSingleUndo(nullptr, new LogCommand(&log, 'x'), QString::number(i), 0);
    EXPECT_EQ(undo.GetHistory().size(), 12u);
    undo.AddSingleUndo(nullptr, new LogCommand(&log, 'y'), "13", 0);
    EXPECT_EQ(undo.GetHistory().size(), 12u);
    EXPECT_EQ(undo.GetHistory().front()->GetName(), "1");

    // Over the budget with exactly the minimum: nothing goes; one more and the oldest goes.
    xUndoManager sized;
    sized.AddSingleUndo(nullptr, new LogCommand(&log, 'b', 900000), "big", 0);
    sized.AddSingleUndo(nullptr, new LogCommand(&log, 'c', 900000), "bigger", 0);
    EXPECT_EQ(sized.GetHistory().size(), 2u);
    sized.AddSingleUndo(nullptr, new LogCommand(&log, 'd', 10), "small", 0);
    EXPECT_EQ(sized.GetHistory().size(), 3u);
    sized.AddSingleUndo(nullptr, new LogCommand(&log, 'e', 10), "tiny", 0);
    ASSERT_EQ(sized.GetHistory().size(), 3u); // the oldest went, then the budget held
    EXPECT_EQ(sized.GetHistory().front()->GetName(), "bigger");
}

TEST(xUndoManagerTest, ReopenedOperationUndoesNewestFirst)
{
    xUndoManager undo;
    std::string log;
    undo.AddSingleUndo(nullptr, new LogCommand(&log, 'a'), "drag", 2);
    EXPECT_TRUE(undo.ReopenLastOperation());
    EXPECT_TRUE(undo.IsOperationOpen());
    undo.AddUndo(nullptr, new LogCommand(&log, 'b'));
    undo.AddUndo(nullptr, new LogCommand(&log, 'c'));
    std::unique_ptr<xUndoData> taken(undo.TakeLastUndo());
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(static_cast<LogCommand *>(taken.get())->letter, 'c');
    log.pop_back(); // 'c' was performed; the caller owns it now
    undo.EndOperation();
    ASSERT_EQ(undo.GetHistory().size(), 1u);
    EXPECT_EQ(undo.GetHistory()[0]->entries.size(), 2u);
    EXPECT_TRUE(undo.Undo());
    EXPECT_EQ(log, "");
    EXPECT_FALSE(undo.ReopenLastOperation()); // nothing done any more
}

TEST(xUndoManagerTest, RemovingAnObjectsCommandsCompactsTheHistory)
{
    xUndoManager undo;
    std::string log;
    Owner going, staying;
    int deleted = 0;
    undo.AddSingleUndo(&staying, new LogCommand(&log, 'a'), "a", 0);
    undo.AddSingleUndo(&going, new LogCommand(&log, 'b', 10, &deleted), "b", 0);
    undo.BeginOperation("mixed", 0);
    undo.AddUndo(&staying, new LogCommand(&log, 'c'));
    undo.AddUndo(&going, new LogCommand(&log, 'd', 10, &deleted));
    undo.AddUndo(&staying, new LogCommand(&log, 'e', 10, &deleted)); // after the owner's first entry
    undo.EndOperation();
    undo.AddSingleUndo(&going, new LogCommand(&log, 'f', 10, &deleted), "f", 0);
    undo.Undo(); // "f" is undone: in the redo tail
    ASSERT_EQ(undo.GetCursor(), 3u);

    undo.RemoveObject(&going);
    EXPECT_EQ(deleted, 4); // b, d, e, f deleted without undoing
    ASSERT_EQ(undo.GetHistory().size(), 2u);
    EXPECT_EQ(undo.GetHistory()[1]->entries.size(), 1u);
    EXPECT_EQ(undo.GetCursor(), 2u); // "b" went from the done part
    EXPECT_FALSE(undo.CanRedo());

    // A removal by command, undoing it first.
    const xUndoData *command = undo.GetHistory()[0]->entries.front().command.get();
    const std::string before = log;
    undo.RemoveUndoData(command, false);
    EXPECT_EQ(undo.GetHistory().size(), 1u);
    EXPECT_EQ(undo.GetCursor(), 1u);
    EXPECT_EQ(log, before);

    undo.DiscardLastOperation();
    EXPECT_TRUE(undo.GetHistory().empty());
    EXPECT_FALSE(undo.Undo());
}

} // namespace

namespace {

struct ViewEnterCounter : IxViewEnterEvent {
    int count = 0;
    void OnViewEnter(IxViewEnterEvent *) override { ++count; }
};

class xUndoManagerToolTest : public ::testing::Test
{
protected:
    void SetUp() override { *xInputMode::Instance() = std::make_unique<xInputMode>(); }
    void TearDown() override
    {
        xInputMode::Get()->GetCurrentToolRef().reset();
        xInputMode::Instance()->reset();
    }
    xWidget *StartTestTool()
    {
        xInputMode::Get()->GetCurrentToolRef() = std::make_unique<xWidget>();
        return xInputMode::Get()->GetCurrentToolRef().get();
    }
};

TEST_F(xUndoManagerToolTest, ActiveToolLimitsUndoAndKeepsItsFirstOperation)
{
    xUndoManager undo;
    std::string log;
    undo.AddSingleUndo(nullptr, new LogCommand(&log, 'a'), "before", 0);
    xWidget *tool = StartTestTool();
    EXPECT_FALSE(undo.CanUndo()); // the tool recorded nothing
    undo.AddSingleUndo(tool, new LogCommand(&log, 'b'), "tool start", 0);
    EXPECT_FALSE(undo.CanUndo()); // its first operation cannot be undone while it runs
    undo.AddSingleUndo(tool, new LogCommand(&log, 'c'), "tool step", 0);
    EXPECT_TRUE(undo.CanUndo());
    EXPECT_TRUE(undo.Undo());
    EXPECT_FALSE(undo.Undo());
    EXPECT_EQ(log, "ab");
    undo.Redo();

    // Trimming: once "before" is gone, the tool's first operation is the oldest and survives.
    for (int i = 0; i < 12; ++i)
        undo.AddSingleUndo(tool, new LogCommand(&log, 'x'), QString::number(i), 0);
    EXPECT_EQ(undo.GetHistory().size(), 12u);
    EXPECT_EQ(undo.GetHistory().front()->GetName(), "tool start");
}

TEST_F(xUndoManagerToolTest, HintsDecideTheViewNotice)
{
    ViewEnterCounter counter;
    xInputMode::Get()->xViewEnterSource::Add(&counter);
    xUndoManager undo;
    std::string log;
    undo.AddSingleUndo(nullptr, new LogCommand(&log, 'a'), "quiet", 0);
    undo.AddSingleUndo(nullptr, new LogCommand(&log, 'b'), "loud", 2);
    undo.Undo();
    EXPECT_EQ(counter.count, 1);
    undo.Undo();
    EXPECT_EQ(counter.count, 1); // hint 0: no notice
    undo.Redo();
    undo.Redo();
    EXPECT_EQ(counter.count, 2);
    xInputMode::Get()->xViewEnterSource::Remove(&counter);
}

} // namespace

#include "OrvanCAD/core/xDocumentUndo.h"
#include "support/TestSupport.h"
#include "OrvanCAD/core/xVisualObject.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

namespace {

TEST(xDocumentUndoSizeTest, ObjectRecordsCostTheirMesh)
{
    xDocument document(praxolite::test::HomeFolder(), nullptr);
    auto object = std::make_shared<xMeshLabel>(QStringLiteral("Model"), 0, 1);
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetNumberOfPoints(2000);
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    for (vtkIdType i = 0; i < 3000; ++i) {
        const vtkIdType ids[3] = {0, 1, 2};
        polys->InsertNextCell(3, ids);
    }
    mesh->SetPoints(points);
    mesh->SetPolys(polys);
    object->SwapMesh(mesh);

    xDocumentAddVisualObjectUndo add(&document, object);
    EXPECT_EQ(add.Size(), 2000u * 12 / 1000 + 3000u * 32 / 1000); // held by the record
    add.OnAdded();
    EXPECT_EQ(add.Size(), 2000u * 12 / 1000 + 3000u * 32 / 1000);
    xDocumentDeleteVisualObjectUndo remove(&document, 0);
    EXPECT_EQ(remove.Size(), 0u); // the object is still in the document
    remove.OnAdded();
    EXPECT_EQ(remove.Size(), 24u + 96u);
    EXPECT_EQ(add.Size(), 0u); // the delete record counts it

    // Another object at the position is not the record's: it costs nothing here.
    auto other = std::make_shared<xMeshLabel>(QStringLiteral("Other"), 0, 2);
    auto copy = vtkSmartPointer<vtkPolyData>::New();
    copy->DeepCopy(object->GetMesh());
    other->SwapMesh(copy);
    document.InsertObjectAt(other, 0);
    EXPECT_EQ(add.Size(), 0u);
    remove.Undo(); // the object returns to position 0, the other moves to 1
    EXPECT_EQ(add.Size(), 120u);
    EXPECT_EQ(remove.Size(), 0u);
}

} // namespace
