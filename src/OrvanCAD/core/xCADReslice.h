// xCADReslice: the panoramic (curved) reslice record of the CAD slice views, and
// xCADVolume, the CT volume record of the CAD side.
//
// The reslice stacks n curve samples (points and normals, three floats each) with a width
// w across the curve and a depth d along the axis; spacing is (along the curve, across,
// along the axis) in millimetres. IsPointInside rounds millimetres to the nearest index,
// halves away from zero; IndexToWorld clamps the sample index to the curve.
//
// Thread safety: read-only use from several threads is safe; changes on the GUI thread.
#pragma once

#include <array>
#include <memory>
#include <vector>

class xCADReslice
{
public:
    virtual ~xCADReslice() = default;

    void SetCurve(std::vector<std::array<float, 3>> points, std::vector<std::array<float, 3>> normals,
                  std::vector<std::array<float, 3>> tangents = {});
    void SetExtent(int width, int depth)
    {
        m_width = width;
        m_depth = depth;
    }
    void SetSpacing(double alongCurve, double across, double alongAxis) { m_spacing = {alongCurve, across, alongAxis}; }
    void SetAxis(double x, double y, double z) { m_axis = {x, y, z}; }
    void SetDirection(double x, double y, double z) { m_direction = {x, y, z}; }
    void SetOutputOrigin(double x, double y, double z) { m_outputOrigin = {x, y, z}; }
    std::array<double, 3> GetOutputOrigin() const { return m_outputOrigin; }
    // Brings the output up to date and tells the input mode's reslice listeners.
    virtual void Update();
    std::array<double, 3> GetTangent(int sample) const;

    int GetSampleCount() const { return static_cast<int>(m_points.size()); }
    int GetWidth() const { return m_width; }
    int GetDepth() const { return m_depth; }
    const std::array<double, 3> &GetSpacing() const { return m_spacing; }
    const std::array<double, 3> &GetAxis() const { return m_axis; }
    std::array<double, 3> GetDirection() const { return m_direction; }

    bool IsVoxelIndexInside(const int index[3]) const;
    bool IsPointInside(const double point[3]) const;
    void IndexToWorld(const int index[3], double world[3]) const;

private:
    std::vector<std::array<float, 3>> m_points;
    std::vector<std::array<float, 3>> m_normals;
    std::vector<std::array<float, 3>> m_tangents;
    int m_width = 0;
    int m_depth = 0;
    std::array<double, 3> m_spacing{1.0, 1.0, 1.0};
    std::array<double, 3> m_axis{0.0, 0.0, 1.0};
    std::array<double, 3> m_direction{0.0, 0.0, 1.0};
    std::array<double, 3> m_outputOrigin{0.0, 0.0, 0.0};
};

class xCADVolume
{
public:
    virtual ~xCADVolume() = default;
    void SetImageCenter(double x, double y, double z) { m_center = {x, y, z}; }
    std::array<double, 3> GetImageCenter() const { return m_center; }
    // Places the cross-section plane through origin spanned by the two directions.
    void SetCrossSection(const double origin[3], const double first[3], const double second[3]);
    const std::array<double, 9> &GetCrossSection() const { return m_crossSection; }

private:
    std::array<double, 3> m_center{0.0, 0.0, 0.0};
    std::array<double, 9> m_crossSection{};
};
