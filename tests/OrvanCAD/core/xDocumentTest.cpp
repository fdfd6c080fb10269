#include "DocumentFixture.h"

#include "OrvanCAD/core/xDocumentNames.h"

namespace {

using xDocumentTest = DocumentFixture;

TEST_F(xDocumentTest, NewObjectIdIsAboveIdsAndCounter)
{
    EXPECT_EQ(document->NewObjectId(), 1);
    document->SetObjectIdCounter(12);
    AddMesh(4);
    AddMesh(9);
    EXPECT_EQ(document->NewObjectId(), 13);
    EXPECT_EQ(document->GetObjectIdCounter(), 13);
    document->SetObjectIdCounter(0);
    EXPECT_EQ(document->NewObjectId(), 10);
}

TEST_F(xDocumentTest, AddFollowsTheRecordingRuleAndNotifies)
{
    // Not recording: applied at once, no history.
    EXPECT_EQ(document->AddVisualObject(std::make_shared<xMeshLabel>(), false), nullptr);
    EXPECT_TRUE(undo()->GetHistory().empty());
    EXPECT_EQ(document->AddVisualObject(nullptr, true), nullptr);

    // Recording without an open operation: an operation of its own.
    auto mesh = std::make_shared<xMeshLabel>();
    mesh->SetId(7);
    EXPECT_NE(document->AddVisualObject(mesh, true), nullptr);
    ASSERT_EQ(undo()->GetHistory().size(), 1u);
    EXPECT_EQ(undo()->GetHistory()[0]->name, "Add Object");
    EXPECT_EQ(recorder.objectEvents.back(), std::make_pair(1, 7));
    EXPECT_EQ(document->FindAddObjectUndo(mesh.get()), undo()->GetHistory()[0]->entries.front().command.get());
    EXPECT_EQ(document->FindDeleteObjectUndo(mesh.get()), nullptr);

    // Recording inside an open operation: added to it.
    undo()->BeginOperation("Batch", 1);
    AddMesh(8, true);
    AddMesh(9, true);
    undo()->EndOperation();
    ASSERT_EQ(undo()->GetHistory().size(), 2u);
    EXPECT_EQ(undo()->GetHistory()[1]->entries.size(), 2u);

    EXPECT_TRUE(undo()->Undo());
    EXPECT_EQ(document->GetVisualObjects().size(), 2u);
    EXPECT_EQ(recorder.objectEvents.back().first, 2);
    EXPECT_TRUE(undo()->Undo());
    EXPECT_EQ(document->GetVisualObjects().size(), 1u);
    EXPECT_TRUE(undo()->Redo());
    EXPECT_EQ(Ids().back(), 7);
}

TEST_F(xDocumentTest, ObjectsChangedNoticeRenumbersPositions)
{
    auto a = AddMesh(1), b = AddMesh(2);
    state()->xObjectsChangeEventSource::Add(document.get());
    state()->NotifyObjectEvent(nullptr, 0, -1);
    EXPECT_EQ(a->GetDocumentIndex(), 0);
    EXPECT_EQ(b->GetDocumentIndex(), 1);
    state()->xObjectsChangeEventSource::Remove(document.get());
}

TEST_F(xDocumentTest, DeleteRecordsSelectionWithinOneOperation)
{
    auto a = AddMesh(1), b = AddMesh(2);
    xSelection selection;
    selection.Append(a.get());
    selection.Append(b.get());
    document->SetSelection(selection, nullptr, false);
    EXPECT_TRUE(a->IsSelected());

    document->DeleteVisualObject(a.get(), true);
    ASSERT_EQ(undo()->GetHistory().size(), 1u);
    EXPECT_EQ(undo()->GetHistory()[0]->name, "Delete Object");
    EXPECT_EQ(undo()->GetHistory()[0]->entries.size(), 2u); // delete + selection
    EXPECT_EQ(Ids(), (std::vector<int>{2}));
    EXPECT_EQ(document->GetSelection().size(), 1u);
    EXPECT_NE(document->FindDeleteObjectUndo(a.get()), nullptr);

    EXPECT_TRUE(undo()->Undo());
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
    EXPECT_EQ(document->GetSelection().size(), 2u);

    xMeshLabel stranger;
    document->DeleteVisualObject(&stranger, true); // not in the document: nothing
    document->DeleteVisualObject(nullptr, true);
    EXPECT_EQ(undo()->GetCursor(), 0u);
}

TEST_F(xDocumentTest, SelectionWithSameObjectsInOtherOrderRecordsNothing)
{
    auto a = AddMesh(1), b = AddMesh(2);
    xSelection ab, ba;
    ab.Append(a.get());
    ab.Append(b.get());
    ba.Append(b.get());
    ba.Append(a.get());
    document->SetSelection(ab, nullptr, true);
    const int notices = recorder.selectionNotices;
    const std::size_t operations = undo()->GetHistory().size();
    document->SetSelection(ba, nullptr, true);
    EXPECT_EQ(recorder.selectionNotices, notices);
    EXPECT_EQ(undo()->GetHistory().size(), operations);

    // The sender is not told.
    xSelection onlyA;
    onlyA.Append(a.get());
    document->SetSelection(onlyA, &recorder, true);
    EXPECT_EQ(recorder.selectionNotices, notices);
    EXPECT_FALSE(b->IsSelected());
}

TEST_F(xDocumentTest, DuplicateCopiesOnlyMeshLabels)
{
    AddVolume(3);
    auto mesh = AddMesh(5);
    mesh->SetName("Crown");
    EXPECT_EQ(document->DuplicateVisualObjectAt(0), -1);
    EXPECT_EQ(document->DuplicateVisualObjectAt(7), -1);
    EXPECT_TRUE(undo()->GetHistory().empty());

    const int id = document->DuplicateVisualObjectAt(1);
    EXPECT_EQ(id, 6);
    ASSERT_EQ(undo()->GetHistory().size(), 1u);
    EXPECT_EQ(undo()->GetHistory()[0]->name, "Duplicate Object");
    EXPECT_EQ(undo()->GetHistory()[0]->entries.size(), 2u);
    ASSERT_EQ(document->GetSelection().size(), 1u);
    EXPECT_EQ(document->GetSelection()[0]->GetId(), 6);
    EXPECT_EQ(document->GetSelection()[0]->GetName(), "Crown");
}

TEST_F(xDocumentTest, RemoveObjectsInsideCallersOperationLeavesItOpen)
{
    auto a = AddMesh(1), b = AddMesh(2), c = AddMesh(3);
    undo()->BeginOperation("Caller", 1);
    document->RemoveVisualObjects({a.get(), nullptr, c.get()});
    EXPECT_TRUE(undo()->IsOperationOpen());
    undo()->EndOperation();
    EXPECT_EQ(Ids(), (std::vector<int>{2}));
    EXPECT_EQ(undo()->GetHistory().size(), 1u);
    EXPECT_TRUE(undo()->Undo());
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3}));

    EXPECT_FALSE(document->RemoveVisualObjectAt(5));
    EXPECT_TRUE(document->RemoveVisualObjectAt(1));
    EXPECT_EQ(undo()->GetLastOperationName(), "Remove Object");
}

