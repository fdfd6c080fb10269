// The result collectors: one per operation code. A collector reduces a classified
// group's class list to one class, keeps the group's loops forward, reversed or not at
// all by the operation's rule, passes each new face through the output-face hooks (the
// triangulation among them) and finally builds the result mesh set from all it kept.
#pragma once

#include "csg.h"

#include <memory>

namespace carve::csg {

enum BooleanOperation : int32_t
{
    OP_UNION = 0,
    OP_INTERSECTION = 1,
    OP_A_MINUS_B = 2,
    OP_B_MINUS_A = 3,
    OP_SYMMETRIC_DIFFERENCE = 4,
    OP_ALL = 5
};

// The bits of a class in the reduction of a group's class list.
unsigned classBits(int32_t cls);

// The one class of a group's class list: an entry from a point test (no mesh) decides
// alone; otherwise the bits of closed meshes, or failing those of open ones, give the
// first of on-same, out, in, on-opposite. False when none of them is set.
bool reduceClassification(const std::list<GroupClassification> &entries, LoopClass &cls);

// A new collector for the code, or null for a code outside 0..5.
std::unique_ptr<CSG::Collector> createCollector(int32_t code, const mesh::MeshSet<3> *meshSetA,
                                                const mesh::MeshSet<3> *meshSetB);

} // namespace carve::csg
