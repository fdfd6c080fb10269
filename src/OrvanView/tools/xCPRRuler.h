// xCPRRuler: the millimetre scale along the bottom of the panoramic view: a base line,
// one tick per millimetre (longer every 5 and 10) and a number above every tenth tick.
// Coordinates are display pixels of the view from its lower-left corner. Lives as long as
// its view; the labels are rebuilt at every Update. GUI thread only.
#pragma once

#include <vtkActor2D.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkTextActor.h>

#include <vector>

class vtkActor2D;
class vtkPolyData;
class vtkPolyDataMapper2D;
class vtkTextActor;
class xViewWidgetBase;

class xCPRRuler
{
public:
    explicit xCPRRuler(xViewWidgetBase *view);
    ~xCPRRuler();
    xCPRRuler(const xCPRRuler &) = delete;
    xCPRRuler &operator=(const xCPRRuler &) = delete;

    // n millimetres from display x start[0] over length pixels.
    void Update(int n, const double start[2], double length);

    vtkPolyData *GetLines() const { return m_lines; }
    vtkActor2D *GetActor() const { return m_actor; }
    const std::vector<vtkSmartPointer<vtkTextActor>> &GetLabels() const { return m_labels; }

private:
    void ClearLabels();
    void CreateLabels(int count);

    vtkSmartPointer<vtkPolyData> m_lines;
    vtkSmartPointer<vtkPolyDataMapper2D> m_mapper;
    vtkSmartPointer<vtkActor2D> m_actor;
    xViewWidgetBase *m_view;
    std::vector<vtkSmartPointer<vtkTextActor>> m_labels;
};
