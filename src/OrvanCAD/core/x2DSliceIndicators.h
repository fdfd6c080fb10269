// x2DSliceIndicators: what a CAD slice view draws over its slice to show and move the
// other slices: two indicator lines in display coordinates, a round handle at each line
// end (parts 0 to 3: handle 2i and 2i + 1 end line i) sized to 20 x the device pixel
// ratio pixels, and four orientation letters at the middles of the top, bottom, left and
// right edges. The owning view computes the lines (UpdateIndicators), the letters
// (GetOrientationLetters) and what a handle drag does (DragStart, Drag).
//
// Thread safety: GUI thread only.
#pragma once

#include <QString>

#include <vtkSmartPointer.h>

#include <array>

class vtkActor;
class vtkActor2D;
class vtkPolyData;
class vtkTextActor;
class xViewWidget;

// Clips the segment a-b (display x, y) to the rectangle (x0, y0, x1, y1); false when
// nothing of it lies inside.
bool ClipLineToViewRect(double a[2], double b[2], const double rect[4]);

class x2DSliceIndicators
{
public:
    static constexpr int kHandleCount = 4;

    explicit x2DSliceIndicators(xViewWidget *view);
    virtual ~x2DSliceIndicators();
    x2DSliceIndicators(const x2DSliceIndicators &) = delete;
    x2DSliceIndicators &operator=(const x2DSliceIndicators &) = delete;

    // A drag of part handle from previous to current (world points); state: the
    // modifier code of the move.
    virtual void Drag(int handle, const double previous[3], const double current[3], int state) {}
    virtual void DragStart(int handle, const double point[3]) {}
    virtual void UpdateIndicators() {}
    // Top, bottom, left and right letter.
    virtual QString GetOrientationLetters() const { return QStringLiteral("APRL"); }

    // Line i through centre along direction (view world coordinates), clipped to the
    // main renderer's rectangle; a line that misses the view keeps its old geometry.
    void PlaceLineThrough(int line, const double centre[3], const double direction[3]);
    // Line i from display point d0 to d1; its handles at the world points w0 and w1.
    void SetLineEnds(int line, const double d0[2], const double d1[2], const double w0[3], const double w1[3]);
    bool GetLineEnds(int line, double d0[2], double d1[2]) const;
    void SetLineColor(int line, const double rgb[3]);
    // Places the letters of GetOrientationLetters at the edge middles.
    void ShowLetters();
    QString GetShownLetters() const { return m_letters; }

    void ClearHighlight();
    // Highlights part (-1: nothing).
    void Highlight(int part);
    int GetHighlightedPart() const { return m_highlighted; }
    // The part under the display position, -1 when none.
    bool HitTest(int x, int y, int &index) const;

protected:
    xViewWidget *m_indicatorView;

private:
    double PixelRatio() const;

    std::array<vtkSmartPointer<vtkPolyData>, 2> m_lineGeometry;
    std::array<vtkSmartPointer<vtkActor2D>, 2> m_lines;
    std::array<vtkSmartPointer<vtkActor>, kHandleCount> m_handles;
    std::array<vtkSmartPointer<vtkTextActor>, 4> m_letterActors;
    std::array<std::array<double, 3>, 2> m_lineColors{};
    std::array<std::array<double, 2>, kHandleCount> m_handleDisplay{};
    std::array<bool, 2> m_lineSet{false, false};
    QString m_letters;
    int m_highlighted = -1;
};
