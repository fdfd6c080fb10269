// The reconstruction's output mesh between the extraction and the copy into the caller's
// mesh: vertices (unit-cube positions, three floats) and polygons (lists of vertex
// references). Held in memory: an in-core vertex list the owner fills directly, and the
// vertices and polygons added by the extraction, read back in order after StartReading.
//
// A polygon entry e >= 0 refers to in-core vertex e; e < 0 to added vertex ~e. Readers
// number the output points in-core first, then added ones.
//
// Thread safety: AddVertexLocked and AddPolygonLocked may be called from several threads
// at once (two member locks); AddVertex is for callers that serialise it themselves;
// reading is single-threaded.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace poisson {

struct TaggedVertexIndex {
    int index = 0;
    bool inCore = false;
};

class CoredMeshData
{
public:
    using Vertex = std::array<float, 3>;

    void StartReading();
    // Answers the vertex's number among the added vertices (0, 1, ...).
    int AddVertex(const Vertex &vertex);
    int AddVertexLocked(const Vertex &vertex);
    // Answers the polygon's number.
    int AddPolygonLocked(const std::vector<int> &entries);
    int AddTaggedPolygonLocked(const std::vector<TaggedVertexIndex> &entries);
    // False at the end of the data.
    bool NextVertex(Vertex &vertex);
    bool NextPolygon(std::vector<TaggedVertexIndex> &entries);
    int VertexCount() const { return static_cast<int>(m_vertices.size()); }
    int PolygonCount() const { return static_cast<int>(m_polygonStarts.size()); }

    std::vector<Vertex> inCoreVertices;

private:
    std::mutex m_vertexLock;
    std::mutex m_polygonLock;
    std::vector<Vertex> m_vertices;
    std::vector<int> m_polygonStarts;
    std::vector<int> m_entries;
    size_t m_nextVertex = 0;
    size_t m_nextPolygon = 0;
};

} // namespace poisson
