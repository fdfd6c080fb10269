// TItem3DCollection: the main form's collection of 3D items (implants, pins, spheres,
// tooth markers, ...), addressed by object type code. GUI thread only.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

class CXml;
class QString;
class TCurveSource;
class TObject3D;
class vtkProp;
class xViewWidgetBase;

class TItem3DCollection
{
public:
    static constexpr int kSphere = 37;

    struct ToothMarker {
        QString name;
        std::array<double, 3> point;
    };

    // Creates a 3D item of the type and adds it; returns its index.
    int AddObject(int objectType, int flag);
    // Collision check of implants and pins against nerves, sleeves, other implants and the
    // anatomy meshes (mode 2: only the messages the settings allow).
    void CheckCollisions(void *item, int flag, int mode);

    // View-state notice for the objects that draw in views (0 shown, 1 hidden, 2 changed,
    // 3 destroyed): none of the items held so far draws in a view.
    void OnViewState(xViewWidgetBase *view, int code);
    // The scene object whose representation holds the prop, or null.
    TObject3D *FindObjectOfProp(vtkProp *prop) const;
    // Right-click deletion of an object (or of one of its points) at a global position.
    void DeleteObjectOrPoint(TObject3D *object, const QPoint &globalPosition);
    // Moves every planning object by minus the shift (view units), so that it keeps its
    // place on the anatomy after the volume was trimmed.
    void TranslateObjects(const double shift[3]);
    // Writes the references of the objects shown in a saved view image.
    void SaveImageReferences(CXml &document, const QString &prefix, xViewWidgetBase *view, int imageIndex);
    // The sampled curve of the active panoramic curve, or null (none is drawn yet).
    TCurveSource *GetCPRCurveSource() const { return nullptr; }
    // Clears selection and highlight (implants and pins only with the flag).
    void ClearSelection(bool includeImplants);
    // Adds a tooth marker named name at a world point; takes the name off the pending list.
    void AddToothMarker(const double point[3], const QString &name, int flag);

    int count() const { return m_types.size(); }
    int typeAt(int index) const { return m_types.value(index, -1); }
    int collisionChecks() const { return m_collisionChecks; }
    const QVector<ToothMarker> &toothMarkers() const { return m_toothMarkers; }

    int insertionMode = 0;         // 11 while teeth are being added
    QStringList pendingToothNames; // the first is the next tooth to add

private:
    QVector<int> m_types;
    QVector<ToothMarker> m_toothMarkers;
    int m_collisionChecks = 0;
};
