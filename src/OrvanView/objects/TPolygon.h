// TPolygon: a region of interest drawn in a 2D view (object type 4): its area and
// perimeter in millimetres and the minimum, maximum, average and standard deviation of
// the grey values of the display pixels inside it (RegionStatistics.h). The same class
// carries the volume sculpting (type 19 while it is a sculpting polygon): drawn over the
// 3D view, FinishSculpting removes the voxels seen through it (or, inverted, around it)
// as one undo step "Sculpting".
//
// GUI thread only; the ray marking of FinishSculpting runs on the volume's workers,
// which mark shared mask bytes with relaxed atomic stores while the GUI thread waits.
#pragma once

#include "OrvanView/objects/TItem2D.h"

#include <QPolygonF>

class TPolygon : public TItem2D
{
    Q_OBJECT
public:
    static constexpr int kMaxPoints = 500;

    TPolygon();
    void Init() override;
    void UpdateStatistics() override { UpdateStatistics(nullptr); }
    // Writes the statistics text into caption line 0 (a 3D view: area and perimeter only;
    // no view: the item's own view decides).
    void UpdateStatistics(xViewWidgetBase *view);
    int IsValid() const override { return ShapePointCount() >= 1; }
    void SaveToXml(CXml &document, const QString &prefix) override;
    void LoadFromXml(CXml &document, const QString &prefix) override;
    void ShowStatusHint(int state) override;
    void FinishCreation() override;

    // Type 19 with the flag set, 4 otherwise.
    void SetSculpting(int flag);
    int GetInvertRegion() const { return m_invert; }
    void SetInvertRegion(int flag) { m_invert = flag; }
    // The points as display positions of the view.
    void BuildDisplayPolygon(xViewWidgetBase *view);
    const QPolygonF &GetDisplayPolygon() const { return m_display; }
    // Makes the view's presenter the only owner and measures the region in the view.
    void ComputeStatistics(xViewWidgetBase *view);
    // Cuts the voxels seen through the polygon in the 3D view (see the header comment).
    // The busy cursor and the undo step end on every path; answers whether voxels were
    // cut.
    bool FinishSculpting(xViewWidgetBase *view);

    double GetArea() const { return m_area; }
    double GetPerimeter() const { return m_perimeter; }
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    double GetAverage() const { return m_average; }
    double GetDeviation() const { return m_deviation; }

Q_SIGNALS:
    void polyFinish(int type);
    void sculptingFinish(int type);

private:
    QString m_text;
    int m_kind = 0;
    int m_invert = 0;
    double m_area = 0;
    double m_minimum = 0;
    double m_maximum = 0;
    double m_average = 0;
    double m_deviation = 0;
    double m_perimeter = 0;
    QPolygonF m_display;
};
