// FlatHashMap: a small open-addressing hash table for trivially copyable keys
// (integers, pointers).
//
// Algorithm: all entries live in one array; collisions are resolved by linear probing
// with the Robin Hood rule (an entry further from its home slot takes the place of a
// nearer one). Every probe sequence is bounded by the probe limit, max(4, log2 slots);
// an insertion that would probe further grows the table instead. Erasing shifts the
// following run back by one slot (no tombstones). The load never exceeds one half.
// Keys are hashed with 64-bit FNV-1a over their bytes; the home slot is the hash times
// 11400714819323198485 (mod 2^64) shifted right by 64 - log2(slots). These constants
// and the growth and reserve rules are fixed: the document's name tables and the event
// registries rely on identical iteration order everywhere.
//
// The array holds slots + probe limit entries: the slots, probe limit - 1 overflow
// entries and one end marker (distance 0, never empty). A table without slots points
// to a shared, never freed array of four entries, so an empty table allocates nothing.
//
// Thread safety: none; one thread at a time. Owners that share a table lock around it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

namespace flat_hash_map_detail {

constexpr uint64_t kFnvOffsetBasis = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;
constexpr uint64_t kFibonacciMultiplier = 11400714819323198485ull;

inline uint64_t Fnv1a(const unsigned char *bytes, std::size_t count)
{
    uint64_t hash = kFnvOffsetBasis;
    for (std::size_t i = 0; i < count; ++i) {
        hash ^= bytes[i];
        hash *= kFnvPrime;
    }
    return hash;
}

inline int8_t Log2(uint64_t value)
{
    int8_t result = 0;
    while (value > 1) {
        value >>= 1;
        ++result;
    }
    return result;
}

inline uint64_t NextPowerOfTwo(uint64_t value)
{
    uint64_t result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

} // namespace flat_hash_map_detail

template <class Key, class Value> class FlatHashMap
{
    static_assert(std::is_trivially_copyable<Key>::value, "keys are hashed by their bytes");

public:
    using value_type = std::pair<Key, Value>;

private:
    struct Entry {
        int8_t distance = -1; // -1: empty
        alignas(value_type) unsigned char storage[sizeof(value_type)];

        bool IsEmpty() const { return distance < 0; }
        value_type &Pair() { return *std::launder(reinterpret_cast<value_type *>(storage)); }
        const value_type &Pair() const { return *std::launder(reinterpret_cast<const value_type *>(storage)); }
        template <class... Args> void Construct(int8_t d, Args &&...args)
        {
            ::new (static_cast<void *>(storage)) value_type(std::forward<Args>(args)...);
            distance = d;
        }
        void Destroy()
        {
            Pair().~value_type();
            distance = -1;
        }
    };

public:
    template <class EntryPtr, class Ref, class Ptr> class Iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = FlatHashMap::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = Ref;
        using pointer = Ptr;

        Iterator() = default;
        explicit Iterator(EntryPtr entry) : m_entry(entry) {}
        template <class E, class R, class P> Iterator(const Iterator<E, R, P> &other) : m_entry(other.m_entry) {}

        reference operator*() const { return m_entry->Pair(); }
        pointer operator->() const { return &m_entry->Pair(); }
        Iterator &operator++()
        {
            do {
                ++m_entry;
            } while (m_entry->IsEmpty());
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator old = *this;
            ++*this;
            return old;
        }
        template <class E, class R, class P> bool operator==(const Iterator<E, R, P> &other) const
        {
            return m_entry == other.m_entry;
        }
        template <class E, class R, class P> bool operator!=(const Iterator<E, R, P> &other) const
        {
            return m_entry != other.m_entry;
        }

    private:
        template <class, class, class> friend class Iterator;
        friend class FlatHashMap;
        EntryPtr m_entry = nullptr;
    };

    using iterator = Iterator<Entry *, value_type &, value_type *>;
    using const_iterator = Iterator<const Entry *, const value_type &, const value_type *>;

    FlatHashMap() = default;
    FlatHashMap(const FlatHashMap &other)
    {
        reserve(other.size());
        for (const value_type &kv : other)
            emplace(kv.first, kv.second);
    }
    FlatHashMap(FlatHashMap &&other) noexcept { Swap(other); }
    FlatHashMap &operator=(const FlatHashMap &other)
    {
        if (this != &other) {
            FlatHashMap copy(other);
            Swap(copy);
        }
        return *this;
    }
    FlatHashMap &operator=(FlatHashMap &&other) noexcept
    {
        if (this != &other) {
            FlatHashMap moved(std::move(other));
            Swap(moved);
        }
        return *this;
    }
    ~FlatHashMap()
    {
        clear();
        FreeEntries(m_entries, m_slotMask);
    }

