// The property records apply their value when built, swap it on every Undo and Redo, and
// announce their change codes to the right listeners.
#include "DocumentFixture.h"

#include "OrvanCAD/core/xVisualObjectUndo.h"

#include <vtkMatrix4x4.h>
#include <vtkTransform.h>

#include <functional>

namespace {

struct ChangeRecorder : IxObjectsChangeEvent {
    std::vector<int> codes;
    void OnObjectChanged(IxObjectsChangeEvent *, xVisualObject *, int code) override { codes.push_back(code); }
};

class xVisualObjectUndoTest : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        state()->xObjectsChangeEventSource::Add(&listener);
        mesh = AddMesh(1);
        mesh->SetName(QStringLiteral("Model"));
        mesh->SetDisplayText(QStringLiteral("Upper"));
        mesh->SetColor({1, 1, 1, 1});
    }
    ChangeRecorder listener;
    std::shared_ptr<xMeshLabel> mesh;
};

// One row per record: a reading of the property, how to build the record with the new
// value, the values before and after, and the change code announced (-1: none).
struct PropertyCase {
    const char *name;
    std::function<QString(xVisualObject *)> read;
    std::function<xUndoData *(xVisualObject *)> make;
    QString before, after;
    int code;
};

TEST_F(xVisualObjectUndoTest, EveryRecordAppliesUndoesAndRedoesWithItsCode)
{
    auto number = [](double value) { return QString::number(value); };
    const std::vector<PropertyCase> cases = {
        {"colour", [](xVisualObject *o) { return QString::number(o->GetColor()[1]); },
         [](xVisualObject *o) {
             return new xVisualObjectColorUndo(o, {0.2f, 0.5f, 0.7f, 1.0f});
         },
         "1", "0.5", 1},
        {"contacts", [](xVisualObject *o) { return QString::number(o->IsComputeContacts()); },
         [](xVisualObject *o) { return new xVisualObjectComputeContactUndo(o, true); }, "0", "1", -1},
        {"maxilla", [](xVisualObject *o) { return QString::number(o->IsMaxilla()); },
         [](xVisualObject *o) { return new xVisualObjectIsMaxillaUndo(o, true); }, "0", "1", 8},
        {"locked", [](xVisualObject *o) { return QString::number(o->IsLocked()); },
         [](xVisualObject *o) { return new xVisualObjectLockedUndo(o, true); }, "0", "1", 4},
        {"name", [](xVisualObject *o) { return o->GetName() + "|" + o->GetDisplayText(); },
         [](xVisualObject *o) { return new xVisualObjectNameUndo(o, "Antagonist", 0); }, "Model|Upper",
         "Antagonist|Upper", 0},
        {"display text", [](xVisualObject *o) { return o->GetName() + "|" + o->GetDisplayText(); },
         [](xVisualObject *o) { return new xVisualObjectNameUndo(o, "Lower", 1); }, "Model|Upper", "Model|Lower", 0},
        {"opacity", [&](xVisualObject *o) { return number(o->GetOpacity()); },
         [](xVisualObject *o) { return new xVisualObjectOpacityUndo(o, 0.4); }, "1", "0.4", 3},
        {"representation", [](xVisualObject *o) { return QString::number(o->GetRepresentation()); },
         [](xVisualObject *o) { return new xVisualObjectRepresentationUndo(o, 1); }, "0", "1", 7},
        {"visible", [](xVisualObject *o) { return QString::number(o->IsVisible()); },
         [](xVisualObject *o) { return new xVisualObjectVisibleUndo(o, false); }, "1", "0", 2},
    };
    for (const PropertyCase &c : cases) {
        SCOPED_TRACE(c.name);
        listener.codes.clear();
        ASSERT_EQ(c.read(mesh.get()), c.before);
        std::unique_ptr<xUndoData> record(c.make(mesh.get()));
        EXPECT_EQ(c.read(mesh.get()), c.after);
        record->Undo();
        EXPECT_EQ(c.read(mesh.get()), c.before);
        record->Redo();
        EXPECT_EQ(c.read(mesh.get()), c.after);
        record->Undo(); // back to the start for the next row
        EXPECT_EQ(c.read(mesh.get()), c.before);
        EXPECT_EQ(record->Size(), 10u);
        const std::vector<int> expected = c.code < 0 ? std::vector<int>{} : std::vector<int>(4, c.code);
        EXPECT_EQ(listener.codes, expected);
    }
}

TEST_F(xVisualObjectUndoTest, TransformRecordMadeBeforeAMovePutsTheObjectBack)
{
    xVisualObjectTransformUndo record(mesh.get());
    EXPECT_TRUE(listener.codes.empty());
    auto moved = vtkSmartPointer<vtkTransform>::New();
    moved->Translate(5, 0, 2);
    mesh->SetTransformMatrix(moved->GetMatrix());

    record.Undo();
    EXPECT_DOUBLE_EQ(mesh->GetTransform()->GetMatrix()->GetElement(0, 3), 0.0);
    EXPECT_DOUBLE_EQ(mesh->GetInverseTransform()->GetMatrix()->GetElement(0, 3), 0.0);
    record.Redo();
    EXPECT_DOUBLE_EQ(mesh->GetTransform()->GetMatrix()->GetElement(0, 3), 5.0);
    EXPECT_DOUBLE_EQ(mesh->GetTransform()->GetMatrix()->GetElement(2, 3), 2.0);
    EXPECT_DOUBLE_EQ(mesh->GetInverseTransform()->GetMatrix()->GetElement(0, 3), -5.0);
    EXPECT_TRUE(listener.codes.empty());
}

TEST_F(xVisualObjectUndoTest, VisibilitySenderHearsUndoAndRedoButNotTheChangeItMade)
{
    ChangeRecorder sender;
    state()->xObjectsChangeEventSource::Add(&sender);
    xVisualObjectVisibleUndo withSender(mesh.get(), false, &sender);
    EXPECT_EQ(sender.codes.size(), 0u);
    EXPECT_EQ(listener.codes, std::vector<int>{2});
    withSender.Undo();
    withSender.Redo();
    EXPECT_EQ(sender.codes, (std::vector<int>{2, 2}));
    EXPECT_EQ(listener.codes, (std::vector<int>{2, 2, 2}));

    // Without a sender every listener hears every change.
    xVisualObjectVisibleUndo plain(mesh.get(), true);
    plain.Undo();
    EXPECT_EQ(sender.codes.size(), 4u);
    state()->xObjectsChangeEventSource::Remove(&sender);
}

TEST_F(xVisualObjectUndoTest, RecordedOperationUndoesThroughTheManager)
{
    undo()->AddSingleUndo(mesh.get(), new xVisualObjectOpacityUndo(mesh.get(), 0.4), "Transparency", 2);
    EXPECT_DOUBLE_EQ(mesh->GetOpacity(), 0.4); // applied once, not again when recorded
    ASSERT_TRUE(undo()->Undo());
    EXPECT_DOUBLE_EQ(mesh->GetOpacity(), 1.0);
    ASSERT_TRUE(undo()->Redo());
    EXPECT_DOUBLE_EQ(mesh->GetOpacity(), 0.4);
}

} // namespace
