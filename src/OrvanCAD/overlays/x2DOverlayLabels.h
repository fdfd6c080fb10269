// Line shapes drawn in a CAD slice view: xPolyLine2DLabel, an open or closed polyline,
// and xArc2DLabel, the circular arc from a start point (control point 0) to an end point
// (control point 1) through a third point (control point 2). xVisual2DObject holds the
// control points (world coordinates), draws them with a 2D actor (world coordinate, line
// width 2, colour (180, 250, 249)/255, not pickable) in one view and persists itself.
//
// A label attaches to the first view that asks it to update its rendering: update
// requests (mode 2) of that view add the actor to its main renderer, mode 3 removes it and
// detaches the label; requests of other views change nothing.
//
// The arc is sampled at ArcResolution points: the circle through the three points turned
// from the start to the end the way that passes the third point; three collinear points
// give the straight segment from start to end. With two control points the arc shows the
// straight preview between them.
//
// Persistence: "PolyLine2DLabel" or "Arc2DLabel" with the child "PolyLine" (and for the
// arc "Arc"), each the offset of a polyline blob: 64-bit point count, 3 floats per point,
// 64-bit count of line-cell entries, then the entries (n, id, ...) as 64-bit values. A
// blob that does not hold exactly its counts, a cell running past the entries or an id
// outside the points fails the read and leaves the label as it was. Nothing is rebuilt on
// load.
//
// Thread safety: GUI thread.
#pragma once

#include "OrvanCAD/core/xObject.h"
#include "OrvanCAD/core/xRenderProperty.h"
#include "OrvanCAD/core/xSerialize.h"
#include "OrvanCAD/core/xUndoManager.h"

#include <vtkSmartPointer.h>

#include <cstdint>
#include <vector>

class vtkActor2D;
class vtkCoordinate;
class vtkPoints;
class vtkPolyData;
class vtkPolyDataMapper2D;
class vtkRenderer;
class x2DViewWidget;
class xLoadProject;
class xPolyData;
class xSaveProject;

class xVisual2DObject : public xObject, public xSerialize, public xUndo, public xRenderProperty
{
public:
    xVisual2DObject();
    xVisual2DObject(const xVisual2DObject &other);
    ~xVisual2DObject() override;

    bool Read(const QDomElement &element, xLoadProject *context) override;
    QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *context) override;
    void UpdateRenderProperty(xViewWidget *view, int renderMode) override;

    virtual bool IsComplete() const = 0;
    virtual bool IsClosed() const;
    virtual const float *GetLastPoint() const;
    virtual vtkPoints *GetShapePoints() const;
    virtual void Update() = 0;
    virtual vtkPolyData *GetDisplayPolyData() const;

    int64_t AddPoint(const float point[3]);
    // -1 and no change without control points.
    int64_t DuplicateLastPoint();
    void SetControlPoint(int64_t index, const float point[3]);
    int64_t RemoveLastPoint();
    float *GetPointCoordinates() const;
    void GetBounds(double bounds[6]) const;
    int64_t GetNumberOfControlPoints() const;

    vtkPolyData *GetControlPoints() const;
    vtkActor2D *GetActor() const;
    xViewWidget *GetView() const { return View; }

    // Polyline blobs of the project data (see above); false leaves mesh untouched.
    static qint64 WritePolyLineBlob(vtkPolyData *mesh, xSaveProject *context);
    static bool ReadPolyLineBlob(const char *bytes, qint64 size, vtkPolyData *mesh);

protected:
    // Reads the blob whose offset element holds into mesh.
    static bool ReadPolyLineElement(const QDomElement &element, xLoadProject *context, vtkPolyData *mesh);
    // Reads the children of a container element; on a failure the meshes of ReadTargets
    // get back their points and cells.
    bool ReadChildrenOrRestore(const QDomElement &element, xLoadProject *context);
    virtual std::vector<vtkPolyData *> ReadTargets() const;
    // One polyline cell over all points of mesh when it has more than one, else none.
    static void SetSinglePolyLine(vtkPolyData *mesh);
    void ShowDisplayPolyData();

    vtkSmartPointer<xPolyData> ControlPoints;
    vtkSmartPointer<vtkPolyDataMapper2D> Mapper;
    vtkSmartPointer<vtkActor2D> Actor;
    vtkSmartPointer<vtkCoordinate> Coordinate;
    xViewWidget *View = nullptr;

private:
    void Construct();
};

class xPolyLine2DLabel : public xVisual2DObject
{
public:
    xPolyLine2DLabel() { Update(); }
    xPolyLine2DLabel(const xPolyLine2DLabel &other) = default;
    // Takes the point set itself (shared), with one polyline over its points.
    explicit xPolyLine2DLabel(vtkPoints *points);

    QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *context) override;
    bool IsComplete() const override { return false; }
    void Update() override;
    // Draws into a renderer that is not a CAD view.
    void SetRenderer(vtkRenderer *renderer);
};

class xArc2DLabel : public xVisual2DObject
{
public:
    xArc2DLabel();
    xArc2DLabel(const xArc2DLabel &other);
    ~xArc2DLabel() override;

    bool Read(const QDomElement &element, xLoadProject *context) override;
    QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *context) override;
    bool IsComplete() const override;
    bool IsClosed() const override { return false; }
    const float *GetLastPoint() const override;
    vtkPoints *GetShapePoints() const override;
    void Update() override;
    vtkPolyData *GetDisplayPolyData() const override;

    vtkPolyData *GetArc() const;
    int64_t ArcResolution = 100;

protected:
    std::vector<vtkPolyData *> ReadTargets() const override;

private:
    vtkSmartPointer<xPolyData> Arc;
};
