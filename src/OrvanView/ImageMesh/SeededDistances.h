// Distances from seed vertices along a Mesh's vertex graph (edge length = the straight
// distance of its two vertices), up to a limit, nearest first.
//
// maxDistance > 0 limits the propagation; a negative value means no limit; 0 relaxes the
// seeds' first ring once, so only the first two rings get finite distances. Returns
// (vertex index as float, distance) for every non-seed vertex, unreached ones with the
// largest float, sorted by distance (equal distances in no defined order).
#pragma once

#include "OrvanView/ImageMesh/TriangleMesh.h"

#include <memory>
#include <utility>
#include <vector>

// seeds holds one flag per vertex; a shorter list throws std::invalid_argument.
std::vector<std::pair<float, float>> SeededDistances(std::shared_ptr<Mesh> mesh, const std::vector<bool> &seeds,
                                                     float maxDistance);
