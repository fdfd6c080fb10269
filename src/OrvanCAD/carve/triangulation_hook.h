// The output-face hook that replaces every collected polygon of more than three
// corners by triangles of the ear-clipping triangulation, in the polygon's own plane.
#pragma once

#include "csg.h"

namespace carve::csg::detail {

template <int Variant = 0>
class CarveTriangulator : public CSG::Hook
{
public:
    // Counts each polygon that kept an uncovered rest with area in *uncovered.
    explicit CarveTriangulator(size_t *uncovered = nullptr) : uncovered_(uncovered) {}
    void onOutputFaces(std::vector<mesh::Face *> &faces, const mesh::Face *source, bool flipped) override;

private:
    size_t *uncovered_;
};

extern template class CarveTriangulator<0>;

} // namespace carve::csg::detail
