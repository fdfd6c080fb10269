// The outline of one loaded FreeType glyph as closed flattened contours (Contour), each
// oriented by its nesting parity: a contour whose leftmost point sees an even number of
// crossings of the other contours on a horizontal ray to the left is an outer boundary
// (clockwise), an odd number makes it a hole (counter-clockwise).
//
// The outline's arrays belong to FreeType and are read only during construction; a
// contour end index outside the outline's points ends the contour list there (the
// remaining entries stay empty).
//
// Thread safety: one thread at a time per object.
#pragma once

#include <cstdint>

class Contour;
struct FT_GlyphSlotRec_;

class Vectoriser
{
public:
    // No glyph slot: an empty vectoriser.
    Vectoriser(FT_GlyphSlotRec_ *glyph, unsigned bezierSteps);
    virtual ~Vectoriser();
    Vectoriser(const Vectoriser &) = delete;
    Vectoriser &operator=(const Vectoriser &) = delete;

    // Null when index is not below ContourCount.
    const Contour *GetContour(int index) const;

    int16_t ContourCount = 0;
    int ContourFlag = 0;

private:
    void ProcessContours(FT_GlyphSlotRec_ *glyph, unsigned bezierSteps);

    Contour **ContourList = nullptr;
};
