// Selections of the document: ordered lists of non-owning pointers, with room reserved
// for N entries (not a limit). Membership tests are linear: selections stay small.
#pragma once

#include <algorithm>
#include <vector>

template <class T, int N = 1000> class xISelection
{
public:
    xISelection() { m_items.reserve(N); }

    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    T *operator[](std::size_t index) const { return m_items[index]; }
    typename std::vector<T *>::const_iterator begin() const { return m_items.begin(); }
    typename std::vector<T *>::const_iterator end() const { return m_items.end(); }

    bool Contains(const T *item) const { return std::find(m_items.begin(), m_items.end(), item) != m_items.end(); }
    void Append(T *item) { m_items.push_back(item); }
    bool Remove(const T *item)
    {
        const auto it = std::find(m_items.begin(), m_items.end(), item);
        if (it == m_items.end())
            return false;
        m_items.erase(it);
        return true;
    }
    void Clear() { m_items.clear(); }
    void Swap(xISelection &other) { m_items.swap(other.m_items); }
    // The list becomes a copy of the other's (reusing its storage).
    void Assign(const xISelection &other) { m_items.assign(other.m_items.begin(), other.m_items.end()); }
    // The first selected item whose type code equals type, or null.
    template <class U = T> U *FindFirstOfType(int type) const
    {
        for (T *item : m_items)
            if (item && item->GetType() == type)
                return item;
        return nullptr;
    }
    // The first item whose GetId equals id, or null.
    T *GetById(int id) const
    {
        for (T *item : m_items)
            if (item && item->GetId() == id)
                return item;
        return nullptr;
    }
    // Same items regardless of order (and same count).
    bool HasSameItems(const xISelection &other) const
    {
        if (other.size() != size())
            return false;
        return std::all_of(other.m_items.begin(), other.m_items.end(), [this](T *item) { return Contains(item); });
    }

private:
    std::vector<T *> m_items;
};

class xVisualObject;
class xReconstruction;
class xSelection : public xISelection<xVisualObject, 1000>
{};
class xReconstructionsSelection : public xISelection<xReconstruction, 1000>
{};
