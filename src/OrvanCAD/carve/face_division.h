// Division of the faces of a mesh set along the intersection edges that lie on them.
//
// Every face becomes one or more face loops: closed vertex loops in the face's
// orientation (negative signed area in the face's projection), each a piece of the
// face with any holes merged in through bridges. Intersection paths that run from one
// perimeter vertex to another cut the perimeter by index arithmetic; paths with an end
// inside the face are traced by angle in the face's projection; closed loops and cuts
// inside a face become holes of the innermost loop around them.
//
// Everything here runs on the thread of the computation; all working data is local to
// one face. Conditions the stages survive are written to the standard error stream and
// counted on the engine; those they cannot handle throw carve::exception.
#pragma once

#include "csg.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace carve::csg {

using VertexLoop = std::vector<mesh::Vertex *>;
using VertexLoopList = std::vector<VertexLoop>;
using DirectedPairSet = std::set<VertexPair>;

// The face boundary with every division vertex in place and replaced corners
// substituted; reports each sub-edge of a divided half-edge to the edge-split hooks.
// True when some half-edge of the face was divided.
bool buildPerimeterLoop(const mesh::Face *face, const IntersectionData &data, VertexLoop &loop, const CSG &csg);

// Chains the split edges of a face into attached paths (touching the perimeter or
// branching), cuts (both ends free inside the face) and closed loops (first vertex
// repeated at the end).
void chainSplitEdges(const std::set<VertexPair> &splitEdges, const VertexLoop &perimeter, VertexLoopList &paths,
                     VertexLoopList &cuts, VertexLoopList &loops);

// The face loops of one face (output cleared first).
void divideFace(const mesh::Face *face, const IntersectionData &data, CSG &csg, VertexLoopList &faceLoops);

// The face loops of a perimeter and its attached paths, appended to faceLoops. Paths
// may be reversed in place. A path that lies in no piece is counted and left out.
void divideByCrossingPaths(const mesh::Face *face, const VertexLoop &perimeter, VertexLoopList &paths,
                           VertexLoopList &faceLoops, CSG::Failures &failures);

// Walks a balanced set of directed edges into loops by sharpest left turn; loops of
// negative projected area are appended to faceLoops, the others to holeLoops. Throws
// carve::exception when a walk reaches a vertex with no way on.
void traceGraphLoops(const mesh::Face *face, const DirectedPairSet &edges, VertexLoopList &faceLoops,
                     VertexLoopList &holeLoops);

// For hole i: the face loops that contain it (ascending) and, per face loop that shares a
// vertex with it, one such vertex as (position in the hole, position in the face loop).
using SharedVertexMap = std::map<int, std::map<int, std::pair<std::uint32_t, std::uint32_t>>>;
void findHoleContainment(const mesh::Face *face, const VertexLoopList &faceLoops, const VertexLoopList &holeLoops,
                         std::vector<std::vector<int>> &containing, SharedVertexMap &shared);

// Merges every hole into the innermost face loop around it; on return faceLoops holds
// one loop per face loop, in order, and holeLoops is empty. A hole that lies in no face
// loop and touches none is counted and left out.
void embedHoles(const mesh::Face *face, VertexLoopList &faceLoops, VertexLoopList &holeLoops,
                CSG::Failures &failures);

} // namespace carve::csg
