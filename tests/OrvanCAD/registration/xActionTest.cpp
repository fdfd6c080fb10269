#include "OrvanCAD/registration/xAction.h"

#include <gtest/gtest.h>

#include <QMenu>

#include <memory>

TEST(xActionTest, TriggerRunsTheCurrentCallbackWithTheActionAndCheckedState)
{
    xAction action("Entry", nullptr);
    action.trigger(); // no callback: nothing happens
    xAction *seen = nullptr;
    bool checked = false;
    int calls = 0;
    action.setCheckable(true);
    action.Callback = [&](xAction *a, bool c) {
        seen = a;
        checked = c;
        ++calls;
    };
    action.trigger();
    EXPECT_EQ(seen, &action);
    EXPECT_TRUE(checked);
    action.Callback = [&](xAction *, bool) { calls += 10; };
    action.trigger();
    EXPECT_EQ(calls, 11);
}

TEST(xActionTest, DestroyedWithItsMenuTogetherWithTheCallback)
{
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> watch = token;
    {
        QMenu menu;
        auto *action = new xAction("Entry", &menu);
        action->Callback = [token](xAction *, bool) {};
        menu.addAction(action);
        token.reset();
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}
