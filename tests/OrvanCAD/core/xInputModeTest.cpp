#include "DocumentFixture.h"

#include "OrvanCAD/core/xObject.h"
#include "OrvanCAD/core/xToolTable.h"
#include "OrvanCAD/core/xWidget.h"

namespace {

struct ToolChangeLog : IxToolChangeEvent {
    std::vector<std::tuple<char, int, int>> notices;
    std::function<void()> onChanging;
    void OnToolChanging(IxToolChangeEvent *, TTool n, TTool p) override
    {
        notices.emplace_back('B', n, p);
        if (onChanging)
            onChanging();
    }
    void OnToolChanged(IxToolChangeEvent *, TTool n, TTool p) override { notices.emplace_back('C', n, p); }
    void OnToolChangeFinished(IxToolChangeEvent *, TTool n, TTool p) override { notices.emplace_back('F', n, p); }
};

struct CountedTool : xWidget {
    static int alive;
    xToolArguments arguments;
    explicit CountedTool(const xToolArguments &args) : arguments(args) { ++alive; }
    ~CountedTool() override { --alive; }
    QString GetName() const override { return QStringLiteral("Counted"); }
};
int CountedTool::alive = 0;

struct TestCollection : xToolCollection {
    std::vector<QVariant> added;
    void AddTool(int command, xObject *argument) override
    {
        added.push_back(argument ? argument->GetProperty("Type") : QVariant());
    }
};

struct TestRenderItem : xRenderProperty {
    static int alive;
    TestRenderItem() { ++alive; }
    ~TestRenderItem() override { --alive; }
};
int TestRenderItem::alive = 0;

class xInputModeTest : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        for (int id : {1, 2, 6, 20, 33, 41, 46, 62, 65})
            xToolTable::RegisterFactory(id, [](const xToolArguments &a) { return std::make_unique<CountedTool>(a); });
        xToolTable::RegisterFactory(110, [](const xToolArguments &) { return std::make_unique<TestCollection>(); });
        input()->xToolChangeEventSource::Add(&log);
    }
    void TearDown() override
    {
        for (int id : {1, 2, 6, 20, 33, 41, 46, 62, 65, 110})
            xToolTable::UnregisterFactory(id);
        DocumentFixture::TearDown();
    }
    static xInputMode *input() { return xInputMode::Get(); }
    CountedTool *current() { return dynamic_cast<CountedTool *>(input()->GetCurrentToolRef().get()); }
    ToolChangeLog log;
};

TEST_F(xInputModeTest, StartEndAndRestart)
{
    EXPECT_FALSE(input()->EndTool(false, nullptr)); // no tool
    EXPECT_TRUE(log.notices.empty());
    EXPECT_TRUE(input()->StartTool(6, nullptr, false, nullptr));
    EXPECT_EQ(CountedTool::alive, 1);
    EXPECT_EQ(xInputMode::GetCurrentToolName(), "Counted");
    log.notices.clear();
    EXPECT_FALSE(input()->StartTool(6, nullptr, false, nullptr)); // same id: nothing
    EXPECT_TRUE(log.notices.empty());

    std::vector<std::pair<TTool, TTool>> callbacks;
    input()->AddCallback(this,
                         std::function<void(TTool, TTool)>([&](TTool a, TTool b) { callbacks.emplace_back(a, b); }));
    int oneArgument = 0;
    input()->AddCallback(this, std::function<void(TTool)>([&](TTool) { ++oneArgument; }));
    EXPECT_TRUE(input()->EndTool(false, nullptr));
    EXPECT_EQ(CountedTool::alive, 0);
    using N = std::tuple<char, int, int>;
    EXPECT_EQ(log.notices, (std::vector<N>{N{'B', 0, 6}, N{'C', 0, 6}, N{'F', 0, 6}}));
    EXPECT_EQ(callbacks, (std::vector<std::pair<TTool, TTool>>{{ToolNone, TTool(6)}}));
    EXPECT_EQ(oneArgument, 0);
}

TEST_F(xInputModeTest, IdsWithoutToolAndFailedPreconditions)
{
    EXPECT_TRUE(input()->StartTool(59, nullptr, false, nullptr));
    EXPECT_EQ(input()->GetCurrentToolId(), 59);
    EXPECT_EQ(input()->GetCurrentToolRef(), nullptr);
    EXPECT_TRUE(input()->StartTool(111, nullptr, false, nullptr));

    // Tool 5 needs "ObjectType", tool 2 "TeethChain".
    EXPECT_FALSE(input()->StartTool(5, nullptr, false, nullptr));
    log.notices.clear();
    xObject argument;
    EXPECT_FALSE(input()->StartTool(2, &argument, false, nullptr));
    EXPECT_EQ(input()->GetCurrentToolId(), ToolNone);
    using N = std::tuple<char, int, int>;
    EXPECT_EQ(log.notices, (std::vector<N>{N{'B', 2, 0}, N{'C', 0, 0}, N{'F', 0, 0}}));
    argument.SetProperty("TeethChain", 1);
    EXPECT_TRUE(input()->StartTool(2, &argument, false, nullptr));
    EXPECT_EQ(current()->arguments.argument, &argument);
}

