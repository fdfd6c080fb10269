// A flat band around a closed, roughly planar curve: a ring between an inner and an outer
// offset of the curve (or a disc that also covers the inner offset), optionally given a
// wall by extruding one of its borders.
#pragma once

class vtkPolyData;

// The curve (the points of curve, in order, closed) is resampled to count points and
// shifted by shift along direction; its inner and outer offsets in the plane normal to
// direction (offsetResolution samples) are resampled alike and wound the same way; the
// bands curve-inner and outer-curve, and without ringOnly the cap inside the inner
// offset, are appended into output. A height other than 0 extrudes the inner border
// (ringOnly) or the only border along direction by that height (reversed, 20 rows).
// Nothing changes for an empty curve, an offset that vanishes, or a shift, offset or
// height that is not finite.
void BuildCurveBand(vtkPolyData *curve, vtkPolyData *output, float shift, float innerOffset, float outerOffset,
                    float height, const float direction[3], int count, bool ringOnly, int offsetResolution);
