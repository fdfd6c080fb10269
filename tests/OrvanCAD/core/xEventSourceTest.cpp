#include "OrvanCAD/core/xEventInterfaces.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct RecordingListener : IxToolChangeEvent {
    std::vector<std::pair<TTool, TTool>> changed;
    std::function<void()> onChanged;
    void OnToolChanged(IxToolChangeEvent *, TTool newTool, TTool previousTool) override
    {
        changed.emplace_back(newTool, previousTool);
        if (onChanged)
            onChanged();
    }
};

TEST(xEventSourceTest, RegistrationCountsAndRemoval)
{
    xToolChangeEventSource source;
    RecordingListener a, b;
    EXPECT_EQ(source.GetTableSlotCount(), 128u); // room for 50 at half load
    source.Add(&a);
    source.Add(&a);
    EXPECT_EQ(source.RegistrationCount(&a), 2u);
    source.Notify(nullptr, &IxToolChangeEvent::OnToolChanged, TTool(5), TTool(0));
    EXPECT_EQ(a.changed.size(), 1u); // told once although registered twice
    source.Remove(&b);               // never registered: no change
    EXPECT_EQ(source.GetListenerCount(), 1u);
    source.Remove(&a); // one removal erases whatever the count
    EXPECT_FALSE(source.IsRegistered(&a));
    source.Notify(nullptr, &IxToolChangeEvent::OnToolChanged, TTool(6), TTool(5));
    EXPECT_EQ(a.changed.size(), 1u);
}

TEST(xEventSourceTest, SenderIsSkippedAndNullSenderReachesAll)
{
    xToolChangeEventSource source;
    RecordingListener a, b, c;
    for (auto *listener : {&a, &b, &c})
        source.Add(listener);
    source.Notify(&b, &IxToolChangeEvent::OnToolChanged, TTool(3), TTool(1));
    EXPECT_EQ(a.changed.size(), 1u);
    EXPECT_TRUE(b.changed.empty());
    EXPECT_EQ(c.changed.size(), 1u);
    EXPECT_EQ(a.changed[0], std::make_pair(TTool(3), TTool(1)));
    source.Notify(nullptr, &IxToolChangeEvent::OnToolChanged, TTool(4), TTool(3));
    EXPECT_EQ(b.changed.size(), 1u);

    // The include-sender form reaches the sender only when asked.
    source.NotifyWithSender(&b, false, &IxToolChangeEvent::OnToolChanged, TTool(5), TTool(4));
    EXPECT_EQ(b.changed.size(), 1u);
    EXPECT_EQ(a.changed.size(), 3u);
    source.NotifyWithSender(&b, true, &IxToolChangeEvent::OnToolChanged, TTool(6), TTool(5));
    EXPECT_EQ(b.changed.size(), 2u);
    EXPECT_EQ(c.changed.size(), 4u);
}

TEST(xEventSourceTest, ManyListenersGrowTheTableAndWalkInSlotOrder)
{
    xToolChangeEventSource source;
    std::vector<RecordingListener> listeners(70);
    std::vector<IxToolChangeEvent *> order;
    for (auto &listener : listeners) {
        source.Add(&listener);
        listener.onChanged = [&order, &listener] { order.push_back(&listener); };
    }
    EXPECT_EQ(source.GetListenerCount(), 70u);
    EXPECT_EQ(source.GetTableSlotCount(), 256u);
    source.Notify(nullptr, &IxToolChangeEvent::OnToolChanged, TTool(1), TTool(0));
    ASSERT_EQ(order.size(), 70u);
    // Slot order: the hash order of the listener pointers.
    FlatHashMap<IxToolChangeEvent *, uint64_t> reference;
    reference.reserve(50);
    for (auto &listener : listeners)
        reference[&listener] = 1;
    std::vector<IxToolChangeEvent *> expected;
    for (const auto &entry : reference)
        expected.push_back(entry.first);
    EXPECT_EQ(order, expected);
}

TEST(xEventSourceTest, ListenerRemovedDuringNoticeIsNotCalled)
{
    xToolChangeEventSource source;
    RecordingListener a, b;
    source.Add(&a);
    source.Add(&b);
    // Whichever runs first removes the other one.
    a.onChanged = [&] { source.Remove(&b); };
    b.onChanged = [&] { source.Remove(&a); };
    source.Notify(nullptr, &IxToolChangeEvent::OnToolChanged, TTool(1), TTool(0));
    EXPECT_EQ(a.changed.size() + b.changed.size(), 1u);
}

TEST(xLambdaObserverTest, CallsOnlyCallbacksOfTheNoticeSignature)
{
    xLambdaObserver observer;
    int owner1 = 0, owner2 = 0;
    std::vector<std::pair<TTool, TTool>> twoArgs;
    int oneArgCalls = 0;
    observer.AddCallback(&owner1,
                         std::function<void(TTool, TTool)>([&](TTool a, TTool b) { twoArgs.emplace_back(a, b); }));
    observer.AddCallback(&owner1, std::function<void(TTool)>([&](TTool) { ++oneArgCalls; }));
    observer.AddCallback(&owner2, std::function<void(TTool, TTool)>());
    observer.NotifyCallbacks(TTool(7), TTool(2));
    ASSERT_EQ(twoArgs.size(), 1u);
    EXPECT_EQ(twoArgs[0], std::make_pair(TTool(7), TTool(2)));
    EXPECT_EQ(oneArgCalls, 0);
    observer.RemoveCallbacks(&owner1);
    observer.NotifyCallbacks(TTool(8), TTool(7));
    EXPECT_EQ(twoArgs.size(), 1u);
}

} // namespace
