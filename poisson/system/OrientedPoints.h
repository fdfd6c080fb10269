// Oriented samples and the streams that serve them, the unit-cube transform and the 4 x 4
// matrix inverse that maps the result back.
//
// Matrices are 16 floats stored column by column (element (row i, column j) at 4j + i;
// the translation in entries 12, 13, 14). A transformed stream maps points by the matrix
// and normals by the inverse transpose of its upper-left 3 x 3 block, without
// normalising them.
//
// Streams are used by one thread at a time.
#pragma once

#include <cstdint>

namespace poisson {

struct OrientedPoint3D {
    float p[3] = {0, 0, 0};
    float n[3] = {0, 0, 0};
};

class OrientedPointStream
{
public:
    virtual ~OrientedPointStream() = default;
    virtual void Rewind() = 0;
    // The next record; false at the end (the argument is then left alone).
    virtual bool Read(OrientedPoint3D &record) = 0;
    // Reads up to count records; answers how many.
    int ReadBatch(OrientedPoint3D *records, int count);
};

class MemoryOrientedPointStream : public OrientedPointStream
{
public:
    MemoryOrientedPointStream(const OrientedPoint3D *samples, int64_t count) : m_samples(samples), m_count(count) {}
    void Rewind() override { m_position = 0; }
    bool Read(OrientedPoint3D &record) override;
    int64_t Position() const { return m_position; }

private:
    const OrientedPoint3D *m_samples;
    int64_t m_count;
    int64_t m_position = 0;
};

class TransformedOrientedPointStream : public OrientedPointStream
{
public:
    TransformedOrientedPointStream(const float matrix[16], OrientedPointStream &source);
    void Rewind() override { m_source.Rewind(); }
    bool Read(OrientedPoint3D &record) override;
    const float *NormalMatrix() const { return m_normalMatrix; }

private:
    float m_matrix[16];
    float m_normalMatrix[9];
    OrientedPointStream &m_source;
};

void IdentityMatrix4x4(float m[16]);
// The transform that maps the cube of edge scale x (largest extent of the points' box),
// centred on the box, onto [0, 1]^3. Points with a non-finite coordinate are left out of
// the box. Reads the stream to its end, then rewinds it. An empty stream, a box of zero
// size or a transform that is not finite throws xPoissonError.
void ComputeUnitCubeTransform(OrientedPointStream &stream, float scale, float matrix[16]);
// The minor of m without row a and column b (in the cyclic order of Minor3x3).
float Minor3x3(const float m[16], int a, int b);
// out = m^-1 in single precision (adjugate over the determinant); a zero or non-finite
// determinant throws xPoissonError.
void InvertMatrix4x4(const float m[16], float out[16]);

} // namespace poisson
