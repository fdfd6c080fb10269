#include "poisson/system/OrientedPoints.h"

#include "poisson/base/PoissonError.h"

#include <cmath>

namespace poisson {

int OrientedPointStream::ReadBatch(OrientedPoint3D *records, int count)
{
    int read = 0;
    while (read < count && Read(records[read]))
        ++read;
    return read;
}

bool MemoryOrientedPointStream::Read(OrientedPoint3D &record)
{
    if (m_position >= m_count)
        return false;
    record = m_samples[m_position++];
    return true;
}

TransformedOrientedPointStream::TransformedOrientedPointStream(const float matrix[16], OrientedPointStream &source)
    : m_source(source)
{
    for (int i = 0; i < 16; ++i)
        m_matrix[i] = matrix[i];
    // A(i, j) = matrix[4j + i]; the normal matrix is the inverse of A's transpose, the
    // adjugate of A^T over its determinant (expanded along the first column).
    auto A = [&](int i, int j) { return m_matrix[4 * j + i]; };
    // T = A^T: T(i, j) = A(j, i).
    auto T = [&](int i, int j) { return A(j, i); };
    const float det = T(0, 0) * (T(1, 1) * T(2, 2) - T(1, 2) * T(2, 1)) -
                      T(1, 0) * (T(0, 1) * T(2, 2) - T(0, 2) * T(2, 1)) +
                      T(2, 0) * (T(0, 1) * T(1, 2) - T(0, 2) * T(1, 1));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // inverse(i, j) = cofactor(j, i) / det
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3;
            const int c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            const float cofactor = T(r0, c0) * T(r1, c1) - T(r0, c1) * T(r1, c0);
            m_normalMatrix[3 * j + i] = cofactor / det;
        }
}

bool TransformedOrientedPointStream::Read(OrientedPoint3D &record)
{
    const bool ok = m_source.Read(record);
    const float x = record.p[0], y = record.p[1], z = record.p[2];
    for (int i = 0; i < 3; ++i)
        record.p[i] = x * m_matrix[i] + y * m_matrix[4 + i] + z * m_matrix[8 + i] + m_matrix[12 + i];
    const float nx = record.n[0], ny = record.n[1], nz = record.n[2];
    for (int i = 0; i < 3; ++i)
        record.n[i] = nx * m_normalMatrix[i] + ny * m_normalMatrix[3 + i] + nz * m_normalMatrix[6 + i];
    return ok;
}

void IdentityMatrix4x4(float m[16])
{
    for (int i = 0; i < 16; ++i)
        m[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

void ComputeUnitCubeTransform(OrientedPointStream &stream, float scale, float matrix[16])
{
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool any = false;
    OrientedPoint3D record;
    while (stream.Read(record)) {
        if (!std::isfinite(record.p[0]) || !std::isfinite(record.p[1]) || !std::isfinite(record.p[2]))
            continue;
        for (int a = 0; a < 3; ++a) {
            if (!any || record.p[a] < lo[a])
                lo[a] = record.p[a];
            if (!any || record.p[a] > hi[a])
                hi[a] = record.p[a];
        }
        any = true;
    }
    stream.Rewind();
    if (!any)
        throw xPoissonError("no point with finite coordinates");
    const float dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
    const float m = dz > dy ? dz : dy;
    const float size = m > dx ? m : dx;
    const float s = size * scale;
    const float k = static_cast<float>(1.0 / static_cast<double>(s));
    if (!(size > 0.0f) || !std::isfinite(s) || !(s > 0.0f) || !std::isfinite(k))
        throw xPoissonError("the points span no volume to reconstruct (zero-size box or bad scale)");
    for (int i = 0; i < 16; ++i)
        matrix[i] = 0.0f;
    for (int a = 0; a < 3; ++a) {
        const float corner = (hi[a] + lo[a]) * 0.5f - s * 0.5f;
        matrix[5 * a] = k;
        matrix[12 + a] = -corner * k;
        if (!std::isfinite(matrix[12 + a]))
            throw xPoissonError("unit-cube transform is not finite");
    }
    matrix[15] = 1.0f;
}

float Minor3x3(const float m[16], int a, int b)
{
    const int r[3] = {(a + 1) % 4, (a + 2) % 4, (a + 3) % 4};
    const int s[3] = {(b + 1) % 4, (b + 2) % 4, (b + 3) % 4};
    auto M = [&](int i, int j) { return m[4 * r[i] + s[j]]; };
    return M(0, 0) * (M(1, 1) * M(2, 2) - M(1, 2) * M(2, 1)) - M(1, 0) * (M(0, 1) * M(2, 2) - M(0, 2) * M(2, 1)) +
           M(2, 0) * (M(0, 1) * M(1, 2) - M(0, 2) * M(1, 1));
}

void InvertMatrix4x4(const float m[16], float out[16])
{
    const float det =
        m[0] * Minor3x3(m, 0, 0) - m[4] * Minor3x3(m, 1, 0) + m[8] * Minor3x3(m, 2, 0) - m[12] * Minor3x3(m, 3, 0);
    if (!(det != 0.0f) || !std::isfinite(det))
        throw xPoissonError("transform cannot be inverted (determinant zero or not finite)");
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k)
            out[4 * k + j] = ((j + k) % 2 ? -1.0f : 1.0f) * Minor3x3(m, j, k) / det;
}

} // namespace poisson