TEST_F(xInputModeTest, SelectionPreconditionShowsMessage)
{
    std::vector<std::pair<QString, QString>> questions;
    int busy = 0, restored = 0;
    document->Services().AskQuestion = [&](const QString &m, const QString &t, bool, bool) {
        questions.emplace_back(m, t);
        EXPECT_EQ(busy, restored); // the busy cursor is gone before the message
        return 0;
    };
    document->Services().SetBusyCursor = [&] { ++busy; };
    document->Services().RestoreCursor = [&] { ++restored; };
    EXPECT_FALSE(input()->StartTool(33, nullptr, false, nullptr));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], std::make_pair(QString("Model has to be selected!"), QString("Error")));
    EXPECT_EQ(busy, restored);

    auto model = AddMesh(0);
    xSelection selection;
    selection.Append(model.get());
    document->SetSelection(selection, nullptr, false);
    EXPECT_TRUE(input()->StartTool(33, nullptr, false, nullptr));
    EXPECT_EQ(current()->arguments.kind, xToolArgumentKind::NullPointer);
    EXPECT_EQ(current()->arguments.setting, 25);

    // 37 needs the undercut volume 25; a mesh label with that id is refused.
    AddMesh(25);
    selection.Append(document->GetVisualObjectById(25));
    document->SetSelection(selection, nullptr, false);
    EXPECT_FALSE(input()->StartTool(37, nullptr, false, nullptr));
    EXPECT_EQ(questions.back().first, "Undercut has to be selected!");

    // The services capture this test's locals; the tool ended by the tear-down must not call them.
    document->Services().AskQuestion = nullptr;
    document->Services().SetBusyCursor = nullptr;
    document->Services().RestoreCursor = nullptr;
}

TEST_F(xInputModeTest, ArgumentPropertiesAndConstructionArguments)
{
    auto mesh = AddMesh(3);
    xObject argument;
    argument.SetProperty("MeshLabel", QVariant::fromValue(static_cast<xMeshLabel *>(mesh.get())));
    EXPECT_TRUE(input()->StartTool(20, &argument, false, nullptr));
    EXPECT_TRUE(argument.GetProperty("Offset").toBool());
    EXPECT_TRUE(current()->arguments.undo);

    xObject untouched;
    untouched.SetProperty("MeshLabel", QVariant::fromValue(static_cast<xMeshLabel *>(mesh.get())));
    input()->EndTool(false, nullptr);
    EXPECT_FALSE(untouched.HasProperty("Offset"));

    EXPECT_FALSE(input()->StartTool(65, nullptr, false, nullptr)); // empty holder: no property, fails

    EXPECT_TRUE(input()->StartTool(41, nullptr, false, nullptr));
    EXPECT_EQ(current()->arguments.kind, xToolArgumentKind::UndoOnly);
    xObject some;
    some.SetProperty("Reconstruction", 1);
    EXPECT_TRUE(input()->StartTool(46, &some, false, nullptr));
    EXPECT_EQ(current()->arguments.text, "Append");

    const xToolArguments brush = xToolTable::ArgumentsFor(30, &some);
    EXPECT_EQ(brush.setting, 5);
    EXPECT_EQ(brush.argument, nullptr);
    EXPECT_EQ(xToolTable::ArgumentsFor(43, nullptr).setting, 1);
    EXPECT_EQ(xToolTable::ArgumentsFor(36, nullptr).setting, 1);
    EXPECT_EQ(xToolTable::ArgumentsFor(38, nullptr).setting2, 28);
    EXPECT_EQ(xToolTable::ArgumentsFor(10, nullptr).setting, 2);

    // Registration tools need two different mesh labels.
    QString message;
    xObject same;
    same.SetProperty("RegisterTo", QVariant::fromValue(static_cast<xMeshLabel *>(mesh.get())));
    EXPECT_TRUE(xToolTable::TestPrecondition(86, &same, message));
    same.SetProperty("RegisterFrom", QVariant::fromValue(static_cast<xMeshLabel *>(mesh.get())));
    EXPECT_FALSE(xToolTable::TestPrecondition(86, &same, message));
}