TEST_F(xDocumentTest, LookupsStopAtFirstObjectWithTheId)
{
    AddVolume(4);
    AddMesh(4, false, 2);
    AddMesh(5, false, 2);
    EXPECT_EQ(document->GetMeshLabelById(4), nullptr);
    EXPECT_NE(document->GetVolumeLabelById(4), nullptr);
    EXPECT_EQ(document->GetMeshLabelsOfType(2).size(), 2u);
    EXPECT_TRUE(document->HasMeshLabelOfType(2));
    EXPECT_FALSE(document->HasVolumeLabelOfType(2));
    EXPECT_EQ(document->IndexOfVisualObjectId(5), 2);
    EXPECT_EQ(document->IndexOfVisualObjectId(99), -1);
    document->GetVisualObjects()[0]->SetVisible(false);
    EXPECT_EQ(document->GetVisibleObjectCount(), 2);
}

TEST_F(xDocumentTest, DeleteReconstructionKeepsSharedMeshesAndRemovesDependents)
{
    auto shared = AddMesh(1), own = AddMesh(2);
    auto job = std::make_unique<TestJob>();
    job->SetId(1);
    job->AddObject("Model", shared);
    job->AddObject("Crown", own);
    auto other = std::make_unique<TestJob>();
    other->SetId(2);
    other->AddObject("Model", shared);
    auto builder = std::make_unique<TestJob>();
    builder->SetId(3);
    builder->sources = {1};
    xReconstruction *first = document->AddReconstruction(std::move(job), false);
    document->AddReconstruction(std::move(other), false);
    document->AddReconstruction(std::move(builder), false);
    EXPECT_EQ(recorder.reconstructionNotices, 3);

    EXPECT_TRUE(document->DeleteReconstruction(first, true, false));
    ASSERT_EQ(document->GetReconstructions().size(), 1u);
    EXPECT_EQ(document->GetReconstructions()[0]->GetId(), 2);
    EXPECT_EQ(Ids(), (std::vector<int>{1}));    // the shared mesh stays
    EXPECT_EQ(undo()->GetHistory().size(), 1u); // one operation
    EXPECT_EQ(undo()->GetLastOperationName(), "Delete Reconstruction");

    EXPECT_TRUE(undo()->Undo());
    EXPECT_EQ(document->GetReconstructions().size(), 3u);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
    EXPECT_EQ(document->GetReconstructions()[2]->GetId(), 3);

    TestJob stranger;
    EXPECT_FALSE(document->DeleteReconstruction(&stranger, true, false));
}

