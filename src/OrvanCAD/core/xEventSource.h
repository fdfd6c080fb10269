// xEventSource: the registry of listeners of one listener interface, and xLambdaObserver,
// a registry of type-erased callbacks grouped by the object that registered them.
//
// A source keeps a FlatHashMap from listener pointer to registration count, reserved for
// N listeners (not a limit). Registering again raises the count; one removal erases the
// entry whatever its count. Notices walk the table in slot order (the hash order of the
// listener pointers, not registration order), skip the sender and call each listener
// once, synchronously on the calling thread.
//
// Changes during a notice: the walk works on a snapshot of the listeners and checks
// before each call that the listener is still registered, so a listener removed by an
// earlier listener is not called, and one added during the walk hears the next notice.
//
// Thread safety: none; a source belongs to the thread of its owner (the GUI thread).
#pragma once

#include "OrvanCAD/core/FlatHashMap.h"

#include <any>
#include <cstdint>
#include <functional>
#include <typeinfo>
#include <vector>

template <class I, int N = 50> class xEventSource
{
public:
    using Listener = I;

    xEventSource() { m_listeners.reserve(N); }
    virtual ~xEventSource() = default;
    xEventSource(const xEventSource &) = delete;
    xEventSource &operator=(const xEventSource &) = delete;

    void Add(I *listener)
    {
        if (listener)
            ++m_listeners[listener];
    }
    void Remove(I *listener) { m_listeners.erase(listener); }
    bool IsRegistered(I *listener) const { return m_listeners.contains(listener); }
    uint64_t RegistrationCount(I *listener) const
    {
        const auto it = m_listeners.find(listener);
        return it == m_listeners.end() ? 0 : it->second;
    }
    std::size_t GetListenerCount() const { return m_listeners.size(); }
    std::size_t GetTableSlotCount() const { return m_listeners.bucket_count(); }

    // Calls method(sender, args...) on every listener except sender (a null sender
    // reaches all).
    template <class... Params, class... Args> void Notify(I *sender, void (I::*method)(I *, Params...), Args &&...args)
    {
        for (I *listener : Snapshot())
            if (listener != sender && IsRegistered(listener))
                (listener->*method)(sender, args...);
    }

    // As Notify, but the sender hears the notice too when includeSender is set.
    template <class... Params, class... Args>
    void NotifyWithSender(I *sender, bool includeSender, void (I::*method)(I *, Params...), Args &&...args)
    {
        for (I *listener : Snapshot())
            if ((includeSender || listener != sender) && IsRegistered(listener))
                (listener->*method)(sender, args...);
    }
    // Calls method(args...) on every listener (methods whose notice carries no sender).
    template <class... Params, class... Args> void NotifyAll(void (I::*method)(Params...), Args &&...args)
    {
        for (I *listener : Snapshot())
            if (IsRegistered(listener))
                (listener->*method)(args...);
    }

private:
    std::vector<I *> Snapshot() const
    {
        std::vector<I *> listeners;
        listeners.reserve(m_listeners.size());
        for (const auto &entry : m_listeners)
            listeners.push_back(entry.first);
        return listeners;
    }

    FlatHashMap<I *, uint64_t> m_listeners;
};

// Callbacks of any signature, grouped by owner. A typed notice calls exactly the stored
// callbacks whose type is std::function<void(Args...)>; others and empty ones are skipped.
class xLambdaObserver
{
public:
    xLambdaObserver() { m_callbacks.reserve(50); }
    virtual ~xLambdaObserver() = default;
    xLambdaObserver(const xLambdaObserver &) = delete;
    xLambdaObserver &operator=(const xLambdaObserver &) = delete;

    template <class... Args> void AddCallback(const void *owner, std::function<void(Args...)> callback)
    {
        m_callbacks[owner].emplace_back(std::move(callback));
    }
    void RemoveCallbacks(const void *owner) { m_callbacks.erase(owner); }
    std::size_t GetOwnerCount() const { return m_callbacks.size(); }

    template <class... Args> void NotifyCallbacks(Args... args)
    {
        using Function = std::function<void(Args...)>;
        // Collect first: a callback may register or remove callbacks.
        std::vector<Function> matching;
        for (const auto &entry : m_callbacks)
            for (const std::any &stored : entry.second)
                if (stored.type() == typeid(Function)) {
                    const Function &function = *std::any_cast<Function>(&stored);
                    if (function)
                        matching.push_back(function);
                }
        for (const Function &function : matching)
            function(args...);
    }

private:
    FlatHashMap<const void *, std::vector<std::any>> m_callbacks;
};
