// TSphereIndicator: the probe sphere. A sphere of a radius (view units) around a point of
// a 2D view; its label reports the radius and volume in millimetres and the mean, maximum,
// minimum and standard deviation of the voxel values whose centres lie inside it. GUI
// thread only.
#pragma once

#include "OrvanView/objects/TItem3D.h"
#include "OrvanView/objects/TItemLabel.h"

class TRawData;

class TSphereIndicator : public TItem3D
{
    Q_OBJECT
public:
    TSphereIndicator();

    void Init() override;
    void UpdateStatistics() override;
    void PlaceAt(const double *point, xViewWidgetBase *view) override;
    void ShowStatusHint(int state) override;

    // Statistics of the voxels inside the sphere around the view's plane origin.
    void ComputeStatistics(xViewWidgetBase *view);
    // The same around a centre of the volume (the view-free part of ComputeStatistics).
    void ComputeStatistics(const TRawData &volume, const double centre[3]);

    // The radius stays between 3 and half the volume's largest extent (when a volume is
    // loaded).
    void SetRadius(double radius);
    double GetRadius() const { return m_radius; }
    void GetCentre(double out[3]) const;
    double GetMean() const { return m_mean; }
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    double GetDeviation() const { return m_deviation; }
    int GetSampleCount() const { return m_samples; }
    const TItemLabel &GetLabel() const { return m_label; }
    TItemLabel *GetLabelRecord() override { return &m_label; }

private:
    double m_centre[3] = {0, 0, 0};
    double m_radius = 30.0;
    double m_minimumRadius = 3.0;
    double m_maximumRadius = 0.0;
    int m_computing = 0;
    double m_mean = 0.0;
    double m_minimum = 0.0;
    double m_maximum = 0.0;
    double m_deviation = 0.0;
    int m_samples = 0;
    TItemLabel m_label;
};
