// TCPRShapeIndicator: a panoramic-curve shape kept as a template (object type 18). It
// takes the control points of the current panoramic curve relative to a box of width x
// height (x scale) around its own point 0, writes and reads them as a small key-path
// document (the panoramic toolbox's shape file), and lays the stored shape back onto the
// current panoramic curve, scaled, so that a standard maxilla, mandible or custom arch
// can be reused. Only x and y are kept; a point laid back takes the origin's z.
//
// Shape document keys (at the document's root, whatever the prefix): WIDTH, HEIGHT,
// SCALE, TYPE ("MANDIBLE", "MAXILLA", "CUSTOM"), ORIGINAL (origin x y), POINTNUM,
// POINT_<i> (normalized x y). Reading takes at most a panoramic curve's 500 points and
// only a complete, finite set; otherwise the old shape stays. GUI thread only.
#pragma once

#include "OrvanView/objects/TItem2D.h"

#include <memory>

class TCPRShapeIndicator : public TItem2D
{
    Q_OBJECT
public:
    static constexpr int kMaxPoints = 3;
    static constexpr int kMaxShapePoints = 500;
    enum ShapeType { kMandible = 0, kMaxilla = 1, kCustom = 2 };

    TCPRShapeIndicator();
    ~TCPRShapeIndicator() override;
    void Init() override;
    void SaveToXml(CXml &document, const QString &prefix) override;
    void LoadFromXml(CXml &document, const QString &prefix) override;
    void ShowStatusHint(int state) override;

    // n points: fresh normalized and absolute arrays of n x 3 doubles.
    void AllocatePoints(int n);
    // Takes the shape of the current panoramic curve.
    void InputFormCurrentCPR();
    // Lays the shape onto the current panoramic curve and recomputes the panoramic image.
    void ApplyToCurrentCPR();
    void SetScale(double scale) { m_scale = scale; }
    double GetScale() const { return m_scale; }
    void SetShapeType(int type) { m_shapeType = type; }
    int GetShapeType() const { return m_shapeType; }
    void SetBox(double width, double height)
    {
        m_width = width;
        m_height = height;
    }
    double GetWidth() const { return m_width; }
    double GetHeight() const { return m_height; }
    int GetShapePointCount() const { return m_count; }
    const double *GetNormalizedPoint(int i) const { return m_normalized.get() + 3 * i; }
    const double *GetAbsolutePoint(int i) const { return m_absolute.get() + 3 * i; }

Q_SIGNALS:
    void distFinish(int type);

private:
    Point Origin() const;

    QString m_text;
    int m_kind = 0;
    double m_width = 100.0;
    double m_height = 120.0;
    double m_depth = 0.0;
    double m_scale = 1.0;
    int m_shapeType = kCustom;
    std::unique_ptr<double[]> m_normalized;
    int m_count = 0;
    std::unique_ptr<double[]> m_absolute;
};
