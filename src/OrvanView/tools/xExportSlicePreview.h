// xExportSlicePreview: where the slices of a series export will lie, drawn in one planning
// view as a comb of parallel lines across the view (the first yellow, the inner ones blue,
// the last cyan) with the distance from the first slice in millimetres at both ends. The
// cursor tool keeps one per view and updates it while the scene holds an export cross.
// Display pixels throughout. GUI thread only.
#pragma once

#include <QString>

#include <vtkActor2D.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkSmartPointer.h>
#include <vtkTextActor.h>

class xViewWidgetBase;

// What the preview needs of the export cross: whether it is shown, the view in which the
// export is defined, the step between exported slices and the covered range (world units).
struct xExportCrossState {
    bool shown = false;
    xViewWidgetBase *view = nullptr;
    double step = 1.0;
    double range = 0.0;
};

class xExportSlicePreview
{
public:
    explicit xExportSlicePreview(xViewWidgetBase *view);
    ~xExportSlicePreview();
    xExportSlicePreview(const xExportSlicePreview &) = delete;
    xExportSlicePreview &operator=(const xExportSlicePreview &) = delete;

    // Recomputes the comb from the export cross and draws it (none in the cross's own view,
    // none for a step of 0 or less).
    void Update(const xExportCrossState &cross);
    // Draws the comb while shown, removes it from the view otherwise.
    void Render();
    // Removes the props from the view and releases them.
    void Release();
    void SetShown(bool shown) { m_shown = shown; }
    bool IsShown() const { return m_shown; }

    int GetCount() const { return m_count; }
    double GetSpacing() const { return m_spacing; }
    const double *GetOrigin() const { return m_origin; }
    const double *GetDirection() const { return m_direction; }
    int GetHalfLength() const { return m_halfLength; }
    QString GetStartText() const { return m_startText; }
    QString GetEndText() const { return m_endText; }
    vtkPolyData *GetComb() const { return m_comb; }
    vtkActor2D *GetCombActor() const { return m_combActor; }
    vtkTextActor *GetStartLabel() const { return m_startLabel; }
    vtkTextActor *GetEndLabel() const { return m_endLabel; }

private:
    vtkSmartPointer<vtkPolyData> m_comb;
    vtkSmartPointer<vtkPolyDataMapper2D> m_combMapper;
    vtkSmartPointer<vtkActor2D> m_combActor;
    vtkSmartPointer<vtkTextActor> m_startLabel;
    vtkSmartPointer<vtkTextActor> m_endLabel;
    xViewWidgetBase *m_view;
    bool m_shown = false;
    double m_origin[3] = {0, 0, 0};
    double m_direction[3] = {1, 0, 0};
    double m_across[3] = {0, 1, 0};
    double m_spacing = 1.0;
    int m_count = 1;
    QString m_startText;
    QString m_endText;
    int m_halfLength = 100;
};
