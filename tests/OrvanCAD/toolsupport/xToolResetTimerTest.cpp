#include "../core/DocumentFixture.h"

#include "OrvanCAD/core/xToolTable.h"
#include "OrvanCAD/core/xWidget.h"
#include "OrvanCAD/toolsupport/xToolResetTimer.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

int g_defaultToolsMade = 0;

struct DefaultTool : xWidget {
    DefaultTool() { ++g_defaultToolsMade; }
};

// A tool that finds nothing to work on: it asks to be replaced from its constructor
// (twice, as a restarted countdown must still switch only once).
struct IdleTool : xWidget, xToolResetTimer {
    static int alive;
    explicit IdleTool(bool start)
    {
        ++alive;
        if (start) {
            Start(50);
            Start(50);
        }
    }
    ~IdleTool() override { --alive; }
};
int IdleTool::alive = 0;

class xToolResetTimerTest : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        g_defaultToolsMade = 0;
        xToolTable::RegisterFactory(1, [](const xToolArguments &) { return std::make_unique<DefaultTool>(); });
        xToolTable::RegisterFactory(6, [](const xToolArguments &) { return std::make_unique<IdleTool>(true); });
    }
    void TearDown() override
    {
        for (int id : {1, 6})
            xToolTable::UnregisterFactory(id);
        DocumentFixture::TearDown();
    }
    static void Wait(int ms) { QTest::qWait(ms); }
    static xInputMode *input() { return xInputMode::Get(); }
};

TEST_F(xToolResetTimerTest, AToolThatCannotRunIsReplacedByTheDefaultToolOnce)
{
    ASSERT_TRUE(input()->StartTool(6, nullptr, false, nullptr));
    // The start has completed with the tool in place; the switch comes later.
    EXPECT_EQ(input()->GetCurrentToolId(), 6);
    EXPECT_EQ(IdleTool::alive, 1);
    QTRY_COMPARE_WITH_TIMEOUT(int(input()->GetCurrentToolId()), 1, 20000);
    EXPECT_EQ(IdleTool::alive, 0);
    Wait(200);
    EXPECT_EQ(g_defaultToolsMade, 1);
}

TEST_F(xToolResetTimerTest, EndingTheToolFirstCancelsTheSwitch)
{
    ASSERT_TRUE(input()->StartTool(6, nullptr, false, nullptr));
    ASSERT_TRUE(input()->EndTool(false, nullptr));
    EXPECT_EQ(IdleTool::alive, 0);
    Wait(300);
    EXPECT_EQ(g_defaultToolsMade, 0);
    EXPECT_EQ(input()->GetCurrentToolId(), ToolNone);

    // A tool that owns the timer but never starts it stays.
    xToolTable::RegisterFactory(6, [](const xToolArguments &) { return std::make_unique<IdleTool>(false); });
    ASSERT_TRUE(input()->StartTool(6, nullptr, false, nullptr));
    Wait(300);
    EXPECT_EQ(input()->GetCurrentToolId(), 6);
    EXPECT_EQ(g_defaultToolsMade, 0);
}

} // namespace