TEST_F(xInputModeTest, StartFromListenerDuringStartIsRefused)
{
    bool nested = true;
    log.onChanging = [&] { nested = input()->StartTool(1, nullptr, false, nullptr); };
    EXPECT_TRUE(input()->StartTool(6, nullptr, false, nullptr));
    EXPECT_FALSE(nested);
    log.onChanging = nullptr;
    EXPECT_TRUE(input()->TryLockTools());
    EXPECT_FALSE(input()->StartTool(1, nullptr, false, nullptr));
    input()->UnlockTools();
    EXPECT_TRUE(input()->StartTool(1, nullptr, false, nullptr));
}

TEST_F(xInputModeTest, ToolCollectionIsSuspendedAndResumed)
{
    xObject measure;
    measure.SetProperty("Type", 3);
    EXPECT_TRUE(input()->StartTool(110, &measure, false, nullptr));
    auto *collection = dynamic_cast<TestCollection *>(input()->GetToolCollection(false));
    ASSERT_NE(collection, nullptr);
    EXPECT_EQ(collection->added.size(), 1u);
    EXPECT_TRUE(input()->StartTool(1, nullptr, false, nullptr));
    EXPECT_EQ(input()->GetToolCollection(false), nullptr);
    EXPECT_EQ(input()->GetToolCollection(true), collection);
    EXPECT_TRUE(input()->StartTool(110, &measure, false, nullptr));
    EXPECT_EQ(input()->GetToolCollection(false), collection); // the same object, content kept
    EXPECT_EQ(collection->added.size(), 2u);
}

TEST_F(xInputModeTest, RenderItemsLiveForOneTool)
{
    std::vector<std::unique_ptr<xRenderProperty>> items;
    items.push_back(std::make_unique<TestRenderItem>());
    input()->SetPendingRenderItems(items);
    EXPECT_TRUE(items.empty());
    input()->StartTool(6, nullptr, false, nullptr);
    EXPECT_EQ(input()->GetRenderItems().size(), 1u);
    EXPECT_EQ(TestRenderItem::alive, 1);
    input()->StartTool(1, nullptr, false, nullptr);
    EXPECT_EQ(TestRenderItem::alive, 0);
}

TEST_F(xInputModeTest, OneShotToolEndsWhenRequested)
{
    EXPECT_FALSE(input()->EndToolIfRequested());
    input()->StartTool(6, nullptr, false, nullptr);
    input()->RequestToolEnd();
    EXPECT_TRUE(input()->EndToolIfRequested());
    EXPECT_EQ(input()->GetCurrentToolId(), ToolNone);
}

struct BoneState : xSerialize {
    int reads = 0;
    bool Read(const QDomElement &, xLoadProject *) override { return ++reads > 0; }
    QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *) override
    {
        QDomElement element = document.createElement("BoneSegmentation");
        parent.appendChild(element);
        element.appendChild(document.createElement("Threshold"));
        return element;
    }
};

TEST_F(xInputModeTest, ToolDataIsWrittenAndReadBack)
{
    QDomDocument document;
    QDomElement root = document.createElement("Praxolite");
    document.appendChild(root);
    EXPECT_FALSE(input()->Write(document, root, nullptr).hasChildNodes()); // nothing stored

    xInputMode::RegisterToolDataFactory("BoneSegmentation", [] { return std::make_unique<BoneState>(); });
    input()->SetToolData(62, std::make_unique<BoneState>());
    input()->SetToolData(63, nullptr); // an empty entry is not written
    QDomElement written = input()->Write(document, root, nullptr);
    ASSERT_EQ(written.childNodes().size(), 1);
    EXPECT_EQ(written.firstChildElement().attribute("Tool"), "62");

    xInputMode fresh;
    EXPECT_TRUE(xSerialize::ReadChildren(&fresh, written, nullptr, false));
    ASSERT_EQ(fresh.GetToolData().count(62), 1u);
    EXPECT_EQ(static_cast<BoneState *>(fresh.GetToolData().at(62).get())->reads, 1);

    QDomElement noTool = document.createElement("BoneSegmentation");
    EXPECT_TRUE(fresh.Read(noTool, nullptr));
    EXPECT_EQ(fresh.GetToolData().count(0), 1u);
    EXPECT_FALSE(fresh.Read(document.createElement("Other"), nullptr));

    xObject job;
    job.SetProperty("Reconstruction", 1);
    EXPECT_TRUE(input()->StartTool(62, &job, false, nullptr));
    EXPECT_TRUE(input()->HasCurrentToolData());
    input()->StoreCurrentToolData(); // the counted tool hands out no state: the entry stays, empty
    EXPECT_TRUE(input()->HasCurrentToolData());
    EXPECT_EQ(input()->GetCurrentToolData(), nullptr);
}

} // namespace
