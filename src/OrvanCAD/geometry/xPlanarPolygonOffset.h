// Offsets a closed 3D outline (a margin line, a curve around a tooth) sideways by a signed
// distance in the plane normal to a direction, each offset point keeping the height along
// the direction of the outline near it.
//
// Algorithm: the outline is resampled to N points evenly spaced by arc length (closing
// segment included) and moved into a frame whose z axis is the direction, centred on its
// centroid. Its projection onto z = 0, resampled again, is offset as a closed polygon
// with round joins by Clipper (integer coordinates at a scale of 10^6, miter limit 2,
// arc tolerance 0.25); the first non-empty result path is resampled to N points. The
// three loops are then oriented alike about the axis, and every offset point takes the
// height of the outline segment met by a vertical probe through the corresponding
// projected point (the segment nearest the probe among those whose closest points lie
// in range); when no segment qualifies, the height of the nearest outline point.
// Positive distances grow the outline, negative ones shrink it; an offset that makes the
// polygon vanish leaves the output empty; a distance of 0 copies the resampled outline.
//
// Thread safety: one Apply per object at a time; inner loops run in parallel.
#pragma once

class vtkPoints;

class xPlanarPolygonOffset
{
public:
    xPlanarPolygonOffset(vtkPoints *source, float offset, const float direction[3], int pointCount);

    // Writes the offset outline (N points, open form, world coordinates) into out, which
    // the caller creates empty. Does nothing without a source outline or output.
    void Apply(vtkPoints *out);

private:
    vtkPoints *Source;
    float Offset;
    float Direction[3];
    float ZAxis[3] = {0, 0, 1};
    float Origin[3] = {0, 0, 0};
    int PointCount;
    float ProbeHalfLength = 1000.0f;
    float IntegerScale = 1000000.0f;
};
