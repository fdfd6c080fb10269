// SimpleFileCache<T, N>: at most N values keyed by file path, each trusted only while the
// file's modification time equals the time stored with it. Get moves the entry to the
// front; once full, a new path overwrites the last entry. Every operation takes the
// cache's own mutex, so any thread may use it (the project rows' thumbnail tasks do).
#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QString>

#include <list>
#include <mutex>

template <typename T, int N> class SimpleFileCache
{
public:
    bool Contains(const QString &path) const
    {
        const QDateTime modified = QFileInfo(path).lastModified();
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Entry &entry : m_entries)
            if (entry.path == path)
                return entry.modified == modified;
        return false;
    }

    T Get(const QString &path)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->path == path) {
                m_entries.splice(m_entries.begin(), m_entries, it);
                return m_entries.front().value;
            }
        }
        return T();
    }

    // The value when the entry exists and is current, in one step.
    bool GetCurrent(const QString &path, T &value)
    {
        const QDateTime modified = QFileInfo(path).lastModified();
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->path != path)
                continue;
            if (it->modified != modified)
                return false;
            m_entries.splice(m_entries.begin(), m_entries, it);
            value = m_entries.front().value;
            return true;
        }
        return false;
    }

    void Insert(const QString &path, const T &value)
    {
        const QDateTime modified = QFileInfo(path).lastModified();
        std::lock_guard<std::mutex> lock(m_mutex);
        for (Entry &entry : m_entries) {
            if (entry.path == path) {
                entry.modified = modified;
                entry.value = value;
                return;
            }
        }
        if (static_cast<int>(m_entries.size()) >= N)
            m_entries.back() = Entry{path, modified, value};
        else
            m_entries.push_back(Entry{path, modified, value});
    }

    int Size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(m_entries.size());
    }

private:
    struct Entry {
        QString path;
        QDateTime modified;
        T value;
    };
    mutable std::mutex m_mutex;
    std::list<Entry> m_entries;
};
