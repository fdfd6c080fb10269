// TItem3DCollection: the main form's collection of 3D items (implants, pins, nerves,
// curves, spheres, tooth markers, ...) on the common collection base, addressed by object
// type code. GUI thread only.
#pragma once

#include "OrvanView/collections/TObject3DCollection.h"

#include <QHash>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <initializer_list>

class CXml;
class TCPRCurve;
class TCurveSource;
class TNerve;
class TPresenterWindow;
class TThinSlab;
class TImplant;
class TPin;
class QAction;
struct PinInfo;
struct TImplantModelInfo;
struct TPartModelInfo;
class vtkActor;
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
    // Modes: 5 the curve tool on the active panoramic curve (the presenters show the finish
    // button), 6 the curve tool on the current nerve, others no tool.
    void SetMode(int mode) override;

    // Panoramic curves. A new dental curve (subtype 25; "Mandible_CPR" -1, "Maxilla_CPR" 1,
    // "Custom" and "PathTracker" subtype 24) or airway curve (26) named uniquely after the
    // name; in a running main window it takes the owner plane of the axial (airway: the
    // cross-section, coronal or sagittal) view and becomes the active curve.
    TCPRCurve *CreateCPRCurve(const QString &name);
    TCPRCurve *CreateAirwayCurve(const QString &name);
    // The first of base, base1, base2 ... that no other item carries.
    void SetUniqueName(TObject3D *curve, const QString &base);
    // Shows the curve (hiding and disabling every other one) and lets it drive the
    // panoramic view; null hides them all.
    void SetCurrentCPRCurve(TCPRCurve *curve);
    // The first live curve of the subtype becomes active unless the active one has it.
    void SwitchCPRCurve(int subtype);
    void HideCPRCurves();
    int IsCPRCurveMaxilla() const;
    int GetCPRCurveCounter() const { return m_cprCurveCounter; }
    // The current item when it is a live nerve.
    TNerve *GetCurrentNerve() const;
    // Thin slabs with the slab tool: the panoramic slab (subtype 34), the 3D slab (0, at
    // the axial view's origin) and the two 2D slabs (0 in the axial presenter, 28 in the
    // presenter of the second view type); off stops the slab tool and disables them.
    void SwitchCPRThinSlab(int on);
    void Switch3DThinSlab(int on);
    void Switch2DThinSlabs(int on, int secondViewType = 1);

    // Collision check of implants and pins against the anatomy scan, the shown nerves and
    // each other, with the reference-angle and changed-sleeve flags. With a moved item only
    // that item is tested against the anatomy (the others keep their anatomy marks); mode
    // 0 lists the new warnings in one message, 1 is silent, 2 lists every warning again;
    // noRefresh keeps the views from being repainted. Settings "Show_Collision_Message"
    // and "Enable_Nerve_Warning" (group "Implant", default 1).
    void CheckCollisions(void *movedItem, int noRefresh, int mode);
    // The implant's tilt against the reference axis in radians, folded into 0 to pi/2.
    double GetImplantAngle(TImplant *implant);
    // The reference axis becomes the implant's axis (null: the vertical), then a check.
    void SetReferenceImplant(TImplant *implant);
    TImplant *GetReferenceImplant() const { return m_referenceImplant; }
    bool IsReferenceImplantSet() const { return m_referenceImplantSet; }
    // Degrees beyond which an implant's tilt is warned; then a check.
    void SetMaximumAngle(double degrees);
    double GetMaximumAngle() const { return m_maximumAngle; }
    // Removes or builds the security zones of every live implant (then a check).
    void SetSecurityZones(int remove, int mode);

    // A new implant named "Implant" and the implant counter; a waxup tooth (subtype 33,
    // label hidden) or, asked to, the current item in creation.
    TImplant *CreateImplant(int waxupTooth, int makeCurrent);
    // A new pin named "Pin" and the pin counter, with the model description.
    TPin *CreatePin(const PinInfo &info, int makeCurrent);
    // A new pin of the description in the old pin's place (the old one is deleted).
    TPin *ReplacePin(TPin *pin, const PinInfo &info);
    // Another catalogue model (and abutment) for an implant that keeps its top point.
    TImplant *UpdateImplantInfo(TImplant *implant, const TImplantModelInfo &model, const TPartModelInfo *abutment);
    // The project's items, then the items of a second document merged by name and type.
    void LoadFromProject(CXml &document, CXml *second, const QString &prefix);
    // Keeps the items the document names (reading their summaries), creates those it
    // lacks and deletes every other item but the tooth markers.
    void LoadCollectionData(CXml &document, const QString &prefix) override;
    void SetImplantPartsVisible(int show, int scanAbutments, int abutment, int sleeves, int pinShow);
    void SetImplantsAndPinsEnabled(int flag, bool keepMeshes);
    void SetMeshObjectsVisible(int show, bool onlyWithTooth);
    void HideModelsForLayout();
    static bool IsJawMarkerObject(const TObject3D *object);
    // Moves implants, pins, waxup teeth and mesh objects (not the jaws and their markers)
    // by minus the offset.
    void MoveObjects(const double offset[3]);
    int FirstImplantHasSleeve() const;
    void GetPartsVisibility(int &object, int &scanAbutment, int &model, int &sleeve) const;

    // Scans by name (live objects, any type): "Upper jaw", else "Lower jaw".
    TObject3D *FindJawModel() const;
    // The anatomy reference: a shown "Anatomy"; with "Anatomy" hidden a shown
    // "Antagonist", else the hidden "Anatomy"; without it "Antagonist", "Upper jaw",
    // "Lower jaw".
    TObject3D *FindAnatomyModel() const;
    // The active panoramic curve: the first visible live curve.
    TObject3D *GetCPRCurve() const;
    // The selected implant or pin near a point (the last within the selected one's distance
    // + 1): its origin and up direction; 1 implant, 2 pin, 0 none.
    int PickSelectedImplantNear(const double point[3], double origin[3], double direction[3]) const;
    // Asks "Do you want to delete the object: <name>?"; planning objects go as one undo
    // step "Delete Object" and the collisions are checked again. 1 handled, 0 refused.
    int DeleteObjectWithConfirmation(TObject3D *object);
    // A panoramic curve or nerve with fewer than two points is deleted.
    void DeleteUnfinishedCurve(TObject3D *object);
    // The waxup tooth right after the last tooth marker, else that marker.
    void DeleteLastTooth();
    void SetImplantNaviMode(int value);
    void EnableWaxupTeeth(int flag);
    // Items of the type (33 counts subtype 33 too).
    int CountItemsOfType(int type) const;
    // The implant, pin or mesh object one of whose parts shows the actor, and that part.
    TObject3D *FindItemByActor(vtkActor *actor, int &part) const;
    void SetSleevesVisible(int show);
    void SetGuidePartsVisible(int show, int kind);
    void UpdateModelTools(int show);
    // 0 when a live implant or pin has a sleeve name containing "unassign".
    int AreSleevesAssigned() const;
    int HasChangedSleeves() const;
    // Every item remembers its visibility (and is hidden unless keepShown); restore.
    void SaveVisibility(bool keepShown);
    void RestoreVisibility();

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

public Q_SLOTS:
    // Hands a context-menu action to the object of its "objectpointer" among this
    // collection's objects.
    void popupTriggered(QAction *action);

private:
    // The base text alone while the counter is 0 or below, else the text and the counter.
    static QString NumberedName(const QString &base, int counter);
    TCPRCurve *MakeCPRCurve(const QString &name, int subtype);
    // In a running main window: layout type, the owner plane of the first of the views that
    // exists, the counter, creation and owners, then the active curve of the panoramic view.
    void StartCPRCurve(TCPRCurve *curve, std::initializer_list<int> ownerViews);
    TThinSlab *SwitchOnSlab(int subtype, TPresenterWindow *presenter, const double *point);
    void SwitchOffSlabs(std::initializer_list<int> subtypes);

    QVector<ToothMarker> m_toothMarkers;
    QHash<const TObject3D *, int> m_savedVisibility;
    double m_referenceAxis[3] = {0, 0, 1};
    bool m_referenceImplantSet = false;
    TImplant *m_referenceImplant = nullptr;
    double m_maximumAngle = 15.0;
    int m_collisionChecks = 0;
    int m_implantCounter = 0;
    int m_pinCounter = 0;
    int m_nerveCounter = 0;
    int m_cprCurveCounter = 0;
};
