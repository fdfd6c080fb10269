// TCPRImageSampler: the panoramic (curved planar reformation) image of the volume along
// a curve.
//
// The owner gives the volume, the curve's control points with one up vector each (voxel
// index units), the image height and a slab. The sampler fits natural cubic splines to
// the points and to the up vectors (in millimetres), parametrises the curve by arc
// length and fills a signed 16-bit image column by column: column i is the volume
// sampled along the up direction at arc length i·step, row (height - 1) / 2 on the curve.
// With a slab each pixel combines the samples across the slab (maximum, minimum, or a
// weighted mean whose weights come from the panoramic templates, modes 7 to 10).
//
// Every column depends only on its own arc length, so the parallel fill equals a
// sequential one whatever the thread count. Samples outside the volume give the
// background (the volume's minimum value). A curve of fewer than two points gives one
// column of background and tells the user once. Compute runs its columns with vtkSMPTools;
// nothing else may touch the sampler meanwhile. Otherwise GUI thread.
#pragma once

#include <vtkSmartPointer.h>

#include <cstdint>
#include <vector>

class vtkPiecewiseFunction;

class TCPRImageSampler
{
public:
    explicit TCPRImageSampler(int background);
    ~TCPRImageSampler();
    TCPRImageSampler(const TCPRImageSampler &) = delete;
    TCPRImageSampler &operator=(const TCPRImageSampler &) = delete;

    void SetVolume(const int16_t *voxels, int nx, int ny, int nz, double sx, double sy, double sz);
    // n control points and n up vectors (n x 3 each, voxel index units); both arrays are
    // scaled to millimetres in place and not kept.
    void SetCurves(int n, double *points, double *ups);
    // halfHeight in mm; step < 0 takes the smallest spacing; divisor sets the arc table's
    // parameter step (step / divisor); factor and useFactor widen the columns.
    void Compute(double halfHeight, double step, double divisor, double factor, int useFactor);

    // Image size and spacings; the image is height rows of width values.
    const int16_t *GetImage(int &height, int &width, double &columnStep, double &rowStep) const;
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const std::vector<int16_t> &Pixels() const { return m_image; }
    // Curve point of a column and position of a pixel, in voxel index units.
    void GetCurvePoint(int column, double out[3]) const;
    void GetSamplePosition(int row, int column, double out[3]) const;

    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    void SetSlabThickness(double mm) { m_slabThickness = mm; }
    double GetSlabThickness() const { return m_slabThickness; }
    void SetBackground(int value) { m_background = value; }
    // The volume's largest value (the upper end of the template weights).
    void SetVolumeMaximum(int value) { m_volumeMax = value; }
    int GetBackground() const { return m_background; }
    // Weights by voxel value: the panoramic template of modes 7 to 10, flat otherwise.
    void LoadWeightTemplate();

    // Trilinear value at a position in voxel index units, background outside.
    int Interpolate(double x, double y, double z) const;

private:
    struct Frame {
        int segment = 0;
        double t = 0.0;
    };
    static void ComputeSplineCoefficients(int n, const double *values, double *coefficients);
    void EvaluateCurve(const std::vector<double> &coefficients, int segment, double t, double out[3]) const;
    double BuildArcLengthTable(double h);
    Frame ParameterAt(double length) const;
    void ComputeColumn(int column, const double p[3], const double up[3], const double tangent[3]);

    int m_useFactor = 0;
    double m_factor = 1.0;
    int m_n = 0;
    double m_step = 1.0;
    const int16_t *m_voxels = nullptr;
    int m_dims[3] = {0, 0, 0};
    std::size_t m_sliceSize = 0;
    double m_spacing[3] = {1, 1, 1};
    std::vector<int16_t> m_image;
    std::vector<double> m_curve;
    std::vector<double> m_up;
    std::vector<double> m_arcParameters;
    std::vector<double> m_arcLengths;
    vtkSmartPointer<vtkPiecewiseFunction> m_weights;
    double m_innerWeight = 1.0;
    double m_outerWeight = 1.0;
    std::vector<int> m_columnSegment;
    std::vector<double> m_columnParameter;
    double m_slabThickness = -1.0;
    int m_mode = 0;
    int m_height = 0;
    int m_width = 0;
    double m_columnStep = 0.0;
    int m_background = 0;
    int m_volumeMax = 0;
    // The control point and up vector of a curve of one point (mm).
    double m_lonePoint[3] = {0, 0, 0};
    double m_loneUp[3] = {0, 0, 1};
};
