#include "poisson/surface/CoredMeshData.h"

#include "poisson/base/PoissonError.h"

#include <limits>

namespace poisson {

void CoredMeshData::StartReading()
{
    m_nextVertex = 0;
    m_nextPolygon = 0;
}

int CoredMeshData::AddVertex(const Vertex &vertex)
{
    if (m_vertices.size() >= static_cast<size_t>(std::numeric_limits<int>::max()))
        throw xPoissonError("too many vertices for the output mesh");
    m_vertices.push_back(vertex);
    return static_cast<int>(m_vertices.size() - 1);
}

int CoredMeshData::AddVertexLocked(const Vertex &vertex)
{
    std::lock_guard<std::mutex> lock(m_vertexLock);
    return AddVertex(vertex);
}

int CoredMeshData::AddPolygonLocked(const std::vector<int> &entries)
{
    std::lock_guard<std::mutex> lock(m_polygonLock);
    if (m_entries.size() + entries.size() >= static_cast<size_t>(std::numeric_limits<int>::max()))
        throw xPoissonError("too many polygons for the output mesh");
    m_polygonStarts.push_back(static_cast<int>(m_entries.size()));
    m_entries.insert(m_entries.end(), entries.begin(), entries.end());
    return static_cast<int>(m_polygonStarts.size() - 1);
}

int CoredMeshData::AddTaggedPolygonLocked(const std::vector<TaggedVertexIndex> &entries)
{
    std::vector<int> plain(entries.size());
    for (size_t k = 0; k < entries.size(); ++k)
        plain[k] = entries[k].inCore ? entries[k].index : ~entries[k].index;
    return AddPolygonLocked(plain);
}

bool CoredMeshData::NextVertex(Vertex &vertex)
{
    if (m_nextVertex >= m_vertices.size())
        return false;
    vertex = m_vertices[m_nextVertex++];
    return true;
}

bool CoredMeshData::NextPolygon(std::vector<TaggedVertexIndex> &entries)
{
    if (m_nextPolygon >= m_polygonStarts.size())
        return false;
    const size_t begin = static_cast<size_t>(m_polygonStarts[m_nextPolygon]);
    const size_t end = m_nextPolygon + 1 < m_polygonStarts.size()
                           ? static_cast<size_t>(m_polygonStarts[m_nextPolygon + 1])
                           : m_entries.size();
    ++m_nextPolygon;
    entries.resize(end - begin);
    for (size_t k = begin; k < end; ++k) {
        const int e = m_entries[k];
        entries[k - begin] = e >= 0 ? TaggedVertexIndex{e, true} : TaggedVertexIndex{~e, false};
    }
    return true;
}

} // namespace poisson