    // The 64-bit product whose top bits select the home slot of a key.
    static uint64_t HashProduct(const Key &key)
    {
        unsigned char bytes[sizeof(Key)];
        std::memcpy(bytes, &key, sizeof(Key));
        return flat_hash_map_detail::Fnv1a(bytes, sizeof(Key)) * flat_hash_map_detail::kFibonacciMultiplier;
    }

    iterator begin()
    {
        for (Entry *e = m_entries;; ++e)
            if (!e->IsEmpty())
                return iterator(e);
    }
    const_iterator begin() const { return const_cast<FlatHashMap *>(this)->begin(); }
    iterator end() { return iterator(EndMarker()); }
    const_iterator end() const { return const_iterator(EndMarker()); }

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // Number of slots proper (0 for the shared empty table).
    std::size_t bucket_count() const { return m_slotMask ? m_slotMask + 1 : 0; }
    int8_t probe_limit() const { return m_probeLimit; }
    int8_t shift() const { return m_shift; }
    float max_load_factor() const { return m_maxLoadFactor; }

    // Diagnostics: the array index of an entry and how far it sits from its home slot.
    std::size_t SlotIndex(const_iterator it) const { return static_cast<std::size_t>(it.m_entry - m_entries); }
    int8_t ProbeDistance(const_iterator it) const { return it.m_entry->distance; }
    std::size_t HomeSlot(const Key &key) const { return static_cast<std::size_t>(HashProduct(key) >> m_shift); }

    iterator find(const Key &key)
    {
        Entry *e = m_entries + HomeSlot(key);
        for (int8_t d = 0; e->distance >= d; ++e, ++d)
            if (e->Pair().first == key)
                return iterator(e);
        return end();
    }
    const_iterator find(const Key &key) const { return const_cast<FlatHashMap *>(this)->find(key); }
    std::size_t count(const Key &key) const { return find(key) == end() ? 0 : 1; }
    bool contains(const Key &key) const { return find(key) != end(); }

    template <class... Args> std::pair<iterator, bool> emplace(const Key &key, Args &&...args)
    {
        Entry *e = m_entries + HomeSlot(key);
        int8_t d = 0;
        for (; e->distance >= d; ++e, ++d)
            if (e->Pair().first == key)
                return {iterator(e), false};
        return EmplaceNew(d, e, key, std::forward<Args>(args)...);
    }
    std::pair<iterator, bool> insert(const value_type &kv) { return emplace(kv.first, kv.second); }

    Value &operator[](const Key &key) { return emplace(key).first->second; }

    std::size_t erase(const Key &key)
    {
        iterator it = find(key);
        if (it == end())
            return 0;
        EraseEntry(it.m_entry);
        return 1;
    }
    // Erases the entry at it; returns the position of the next entry.
    iterator erase(const_iterator it)
    {
        Entry *e = const_cast<Entry *>(it.m_entry);
        EraseEntry(e);
        // The backward shift may have moved the next entry into this slot.
        if (!e->IsEmpty())
            return iterator(e);
        return ++iterator(e);
    }

    void clear()
    {
        if (!m_slotMask)
            return;
        Entry *endMarker = EndMarker();
        for (Entry *e = m_entries; e != endMarker; ++e)
            if (!e->IsEmpty())
                e->Destroy();
        m_count = 0;
    }

    void reserve(std::size_t count)
    {
        const double load = std::min(0.5, static_cast<double>(m_maxLoadFactor));
        const auto wanted = static_cast<std::size_t>(std::ceil(static_cast<double>(count) / load));
        if (wanted > bucket_count())
            rehash(wanted);
    }

