// ArchTeethExtraction: finds the vertices of a jaw scan (one dental arch) that belong to
// the tooth crowns, and the frame of the arch (centroid, up axis = mean point normal,
// front axis = mean radial direction around it).
//
// Algorithm: every vertex gets a height along the up axis and a polar angle around it,
// binned into 125 sectors. Ellipse method: the sectors' highest points are fitted by an
// ellipse, sampled about 500 times along its length; every vertex joins its nearest
// sample; along that profile the open back of the U (longest gap) is found and put at
// sample 0, the profile is smoothed, the outermost teeth located, shallow valleys filled
// (reconstruction by erosion) and deep ones flagged, and vertices near the top of the
// profile inside the band of the arch are labelled. When that fails (no ellipse, no
// extremes, fewer than 50 labels) a method on the 125 sectors takes over, then a radial
// method (also when more than 99 % are labelled); when everything labels fewer than 50
// vertices, every vertex is labelled. Angles that are not numbers join no sector.
//
// Thread safety: single-threaded; one object per scan.
#pragma once

#include <vtkSmartPointer.h>

#include <cstdint>
#include <vector>

class vtkPolyData;

class ArchTeethExtraction
{
public:
    ArchTeethExtraction();

    void SetInput(vtkPolyData *mesh);
    void Extract();
    // The cells around the labelled vertices, as a surface.
    vtkPolyData *GetOutput();

    void GetCentroid(float out[3]) const;
    void GetUpAxis(float out[3]) const;
    void GetFrontAxis(float out[3]) const;
    std::vector<int16_t> GetLabels() const { return Labels; }

    // Which method produced the labels of the last Extract: 0 ellipse, 1 sectors,
    // 2 radial, 3 every vertex.
    int GetMethod() const { return Method; }

private:
    bool EllipseMethod(const std::vector<float> &h, const std::vector<float> &px, const std::vector<float> &py,
                       const std::vector<int> &sector, const std::vector<int> &topVertex, const float c2[2]);
    void SectorMethod(const std::vector<float> &h, const std::vector<int> &sector, std::vector<float> &top,
                      const std::vector<float> &bottom, const std::vector<int> &counts);
    void RadialMethod(const std::vector<float> &h, const std::vector<float> &radial, const std::vector<int> &sector,
                      const std::vector<float> &top, const std::vector<int> &topVertex, float hT);
    size_t CountLabels() const;

    vtkSmartPointer<vtkPolyData> Input;
    vtkSmartPointer<vtkPolyData> Output;
    std::vector<int16_t> Labels;
    float FrontAxis[3] = {0, 0, 0};
    float UpAxis[3] = {0, 0, 0};
    float Centroid[3] = {0, 0, 0};
    int Method = -1;
};
