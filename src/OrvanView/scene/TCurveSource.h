// Curve sources: sampled space curves with a moving frame (point, tangent, normal and
// binormal per sample), in the isotropic voxel grid of the volume (view units).
//
// TCurveSource holds the samples and the frame mathematics; the panoramic curve fills
// one from its control points (SetSimpleSpline). TKochanekSpline interpolates control
// points with three Kochanek splines, one sample per two grid units of control polygon.
// TCPRReslicer is the reslice curve of the panoramic view: it drives the panoramic image
// sampler and exposes the centre line of the panoramic image, one sample per column.
//
// Tangents point from the next sample to the previous one (against the order of the
// points). GUI thread only.
#pragma once

#include <vtkSmartPointer.h>

#include <cstdint>
#include <memory>
#include <vector>

class CXml;
class QString;
class TCPRImageSampler;
class TRawData;
class vtkKochanekSpline;

class TCurveSource
{
public:
    TCurveSource() = default;
    virtual ~TCurveSource();
    TCurveSource(const TCurveSource &) = delete;
    TCurveSource &operator=(const TCurveSource &) = delete;

    virtual void SetInputPoints(int n, const double *points, const double *second = nullptr);
    virtual void AllocateInput(int n);
    // Sample count n; the four sample arrays are reallocated (contents undefined).
    virtual void SetNumberOfPoints(int n);
    virtual void EvaluatePoint(int index, double out[3]);
    virtual bool EvaluateBinormal(int index, double out[3]);
    // Copies the samples and their frames (not the input, not the crossing list).
    virtual void CopyFrom(const TCurveSource &other);

    // The control points themselves become the samples, with smoothed frames.
    void SetSimpleSpline(int n, const double *points, const double up[3]);
    // Normalised difference of the neighbours of index in array (count entries); false
    // when none can be formed.
    static bool DifferenceDirection(int index, double out[3], int count, const double *array);
    int ComputeNormal(int index, double out[3]) const;
    void EvaluateAll();
    void GetFrame(int index, double point[3], double normal[3], double binormal[3], double tangent[3]) const;
    int ClampIndex(int index) const;
    int FindNearestPoint(const double point[3]) const;
    int FindClosestSample(const double point[3]) const { return FindNearestPoint(point); }
    int FindMiddleCrossing(double out[3]);
    void Save(CXml &document, const QString &prefix) const;

    int GetNumberOfPoints() const { return m_count; }
    int GetInputCount() const { return m_inputCount; }
    const double *GetPoints() const { return m_points.data(); }
    const double *GetTangents() const { return m_tangents.data(); }
    const double *GetNormals() const { return m_normals.data(); }
    const double *GetBinormals() const { return m_binormals.data(); }
    double *Point(int i) { return &m_points[3 * std::size_t(i)]; }
    double *Tangent(int i) { return &m_tangents[3 * std::size_t(i)]; }
    double *Normal(int i) { return &m_normals[3 * std::size_t(i)]; }
    double *Binormal(int i) { return &m_binormals[3 * std::size_t(i)]; }
    const std::vector<int> &GetCrossings() const { return m_crossings; }
    void ClearCrossings() { m_crossings.clear(); }

protected:
    std::vector<double> m_input;
    std::vector<double> m_input2;
    std::vector<double> m_points;
    std::vector<double> m_tangents;
    std::vector<double> m_normals;
    std::vector<double> m_binormals;
    std::vector<int> m_crossings;
    int m_inputCount = 0;
    int m_count = 0;
};

class TKochanekSpline : public TCurveSource
{
public:
    TKochanekSpline();
    ~TKochanekSpline() override;
    void SetInputPoints(int n, const double *points, const double *second = nullptr) override;
    void AllocateInput(int n) override;
    void EvaluatePoint(int index, double out[3]) override;

private:
    vtkSmartPointer<vtkKochanekSpline> m_splines[3];
};

class TCPRReslicer : public TCurveSource
{
public:
    explicit TCPRReslicer(TRawData *volume);
    ~TCPRReslicer() override;

    void AllocateInput(int n) override;
    // n points in per-axis voxel coordinates and n up vectors.
    void SetInputPoints(int n, const double *points, const double *ups) override;
    void SetNumberOfPoints(int n) override { TCurveSource::SetNumberOfPoints(n); }
    void EvaluatePoint(int index, double out[3]) override;
    bool EvaluateBinormal(int index, double out[3]) override;

    void SetHeight(double mm);
    double GetHeight() const { return m_height; }
    void SetRenderMode(int mode);
    void SetSlabThickness(double mm);
    void Compute();
    void GetImageSize(int out[2]) const;
    const int16_t *GetImage();
    double GetWidth() const { return m_columns; }
    double GetColumnSpacing() const { return m_columnSpacing; }
    TCPRImageSampler *GetEngine() const { return m_engine.get(); }

private:
    std::unique_ptr<TCPRImageSampler> m_engine;
    double m_height = 40.0;
    int m_renderMode = 0;
    double m_slabThickness = -1.0;
    TRawData *m_volume;
    int m_rows = 0;
    int m_columns = 0;
    double m_columnSpacing = 0.0;
    double m_rowSpacing = 0.0;
};