    void rehash(std::size_t slots)
    {
        using namespace flat_hash_map_detail;
        slots = std::max(slots, static_cast<std::size_t>(
                                    std::ceil(static_cast<double>(m_count) / static_cast<double>(m_maxLoadFactor))));
        if (slots == 0) {
            // Only reached with no elements: return to the shared empty table.
            FreeEntries(m_entries, m_slotMask);
            m_entries = SharedEmptyTable();
            m_slotMask = 0;
            m_shift = 63;
            m_probeLimit = 3;
            return;
        }
        slots = static_cast<std::size_t>(NextPowerOfTwo(std::max<std::size_t>(slots, 2)));
        if (slots == bucket_count())
            return;

        const int8_t log2 = Log2(slots);
        const int8_t probeLimit = std::max<int8_t>(4, log2);
        Entry *fresh = AllocateEntries(slots + static_cast<std::size_t>(probeLimit));

        Entry *oldEntries = m_entries;
        const uint64_t oldMask = m_slotMask;
        const std::size_t oldTotal = oldMask ? oldMask + 1 + static_cast<std::size_t>(m_probeLimit) : 0;
        m_entries = fresh;
        m_slotMask = slots - 1;
        m_shift = static_cast<int8_t>(64 - log2);
        m_probeLimit = probeLimit;
        m_count = 0;
        // The old end marker is not an element: skip the last entry.
        for (std::size_t i = 0; i + 1 < oldTotal; ++i) {
            Entry &old = oldEntries[i];
            if (old.IsEmpty())
                continue;
            emplace(old.Pair().first, std::move(old.Pair().second));
            old.Destroy();
        }
        FreeEntries(oldEntries, oldMask);
    }

private:
    static Entry *SharedEmptyTable()
    {
        // Three empty entries and the end marker; never freed.
        static Entry table[4] = {Entry{}, Entry{}, Entry{}, MakeEndMarker()};
        return table;
    }
    static Entry MakeEndMarker()
    {
        Entry marker;
        marker.distance = 0;
        return marker;
    }
    static Entry *AllocateEntries(std::size_t total)
    {
        Entry *entries = static_cast<Entry *>(::operator new(sizeof(Entry) * total));
        for (std::size_t i = 0; i < total; ++i)
            ::new (static_cast<void *>(entries + i)) Entry();
        entries[total - 1].distance = 0;
        return entries;
    }
    static void FreeEntries(Entry *entries, uint64_t slotMask)
    {
        // A table with a slot mask of 0 uses the shared empty table.
        if (slotMask)
            ::operator delete(entries);
    }
    Entry *EndMarker() const
    {
        return m_entries + (m_slotMask ? m_slotMask + 1 : 1) + static_cast<std::size_t>(m_probeLimit) - 1;
    }

    void Grow() { rehash(std::max<std::size_t>(4, 2 * bucket_count())); }

    template <class... Args>
    std::pair<iterator, bool> EmplaceNew(int8_t distance, Entry *slot, const Key &key, Args &&...args)
    {
        if (m_slotMask == 0 || distance == m_probeLimit ||
            static_cast<double>(m_count + 1) > static_cast<double>(bucket_count()) * m_maxLoadFactor) {
            Grow();
            return emplace(key, std::forward<Args>(args)...);
        }
        if (slot->IsEmpty()) {
            slot->Construct(distance, std::piecewise_construct, std::forward_as_tuple(key),
                            std::forward_as_tuple(std::forward<Args>(args)...));
            ++m_count;
            return {iterator(slot), true};
        }
        // Robin Hood: the new entry takes the slot, the resident is carried on.
        value_type carried(std::piecewise_construct, std::forward_as_tuple(key),
                           std::forward_as_tuple(std::forward<Args>(args)...));
        std::swap(distance, slot->distance);
        std::swap(carried, slot->Pair());
        Entry *const result = slot;
        ++distance;
        for (Entry *e = slot + 1;; ++e) {
            if (distance == m_probeLimit) {
                // Put the new entry back out of its slot, grow and insert it again.
                std::swap(carried, result->Pair());
                Grow();
                return emplace(carried.first, std::move(carried.second));
            }
            if (e->IsEmpty()) {
                e->Construct(distance, std::move(carried));
                ++m_count;
                return {iterator(result), true};
            }
            if (e->distance < distance) {
                std::swap(distance, e->distance);
                std::swap(carried, e->Pair());
            }
            ++distance;
        }
    }

    void EraseEntry(Entry *e)
    {
        e->Destroy();
        --m_count;
        for (Entry *next = e + 1; next->distance > 0; ++e, ++next) {
            e->Construct(static_cast<int8_t>(next->distance - 1), std::move(next->Pair()));
            next->Destroy();
        }
    }

    void Swap(FlatHashMap &other) noexcept
    {
        std::swap(m_entries, other.m_entries);
        std::swap(m_slotMask, other.m_slotMask);
        std::swap(m_shift, other.m_shift);
        std::swap(m_probeLimit, other.m_probeLimit);
        std::swap(m_maxLoadFactor, other.m_maxLoadFactor);
        std::swap(m_count, other.m_count);
    }

    Entry *m_entries = SharedEmptyTable();
    uint64_t m_slotMask = 0;
    int8_t m_shift = 63;
    int8_t m_probeLimit = 3;
    float m_maxLoadFactor = 0.5f;
    uint64_t m_count = 0;
};
