// Neighbour windows: the W x W x W nodes of one depth around a node (L to its left,
// R to its right on each axis, W = L + 1 + R), entry (i, j, k) the node at offsets
// (x + i - L, y + j - L, z + k - L), null where the tree has no such node. Entries are
// stored with x slowest and z fastest; the node itself is entry (L, L, L).
//
// A window is filled from a window of the node's parent: the child-level entry at offset
// o (with the node's corner bit c on that axis) is child (o + c) & 1 of the parent-level
// entry at floor((o + c) / 2). The fill takes the corner bits as an argument, so the
// same routine yields the window around any child of a node (ChildNeighbourhood).
//
// NeighbourCache keeps one window per depth, for the node last asked at that depth;
// asking for a node fills the windows of its ancestors first, so nodes visited in tree
// order share the work. Lookups:
//  - Neighbours: reuses a window only when it is centred on the node and full;
//  - NeighboursCreating: the same, first giving children to every parent-level
//    neighbour that lacks them (so only entries outside the root cell stay null);
//  - NeighboursByCentre: reuses a window centred on the node whatever it holds (for a
//    tree that no longer changes);
//  - NeighboursInto: a window of other radii written into the caller's window.
// A lookup for a node deeper than the cache's depth throws xPoissonError.
//
// A cache belongs to one thread at a time; ComputeNeighbours uses only the caller's memory.
#pragma once

#include "poisson/base/PoissonError.h"
#include "poisson/octree/NodeStorage.h"
#include "poisson/octree/OctNode.h"

#include <string>
#include <vector>

