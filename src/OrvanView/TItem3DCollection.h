// TItem3DCollection: the main form's collection of 3D items (implants, pins, nerves,
// curves, spheres, tooth markers, ...) on the common collection base, addressed by object
// type code. GUI thread only.
#pragma once

#include "OrvanView/collections/TObject3DCollection.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

class CXml;
class TCurveSource;
class TObject3D;
class vtkProp;
class xViewWidgetBase;

class TItem3DCollection : public TObject3DCollection
{
    Q_OBJECT
public:
    static constexpr int kSphere = 37;

    struct ToothMarker {
        QString name;
        std::array<double, 3> point;
    };

    // Creates, names and appends a 3D item of a listed type code (null for other codes and
    // when the collection is full); the item takes the subtype.
    TObject3D *AddObject(int objectType, int subtype) override;
    // Collision check of implants and pins against nerves, sleeves, other implants and the
    // anatomy meshes (mode 2: only the messages the settings allow).
    void CheckCollisions(void *item, int flag, int mode);

    // View-state notice for the objects that draw in views (0 shown, 1 hidden, 2 changed,
    // 3 destroyed): every item passes it to its representations.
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
    TCurveSource *GetCPRCurveSource() const;
    // Clears selection and highlight (implants and pins only with the flag).
    void ClearSelection(bool includeImplants);
    // Adds a tooth marker named name at a world point; takes the name off the pending list.
    void AddToothMarker(const double point[3], const QString &name, int flag);

    int count() const { return GetCount(); }
    int typeAt(int index) const;
    int collisionChecks() const { return m_collisionChecks; }
    const QVector<ToothMarker> &toothMarkers() const { return m_toothMarkers; }

    int insertionMode = 0;         // 11 while teeth are being added
    bool sleeveWarningShown = false; // "Sleeve Parameters are not set!" shown once
    QStringList pendingToothNames; // the first is the next tooth to add

private:
    // The base text alone while the counter is 0 or below, else the text and the counter.
    static QString NumberedName(const QString &base, int counter);

    QVector<ToothMarker> m_toothMarkers;
    int m_collisionChecks = 0;
    int m_implantCounter = 0;
    int m_nerveCounter = 0;
};
