#include "collectors.h"

#include <iostream>
#include <list>

namespace carve::csg {

unsigned classBits(int32_t cls)
{
    switch (cls)
    {
    case LOOP_UNDECIDED: return 15;
    case LOOP_ON_SAME: return 1;
    case LOOP_OUT: return 2;
    case LOOP_ON: return 9;
    case LOOP_IN: return 4;
    case LOOP_ON_OPPOSITE: return 8;
    default: return 0;
    }
}

bool reduceClassification(const std::list<GroupClassification> &entries, LoopClass &cls)
{
    unsigned closed = 0, open = 0;
    for (const GroupClassification &entry : entries)
    {
        if (!entry.mesh)
        {
            closed = classBits(entry.cls);
            break;
        }
        if (entry.cls == LOOP_UNDECIDED)
            continue;
        (entry.mesh->isClosed() ? closed : open) |= classBits(entry.cls);
    }
    const unsigned bits = closed ? closed : open;
    if (bits & 1)
        cls = LOOP_ON_SAME;
    else if (bits & 2)
        cls = LOOP_OUT;
    else if (bits & 4)
        cls = LOOP_IN;
    else if (bits & 8)
        cls = LOOP_ON_OPPOSITE;
    else
        return false;
    return true;
}

namespace {

struct CollectedFace
{
    mesh::Face *newFace;
    const mesh::Face *sourceFace;
    bool reversed;
};

class BaseCollector : public CSG::Collector
{
public:
    explicit BaseCollector(const mesh::MeshSet<3> *a) : meshSetA_(a) {}

    ~BaseCollector() override
    {
        // Faces that never reached a result are still ours.
        if (!built_)
            for (const CollectedFace &c : collected_)
                delete c.newFace;
    }

    void collectGroup(LoopGroup *group, CSG &csg) override
    {
        if (group->classification.empty())
        {
            std::cerr << "WARNING! group " << static_cast<const void *>(group) << " has no classification info!"
                      << std::endl;
            ++csg.failures.groupsWithoutClass;
            return;
        }
        LoopClass cls;
        if (!reduceClassification(group->classification, cls))
        {
            std::cerr << "group " << static_cast<const void *>(group) << " is unclassified!" << std::endl;
            ++csg.failures.unclassifiedGroups;
            return;
        }
        const bool fromA = group->meshSet == meshSetA_;
        for (FaceFragment *f = group->loops.first; f; f = f->next)
            collectLoop(f->sourceFace, f->vertices, fromA, cls, csg);
    }

    mesh::MeshSet<3> *buildResult(CSG &csg) override
    {
        std::vector<mesh::Face *> faces;
        faces.reserve(collected_.size());
        for (const CollectedFace &c : collected_)
            faces.push_back(c.newFace);
        built_ = true;
        auto *result = new mesh::MeshSet<3>(faces);
        if (csg.hasHooks(CSG::HOOKS_RESULT_FACE))
            for (const CollectedFace &c : collected_)
                csg.callResultFaceHooks(c.newFace, c.sourceFace, c.reversed);
        return result;
    }

protected:
    virtual void collectLoop(const mesh::Face *source, const std::vector<mesh::Vertex *> &vertices, bool fromA,
                             LoopClass cls, CSG &csg) = 0;

    void keep(const mesh::Face *source, const std::vector<mesh::Vertex *> &vertices, bool reversed, CSG &csg)
    {
        std::vector<mesh::Face *> faces{
            source->create(vertices.data(), vertices.data() + vertices.size(), reversed)};
        csg.callOutputFaceHooks(faces, source, reversed);
        for (mesh::Face *face : faces)
            collected_.push_back({face, source, reversed});
    }
    void keepForward(const mesh::Face *s, const std::vector<mesh::Vertex *> &v, CSG &csg) { keep(s, v, false, csg); }
    void keepReversed(const mesh::Face *s, const std::vector<mesh::Vertex *> &v, CSG &csg) { keep(s, v, true, csg); }

private:
    std::list<CollectedFace> collected_;
    const mesh::MeshSet<3> *meshSetA_;
    bool built_ = false;
};

class UnionCollector : public BaseCollector
{
    using BaseCollector::BaseCollector;
    void collectLoop(const mesh::Face *s, const std::vector<mesh::Vertex *> &v, bool fromA, LoopClass c,
                     CSG &csg) override
    {
        if (c == LOOP_OUT || (fromA && c == LOOP_ON_SAME))
            keepForward(s, v, csg);
    }
};

class IntersectionCollector : public BaseCollector
{
    using BaseCollector::BaseCollector;
    void collectLoop(const mesh::Face *s, const std::vector<mesh::Vertex *> &v, bool fromA, LoopClass c,
                     CSG &csg) override
    {
        if (c == LOOP_IN || (fromA && c == LOOP_ON_SAME))
            keepForward(s, v, csg);
    }
};

// Keeps the minuend's outside and opposite-facing patches and the subtrahend's inside
// patches turned around.
template <bool minuendIsA>
class DifferenceCollector : public BaseCollector
{
    using BaseCollector::BaseCollector;
    void collectLoop(const mesh::Face *s, const std::vector<mesh::Vertex *> &v, bool fromA, LoopClass c,
                     CSG &csg) override
    {
        if (fromA == minuendIsA)
        {
            if (c == LOOP_OUT || c == LOOP_ON_OPPOSITE)
                keepForward(s, v, csg);
        }
        else if (c == LOOP_IN)
            keepReversed(s, v, csg);
    }
};
using AMinusBCollector = DifferenceCollector<true>;
using BMinusACollector = DifferenceCollector<false>;

class SymmetricDifferenceCollector : public BaseCollector
{
    using BaseCollector::BaseCollector;
    void collectLoop(const mesh::Face *s, const std::vector<mesh::Vertex *> &v, bool, LoopClass c,
                     CSG &csg) override
    {
        if (c == LOOP_OUT)
            keepForward(s, v, csg);
        else if (c == LOOP_IN)
            keepReversed(s, v, csg);
    }
};

class AllCollector : public BaseCollector
{
    using BaseCollector::BaseCollector;
    void collectGroup(LoopGroup *group, CSG &csg) override
    {
        for (FaceFragment *f = group->loops.first; f; f = f->next)
            keepForward(f->sourceFace, f->vertices, csg);
    }
    void collectLoop(const mesh::Face *s, const std::vector<mesh::Vertex *> &v, bool, LoopClass, CSG &csg) override
    {
        keepForward(s, v, csg);
    }
};

} // namespace

std::unique_ptr<CSG::Collector> createCollector(int32_t code, const mesh::MeshSet<3> *meshSetA,
                                                const mesh::MeshSet<3> *)
{
    switch (code)
    {
    case OP_UNION: return std::make_unique<UnionCollector>(meshSetA);
    case OP_INTERSECTION: return std::make_unique<IntersectionCollector>(meshSetA);
    case OP_A_MINUS_B: return std::make_unique<AMinusBCollector>(meshSetA);
    case OP_B_MINUS_A: return std::make_unique<BMinusACollector>(meshSetA);
    case OP_SYMMETRIC_DIFFERENCE: return std::make_unique<SymmetricDifferenceCollector>(meshSetA);
    case OP_ALL: return std::make_unique<AllCollector>(meshSetA);
    default: return nullptr;
    }
}

} // namespace carve::csg