namespace poisson {

template <int L, int R> struct NeighbourWindow {
    static constexpr int kLeft = L;
    static constexpr int kRight = R;
    static constexpr int kWidth = L + 1 + R;
    static constexpr int kSize = kWidth * kWidth * kWidth;

    OctNode *n[kSize];

    static constexpr int Index(int i, int j, int k) { return (i * kWidth + j) * kWidth + k; }
    OctNode *&operator()(int i, int j, int k) { return n[Index(i, j, k)]; }
    OctNode *operator()(int i, int j, int k) const { return n[Index(i, j, k)]; }
    OctNode *Centre() const { return n[Index(L, L, L)]; }
    void Clear()
    {
        for (OctNode *&p : n)
            p = nullptr;
    }
    bool HasNull() const
    {
        for (OctNode *p : n)
            if (!p)
                return true;
        return false;
    }
};

// Fills out (radii L, R) for the child with the given corner bits (x + 2y + 4z) of the
// centre of parent, whose window must cover parent offsets -ceil(L/2) .. floor((R + c)/2)
// for the corner bit c of each axis. With storage given, parent-level entries without
// children get them first. Answers whether every entry is a node.
template <int PL, int PR, int L, int R>
bool FillChildWindow(const NeighbourWindow<PL, PR> &parent, int corner, NeighbourWindow<L, R> &out,
                     NodeStorage *creating = nullptr)
{
    static_assert(PL >= (L + 1) / 2 && PR >= R / 2, "parent window too narrow");
    constexpr int W = NeighbourWindow<L, R>::kWidth;
    constexpr int PW = NeighbourWindow<PL, PR>::kWidth;
    const int c[3] = {corner & 1, (corner >> 1) & 1, (corner >> 2) & 1};
    if (PR < (R + 1) / 2 && (c[0] || c[1] || c[2]))
        throw xPoissonError("parent window too narrow for this child");
    int parentIndex[3][W];
    int childBit[3][W];
    for (int axis = 0; axis < 3; ++axis)
        for (int i = 0; i < W; ++i) {
            const int s = i - L + c[axis];
            const int p = s >= 0 ? s / 2 : -((1 - s) / 2);
            parentIndex[axis][i] = PL + p;
            childBit[axis][i] = (s - 2 * p) << axis;
        }
    bool full = true;
    OctNode **target = out.n;
    for (int i = 0; i < W; ++i)
        for (int j = 0; j < W; ++j) {
            OctNode *const *row = parent.n + (parentIndex[0][i] * PW + parentIndex[1][j]) * PW;
            const int bitsXY = childBit[0][i] + childBit[1][j];
            for (int k = 0; k < W; ++k, ++target) {
                OctNode *q = row[parentIndex[2][k]];
                if (q && !q->children && creating)
                    creating->InitChildren(q);
                if (q && q->children) {
                    *target = q->children + (bitsXY + childBit[2][k]);
                } else {
                    *target = nullptr;
                    full = false;
                }
            }
        }
    return full;
}

// Clears out and handles the cases without a parent window: answers false when out is
// complete (a null node, or a node without a parent at the centre).
template <int L, int R> bool StartWindow(OctNode *node, NeighbourWindow<L, R> &out)
{
    out.Clear();
    if (!node)
        return false;
    if (!node->parent) {
        out(L, L, L) = node;
        return false;
    }
    return true;
}

template <int L, int R> class NeighbourCache
{
public:
    using Window = NeighbourWindow<L, R>;

    void SetDepth(int depth)
    {
        m_windows.clear();
        m_full.clear();
        m_depth = depth;
        if (depth >= 0) {
            m_windows.resize(depth + 1);
            for (Window &w : m_windows)
                w.Clear();
            m_full.assign(depth + 1, 0);
        }
    }
    int Depth() const { return m_depth; }

    Window &Neighbours(OctNode *node) { return Lookup(node, nullptr); }
    Window &NeighboursCreating(OctNode *node, NodeStorage &storage) { return Lookup(node, &storage); }

    Window &NeighboursByCentre(OctNode *node)
    {
        Window &w = WindowOf(node);
        if (w.Centre() == node)
            return w;
        w.Clear();
        m_full[node->Depth()] = 0;
        if (!node->parent) {
            w(L, L, L) = node;
            return w;
        }
        FillChildWindow(NeighboursByCentre(node->parent), node->ChildIndex(), w);
        return w;
    }

    // Fills the caller's window of radii (L2, R2) for node (null: all entries null). The
    // cache's window at the node's own depth is not touched.
    template <int L2, int R2> void NeighboursInto(OctNode *node, NeighbourWindow<L2, R2> &out)
    {
        if (!StartWindow(node, out))
            return;
        constexpr int PL = (L2 + 1) / 2;
        constexpr int PR = (R2 + 1) / 2;
        if constexpr (PL <= L && PR <= R) {
            FillChildWindow(Neighbours(node->parent), node->ChildIndex(), out);
        } else {
            NeighbourWindow<PL, PR> parentWindow;
            NeighboursInto(node->parent, parentWindow);
            FillChildWindow(parentWindow, node->ChildIndex(), out);
        }
    }

private:
    Window &WindowOf(OctNode *node)
    {
        const int depth = node->Depth();
        if (depth > m_depth)
            throw xPoissonError("neighbour cache of depth " + std::to_string(m_depth) + " asked for depth " +
                                std::to_string(depth));
        return m_windows[depth];
    }

    Window &Lookup(OctNode *node, NodeStorage *creating)
    {
        Window &w = WindowOf(node);
        const int depth = node->Depth();
        if (m_full[depth] && w.Centre() == node)
            return w;
        if (!node->parent) {
            w.Clear();
            w(L, L, L) = node;
            m_full[depth] = 0;
            return w;
        }
        Window &parentWindow = Lookup(node->parent, creating);
        m_full[depth] = FillChildWindow(parentWindow, node->ChildIndex(), w, creating);
        return w;
    }

    int m_depth = -1;
    std::vector<Window> m_windows;
    std::vector<char> m_full;
};

// Fills the window (radii L2, R2) of node without a cache, from the parent's windows
// computed the same way up to the root. Null node: every entry null.
template <int L2, int R2> void ComputeNeighbours(OctNode *node, NeighbourWindow<L2, R2> &out)
{
    if (!StartWindow(node, out))
        return;
    constexpr int PL = (L2 + 1) / 2 > 1 ? (L2 + 1) / 2 : 1;
    constexpr int PR = (R2 + 1) / 2 > 1 ? (R2 + 1) / 2 : 1;
    NeighbourWindow<PL, PR> parentWindow;
    ComputeNeighbours(node->parent, parentWindow);
    FillChildWindow(parentWindow, node->ChildIndex(), out);
}

// Per-thread caches of one radii, one per thread of a loop.
template <int L, int R> class NeighbourCacheArray
{
public:
    void Resize(size_t count) { m_caches.resize(count); }
    size_t Size() const { return m_caches.size(); }
    NeighbourCache<L, R> &operator[](size_t i) { return m_caches[i]; }

private:
    std::vector<NeighbourCache<L, R>> m_caches;
};

} // namespace poisson
