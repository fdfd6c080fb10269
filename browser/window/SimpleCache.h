// SimpleCache<Key, Value, Capacity>: at most Capacity entries, most recently used first.
// Storage for Capacity entries is made on the first put and never grows; lookups scan the
// entries in use in order. get moves the entry found to the front; put replaces a cached
// key's value where it stands, or appends, and once full overwrites the last entry.
//
// SimpleFileCache<T, Capacity>: values keyed by file path, each stored with the file's
// modification time so that a rewritten file is seen as stale (isUpToDate).
//
// Every operation holds the cache's own mutex for its whole run (isUpToDate reads the
// file's time under it), so any thread may use the caches; values are returned as copies.
// Keep QPixmap values on the GUI thread: the project rows' worker threads cache QImage.
#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <utility>
#include <vector>

template <typename Key, typename Value, int Capacity> class SimpleCache
{
    static_assert(Capacity > 0, "a cache holds at least one entry");

public:
    virtual ~SimpleCache() = default;

    virtual bool contains(const Key &key)
    {
        QMutexLocker lock(&m_mutex);
        return find(key) >= 0;
    }

    virtual Value get(const Key &key)
    {
        QMutexLocker lock(&m_mutex);
        return takeToFront(find(key));
    }

    virtual void put(const Key &key, const Value &value)
    {
        QMutexLocker lock(&m_mutex);
        if (m_entries.empty())
            m_entries.resize(Capacity);
        const int at = find(key);
        if (at >= 0) {
            m_entries[at].second = value;
            return;
        }
        if (m_count == Capacity) {
            m_entries[Capacity - 1] = {key, value};
            return;
        }
        m_entries[m_count++] = {key, value};
    }

    int count()
    {
        QMutexLocker lock(&m_mutex);
        return m_count;
    }

    // The keys in use, most recently used first.
    std::vector<Key> keys()
    {
        QMutexLocker lock(&m_mutex);
        std::vector<Key> result;
        for (int i = 0; i < m_count; ++i)
            result.push_back(m_entries[i].first);
        return result;
    }

    // Runs f(value*) under the mutex with the entry's value, or null when the key is absent;
    // the entry moves to the front when f returns true.
    template <typename F> bool visit(const Key &key, F &&f)
    {
        QMutexLocker lock(&m_mutex);
        const int at = find(key);
        if (!f(at >= 0 ? &m_entries[at].second : static_cast<Value *>(nullptr)))
            return false;
        takeToFront(at);
        return true;
    }

private:
    int find(const Key &key) const
    {
        for (int i = 0; i < m_count; ++i)
            if (m_entries[i].first == key)
                return i;
        return -1;
    }

    Value takeToFront(int at)
    {
        if (at < 0)
            return Value();
        std::pair<Key, Value> entry = std::move(m_entries[at]);
        for (int i = at; i > 0; --i)
            m_entries[i] = std::move(m_entries[i - 1]);
        m_entries[0] = std::move(entry);
        return m_entries[0].second;
    }

    std::vector<std::pair<Key, Value>> m_entries;
    int m_count = 0;
    QMutex m_mutex;
};

template <typename T, int Capacity> class SimpleFileCache
{
public:
    virtual ~SimpleFileCache() = default;

    virtual T get(const QString &path) { return m_cache.get(path).second; }

    virtual void put(const QString &path, const T &value)
    {
        m_cache.put(path, {QFileInfo(path).lastModified(), value});
    }

    // True when the path is cached with the file's current modification time; the order of
    // the entries does not change.
    virtual bool isUpToDate(const QString &path)
    {
        bool current = false;
        m_cache.visit(path, [&](std::pair<QDateTime, T> *entry) {
            current = entry && entry->first == QFileInfo(path).lastModified();
            return false; // keeps the order
        });
        return current;
    }

    // The value when the path is cached and current, in one step (a get after isUpToDate
    // could see another thread's put in between); the entry then moves to the front.
    bool getCurrent(const QString &path, T &value)
    {
        return m_cache.visit(path, [&](std::pair<QDateTime, T> *entry) {
            if (!entry || entry->first != QFileInfo(path).lastModified())
                return false;
            value = entry->second;
            return true;
        });
    }

    int count() { return m_cache.count(); }

private:
    SimpleCache<QString, std::pair<QDateTime, T>, Capacity> m_cache;
};