TEST_F(xDocumentTest, SelectedReconstructionOfTypeLooksOnlyAtTheFirst)
{
    auto a = std::make_unique<TestJob>();
    a->SetReconstructionType(1);
    auto b = std::make_unique<TestJob>();
    b->SetReconstructionType(2);
    xReconstructionsSelection selection;
    selection.Append(document->AddReconstruction(std::move(a), false));
    selection.Append(document->AddReconstruction(std::move(b), false));
    document->SetReconstructionsSelection(selection, nullptr, false);
    EXPECT_EQ(document->GetSelectedReconstructionOfType(2), nullptr);
    EXPECT_NE(document->GetSelectedReconstructionOfType(1), nullptr);
}

TEST_F(xDocumentTest, TypeJawAndProjectState)
{
    struct ModeListener : IxModeChangeEvent {
        int notices = 0;
        void OnModeChanged(IxModeChangeEvent *) override { ++notices; }
    } mode;
    xInputMode::Get()->xModeChangeSource::Add(&mode);
    document->SetCADType(8);
    EXPECT_EQ(document->GetCADType(), 8);
    EXPECT_EQ(document->GetCADTypeName(), "CAD_UNKNOWN");
    document->SetCADType(8);
    EXPECT_EQ(mode.notices, 1);
    document->SetCADType(CAD_RECONSTRUCTION);
    EXPECT_EQ(document->GetCADTypeName(), "CAD_RECONSTRUCTION");

    EXPECT_EQ(document->GetActiveJaw(), 1);
    EXPECT_FALSE(document->SetActiveJaw(1));
    EXPECT_EQ(recorder.jawNotices, 0);
    EXPECT_TRUE(document->SetActiveJaw(0));
    EXPECT_EQ(recorder.jawNotices, 1);

    std::vector<std::pair<int, int>> states;
    state()->AddCallback(this, std::function<void(TProjectState, TProjectState)>(
                                   [&](TProjectState a, TProjectState b) { states.emplace_back(a, b); }));
    document->SetProjectState(2);
    document->SetProjectState(2);
    EXPECT_EQ(states, (std::vector<std::pair<int, int>>{{2, 0}}));
    xInputMode::Get()->xModeChangeSource::Remove(&mode);
}

TEST_F(xDocumentTest, ObjectGroupsPutUnownedObjectsFirst)
{
    auto a = AddMesh(1, false, 0), b = AddMesh(2, false, 2);
    auto job = std::make_unique<TestJob>();
    job->AddObject("Crown", b);
    document->AddReconstruction(std::move(job), false);
    auto groups = document->GetObjectGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_TRUE(dynamic_cast<xUnarrangedObjectsGroup *>(groups[0].get()));
    EXPECT_TRUE(groups[0]->Contains(a.get()));
    EXPECT_FALSE(groups[0]->Contains(b.get()));
    EXPECT_EQ(groups[0]->GetObjects()[0].first, "Model");

    auto all = std::make_unique<TestJob>();
    all->AddObject("Model", a);
    document->AddReconstruction(std::move(all), false);
    groups = document->GetObjectGroups();
    ASSERT_EQ(groups.size(), 2u); // only job groups
    EXPECT_TRUE(dynamic_cast<xReconstructionObjectsGroup *>(groups[0].get()));
}

TEST_F(xDocumentTest, ClearEmptiesEverythingAndResetsCounters)
{
    AddMesh(1, true);
    document->GetAuxiliaryObjects().push_back(std::make_shared<xVisualLabel>());
    document->AddReconstruction(std::make_unique<TestJob>(), false);
    document->NewObjectId();
    document->Clear();
    EXPECT_TRUE(document->GetVisualObjects().empty());
    EXPECT_TRUE(document->GetAuxiliaryObjects().empty());
    EXPECT_TRUE(document->GetReconstructions().empty());
    EXPECT_TRUE(undo()->GetHistory().empty());
    EXPECT_EQ(document->NewObjectId(), 1);
}

TEST_F(xDocumentTest, HostServicesAndDefaultToolSettings)
{
    int action = -1;
    document->NotifyHostAction(3); // not installed: nothing
    document->Services().HostActionHandler = [&](int value) { action = value; };
    document->NotifyHostAction(0);
    EXPECT_EQ(action, 0);
    EXPECT_EQ(document->GetDefaultToolSettings().value("CAD_RECONSTRUCTION_Mesh_Smooth_ToolStrength").toFloat(), 10.0f);
    EXPECT_EQ(xDocument::Instance(), document.get());
}

} // namespace
