// xRTree2D: a small 2D R-tree over payloads with boxes (minimum x, minimum y, maximum x,
// maximum y), for the concave hull's unused points and outline edges.
//
// Inner nodes hold at most 16 children in an ordered list; insertion descends into the
// child whose union with the new box has the smallest area (earliest on ties) and turns a
// chosen leaf into an inner node holding a copy of it. Boxes only grow; erasing removes
// every matching leaf (payload and box equal) and never removes inner nodes. Queries
// return leaves in depth-first child order; touching boxes intersect.
//
// Errors are std::runtime_error: "Cannot insert into leaves", "Cannot erase from leaves",
// "Bounds minima have to be less than maxima". Not thread-safe; one tree per call.
#pragma once

#include <array>
#include <limits>
#include <list>
#include <memory>
#include <stdexcept>
#include <vector>

using xBox2D = std::array<double, 4>;

inline bool BoxesIntersect(const xBox2D &a, const xBox2D &b)
{
    return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

template <class Payload> class xRTree2D
{
public:
    static constexpr size_t MaxChildren = 16;

    // An empty inner node (the root).
    xRTree2D()
    {
        constexpr double hi = std::numeric_limits<double>::max(), lo = std::numeric_limits<double>::lowest();
        m_box = {hi, hi, lo, lo};
    }
    // A leaf.
    xRTree2D(const Payload &payload, const xBox2D &box) : m_leaf(true), m_payload(payload), m_box(box)
    {
        if (box[0] > box[2] || box[1] > box[3])
            throw std::runtime_error("Bounds minima have to be less than maxima");
    }
    xRTree2D(const xRTree2D &) = delete;
    xRTree2D &operator=(const xRTree2D &) = delete;

    bool IsLeaf() const { return m_leaf; }
    const Payload &GetPayload() const { return m_payload; }
    const xBox2D &GetBox() const { return m_box; }
    const std::list<std::unique_ptr<xRTree2D>> &GetChildren() const { return m_children; }

    void Insert(const Payload &payload, const xBox2D &box)
    {
        if (m_leaf)
            throw std::runtime_error("Cannot insert into leaves");
        xRTree2D *node = this;
        for (;;) {
            node->Widen(box);
            if (node->m_children.size() < MaxChildren) {
                node->m_children.push_back(std::make_unique<xRTree2D>(payload, box));
                return;
            }
            xRTree2D *best = nullptr;
            double bestArea = 0.0;
            for (const auto &child : node->m_children) {
                const xBox2D &c = child->m_box;
                const double area = (std::max(c[2], box[2]) - std::min(c[0], box[0])) *
                                    (std::max(c[3], box[3]) - std::min(c[1], box[1]));
                if (!best || area < bestArea) {
                    best = child.get();
                    bestArea = area;
                }
            }
            if (best->m_leaf) {
                auto copy = std::make_unique<xRTree2D>(best->m_payload, best->m_box);
                best->m_leaf = false;
                best->m_payload = Payload{};
                best->m_children.push_back(std::move(copy));
            }
            node = best;
        }
    }

    void Erase(const Payload &payload, const xBox2D &box)
    {
        if (m_leaf)
            throw std::runtime_error("Cannot erase from leaves");
        if (!BoxesIntersect(m_box, box))
            return;
        for (auto it = m_children.begin(); it != m_children.end();) {
            xRTree2D &child = **it;
            if (!child.m_leaf) {
                child.Erase(payload, box);
                ++it;
            } else if (child.m_payload == payload && child.m_box == box) {
                it = m_children.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::vector<const xRTree2D *> Intersection(const xBox2D &box) const
    {
        std::vector<const xRTree2D *> out;
        Collect(box, out);
        return out;
    }

private:
    void Widen(const xBox2D &box)
    {
        m_box[0] = std::min(m_box[0], box[0]);
        m_box[1] = std::min(m_box[1], box[1]);
        m_box[2] = std::max(m_box[2], box[2]);
        m_box[3] = std::max(m_box[3], box[3]);
    }
    void Collect(const xBox2D &box, std::vector<const xRTree2D *> &out) const
    {
        if (!BoxesIntersect(m_box, box))
            return;
        if (m_leaf) {
            out.push_back(this);
            return;
        }
        for (const auto &child : m_children)
            child->Collect(box, out);
    }

    bool m_leaf = false;
    Payload m_payload{};
    xBox2D m_box;
    std::list<std::unique_ptr<xRTree2D>> m_children;
};
