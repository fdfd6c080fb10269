#include "DocumentFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

struct SceneLog : IxSceneEvent {
    int updated = 0, rendered = 0, reset = 0;
    void OnViewsUpdated(IxSceneEvent *) override { ++updated; }
    void OnViewsRendered(IxSceneEvent *) override { ++rendered; }
    void OnCamerasReset(IxSceneEvent *) override { ++reset; }
};

class xDocumentStateTest : public DocumentFixture
{
protected:
    void Target(int index) { state()->SetPendingObjectIndex(index); }
};

TEST_F(xDocumentStateTest, TransparencyToggleAndSetWithUndo)
{
    auto mesh = AddMesh(1);
    const std::pair<double, double> toggles[] = {{1.0, 0.5}, {0.5, 1.0}, {0.3, 1.0}};
    for (const auto &[from, to] : toggles) {
        mesh->SetOpacity(from);
        Target(0);
        state()->OnToggleTransparency();
        EXPECT_DOUBLE_EQ(mesh->GetOpacity(), to) << from;
        EXPECT_EQ(state()->GetPendingObjectIndex(), -1);
    }
    EXPECT_EQ(undo()->GetLastOperationName(), "Transparency");
    EXPECT_EQ(undo()->GetHistory().back()->hint, 1);

    SceneLog scene;
    state()->xSceneEventSource::Add(&scene);
    Target(0);
    state()->OnSetTransparency(0.2);
    EXPECT_DOUBLE_EQ(mesh->GetOpacity(), 0.8);
    EXPECT_EQ(undo()->GetHistory().back()->hint, 2);
    EXPECT_GE(scene.rendered, 1);
    const int rendered = scene.rendered;
    EXPECT_TRUE(undo()->Undo());
    EXPECT_DOUBLE_EQ(mesh->GetOpacity(), 1.0);
    EXPECT_GT(scene.rendered, rendered); // hint 2: undo re-renders

    const std::size_t operations = undo()->GetCursor();
    state()->OnToggleTransparency(); // no new pick: nothing
    EXPECT_EQ(undo()->GetCursor(), operations);
    state()->xSceneEventSource::Remove(&scene);
}

TEST_F(xDocumentStateTest, VisibilityLockAndContact)
{
    auto mesh = AddMesh(1);
    auto volume = AddVolume(2);
    Target(0);
    state()->OnToggleVisibility();
    EXPECT_FALSE(mesh->IsVisible());
    Target(0);
    state()->OnToggleLocked();
    EXPECT_TRUE(mesh->IsLocked());
    const std::size_t operations = undo()->GetHistory().size();
    Target(1);
    state()->OnToggleContact(); // not a mesh label: nothing
    EXPECT_EQ(undo()->GetHistory().size(), operations);
    Target(0);
    state()->OnToggleContact();
    EXPECT_TRUE(mesh->GetComputeContacts());
    Target(7); // outside the list
    state()->OnToggleVisibility();
    EXPECT_EQ(state()->GetPendingObjectIndex(), -1);
}

TEST_F(xDocumentStateTest, RenameChangesDisplayTextOrName)
{
    auto named = AddMesh(1);
    named->SetName("Crown");
    auto labelled = AddMesh(2);
    labelled->SetDisplayText("UR6");
    QString offered;
    document->Services().AskText = [&](QWidget *, const QString &, const QString &, int, const QString &text, bool *ok,
                                       bool) {
        offered = text;
        *ok = true;
        return QString("New");
    };
    Target(0);
    state()->OnRename();
    EXPECT_EQ(offered, "Crown");
    EXPECT_EQ(named->GetName(), "New");
    Target(1);
    state()->OnRename();
    EXPECT_EQ(offered, "UR6");
    EXPECT_EQ(labelled->GetDisplayText(), "New");
    EXPECT_EQ(undo()->GetLastOperationName(), "Rename");

    document->Services().AskText = [](QWidget *, const QString &, const QString &, int, const QString &, bool *ok,
                                      bool) {
        *ok = true;
        return QString();
    };
    const std::size_t operations = undo()->GetHistory().size();
    Target(0);
    state()->OnRename(); // empty name: nothing recorded
    EXPECT_EQ(undo()->GetHistory().size(), operations);
}

TEST_F(xDocumentStateTest, RemoveAnsweredNoKeepsEverything)
{
    praxolite::test::AllowModalDialogs allow;
    AddMesh(1);
    auto answer = [](QMessageBox::StandardButton button) {
        QTimer::singleShot(0, [button] {
            praxolite::test::WaitFor([] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); });
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), "Do you want to delete the selected object?");
            box->button(button)->click();
        });
    };
    Target(0);
    answer(QMessageBox::No);
    state()->OnRemove();
    EXPECT_EQ(document->GetVisualObjects().size(), 1u);
    EXPECT_TRUE(undo()->GetHistory().empty());
    EXPECT_EQ(state()->GetPendingObjectIndex(), 0); // kept after No

    answer(QMessageBox::Yes);
    state()->OnRemove();
    EXPECT_TRUE(document->GetVisualObjects().empty());
    EXPECT_EQ(undo()->GetLastOperationName(), "Remove Object");
    EXPECT_EQ(state()->GetPendingObjectIndex(), -1);
}

TEST_F(xDocumentStateTest, ExportHandsOverThePickedObject)
{
    auto mesh = AddMesh(1);
    std::vector<std::pair<xVisualObject *, int>> exported;
    xDocumentState::ExportVisualObjectsToFile() = [&](const std::vector<std::shared_ptr<xVisualObject>> &objects, int,
                                                      int format) {
        exported.emplace_back(objects.at(0).get(), format);
    };
    Target(0);
    state()->OnExportToFile(2);
    state()->OnExportToFile(2); // no new pick
    xDocumentState::ExportVisualObjectsToFile() = nullptr;
    ASSERT_EQ(exported.size(), 1u);
    EXPECT_EQ(exported[0], std::make_pair(static_cast<xVisualObject *>(mesh.get()), 2));
    EXPECT_TRUE(undo()->GetHistory().empty());
}

TEST_F(xDocumentStateTest, ObjectEventCallbacksRunBeforeListeners)
{
    std::vector<std::string> order;
    struct Listener : IxObjectsChangeEvent {
        std::vector<std::string> *order;
        void OnObjectsChanged(IxObjectsChangeEvent *, int, int) override { order->push_back("listener"); }
    } listener;
    listener.order = &order;
    state()->xObjectsChangeEventSource::Add(&listener);
    state()->AddCallback(this, std::function<void(TVisualObjectEvent, int)>([&](TVisualObjectEvent, int id) {
                             order.push_back("callback " + std::to_string(id));
                         }));
    state()->NotifyObjectEvent(nullptr, 1, 4);
    EXPECT_EQ(order, (std::vector<std::string>{"callback 4", "listener"}));
    order.clear();
    state()->NotifyObjectEvent(&listener, 1, 5); // the sender is skipped, the callbacks are not
    EXPECT_EQ(order, (std::vector<std::string>{"callback 5"}));
}

} // namespace
