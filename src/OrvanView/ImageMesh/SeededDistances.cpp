#include "OrvanView/ImageMesh/SeededDistances.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

std::vector<std::pair<float, float>> SeededDistances(std::shared_ptr<Mesh> mesh, const std::vector<bool> &seeds,
                                                     float maxDistance)
{
    if (!mesh)
        return {};
    const size_t n = mesh->vertices.size();
    if (seeds.size() < n)
        throw std::invalid_argument("SeededDistances: one seed flag per vertex is required");
    if (mesh->vertexNeighbours.size() != n)
        mesh->GetVertexNeighbours(); // built once per mesh, then read in place (no copy)
    const std::vector<std::vector<int>> &N = mesh->vertexNeighbours;
    constexpr float kFar = std::numeric_limits<float>::max();
    std::vector<float> d(n, kFar);
    for (size_t v = 0; v < n; ++v)
        if (seeds[v])
            d[v] = 0.0f;
    auto position = [&mesh](size_t v) -> const Point3f & { return mesh->vertices[v]->position; };
    for (size_t s = 0; s < n; ++s) {
        if (!seeds[s])
            continue;
        for (int e : N[s])
            if (!seeds[static_cast<size_t>(e)])
                d[static_cast<size_t>(e)] =
                    std::min(d[static_cast<size_t>(e)], Distance3f(position(s), position(static_cast<size_t>(e))));
    }
    const float limit = maxDistance > 0.0f ? maxDistance : 100000.0f;
    std::vector<int> work;
    for (size_t v = 0; v < n; ++v)
        if (d[v] != 0.0f && d[v] <= limit)
            work.push_back(static_cast<int>(v));
    for (size_t front = 0; front < work.size(); ++front) {
        const size_t u = static_cast<size_t>(work[front]);
        for (int e : N[u]) {
            const size_t k = static_cast<size_t>(e);
            if (seeds[k])
                continue;
            const float through = d[u] + Distance3f(position(u), position(k));
            if (d[k] > through) {
                d[k] = through;
                if (maxDistance < 0.0f || maxDistance >= d[k])
                    work.push_back(e);
            }
        }
    }
    std::vector<std::pair<float, float>> result;
    for (size_t v = 0; v < n; ++v)
        if (d[v] > 0.0f)
            result.emplace_back(static_cast<float>(v), d[v]);
    std::sort(result.begin(), result.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    return result;
}
