// TCrossSectionLayout: the geometry of a cross-section series, owned by a 2D presenter.
//
// Members i = 0 .. count - 1 sit at offset k = i - count / 2 from the centre (the middle
// member is the presenter's current view), spacing view units apart: along the normal in
// plane mode, along the curve's samples in curve mode (a member past an end of the curve
// sits on the end point). GUI thread only.
#pragma once

class TCurveSource;

class TCrossSectionLayout
{
public:
    struct Plane {
        double origin[3];
        double xAxis[3];
        double yAxis[3];
        double normal[3];
    };

    // The plane of member i, moved by offset when one is given; false in curve mode
    // without a curve.
    bool GetPlane(int i, Plane &plane, const double *offset = nullptr) const;
    void GetCentreOf(int i, double out[3]) const;
    void SetFrame(const double centre[3], const double xAxis[3], const double yAxis[3], const double normal[3]);
    void SetCentre(const double centre[3]);
    void SetCount(int count);
    void SetCurve(TCurveSource *curve);
    // Spacing in view units; also stored as "CrossSectionSpacing" in millimetres.
    void SetSpacing(double spacing);

    int Offset(int i) const { return i - m_count / 2; }
    int GetCount() const { return m_count; }
    double GetSpacing() const { return m_spacing; }
    bool IsCurveMode() const { return m_curveMode; }
    TCurveSource *GetCurve() const { return m_curve; }
    const double *GetCentre() const { return m_centre; }
    const double *GetNormal() const { return m_normal; }

private:
    TCurveSource *m_curve = nullptr;
    double m_centre[3] = {0, 0, 0};
    double m_normal[3] = {0, 0, 1};
    double m_yAxis[3] = {0, 1, 0};
    double m_xAxis[3] = {1, 0, 0};
    int m_count = 1;
    double m_spacing = 30;
    bool m_curveMode = false;
};
