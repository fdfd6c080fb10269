// TObject3D: the root of every planned, measured or controlling object of the planning
// scene. It holds the name and display text (file-name safe), the type and subtype codes,
// the state flags, the colours, the owner presenter windows, a bounded array of shape
// points, the key-path save and load and the right-click menu. The collections own the
// objects (objects/collections). GUI thread only.
#pragma once

#include "OrvanView/scene/TUndoObject.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <string>
#include <vector>

class CXml;
class QAction;
class QMenu;
class QMouseEvent;
class TPresenterWindow;
class xViewWidgetBase;

// Type codes of the scene objects (the OBJECT_TYPE key).
enum TObjectType : int {
    kAnnotationObject = 1,
    kDistanceObject = 2,
    kAngleObject = 3,
    kPolygonObject = 4,
    kCoordinateSystemObject = 5,
    kContrastControlObject = 6,
    kNerveObject = 7,
    kImplantObject = 8,
    kCPRCurveObject = 9,
    kDentalCoordinateObject = 10,
    kFlyCameraObject = 12,
    kThinSlabObject = 13,
    kMIPIndicatorObject = 14,
    kCPRMIPIndicatorObject = 15,
    kCrossIndicatorObject = 16,
    kCPRCrossIndicatorObject = 17,
    kCPRShapeIndicatorObject = 18,
    kSculptPolygonObject = 19,
    kCurveObject = 20,
    kWizardControlObject = 21,
    kToothMarkerObject = 27,
    kPinObject = 31,
    kWaxupToothObject = 32,
    kMeshObject = 33,
    kSelectionObject = 35,
    kExportCrossIndicatorObject = 36,
    kProbeSphereObject = 37,
};

class TItemLabel;
class TObject3D : public TUndoObject
{
    Q_OBJECT
public:
    using Point = std::array<double, 3>;

    TObject3D();
    ~TObject3D() override;

    virtual void Init();
    virtual void UpdateStatistics() {}
    virtual void UpadteInfoText() {}
    virtual std::string GetStdName() const { return {}; }
    virtual void SetTag(int tag) { m_tag = tag; }
    int GetTag() const { return m_tag; }
    virtual void SetInfoVisible(int flag) { m_infoVisible = flag; }
    virtual int IsInfoVisible() const { return m_infoVisible; }
    virtual void AddOwner(TPresenterWindow *presenter);
    virtual void PlaceAt(const double *, xViewWidgetBase *) {}
    virtual void SetModified(int flag) { m_modified = flag; }
    virtual int IsModified() const { return m_modified; }
    virtual void AssignOwners() {}
    virtual void ClearOwners() { m_owners.clear(); }
    virtual void OnViewWidgetEvent(xViewWidgetBase *, int) {}
    virtual void RefreshAllViews();
    virtual int RefreshOwners(int flag);
    virtual void SetLayoutType(int type) { m_layoutType = type; }
    virtual int GetLayoutType() const { return m_layoutType; }
    virtual void SetDesktopView(int view) { m_desktopView = view; }
    virtual int GetDesktopView() const { return m_desktopView; }
    virtual void SetMoving(int flag) { m_moving = flag; }
    virtual void SetEnabled(int flag) { m_enabled = flag; }
    virtual void SetSelected(int flag) { m_selected = flag; }
    virtual void SetStayOnTop(int flag) { m_stayOnTop = flag; }
    virtual void SetContextAction(int action) { m_contextAction = action; }
    int GetContextAction() const { return m_contextAction; }
    virtual void SetVisible(int flag) { m_visible = flag; }
    virtual void DeletePoint(int) {}
    virtual int IsInCreation() const { return m_inCreation; }
    virtual int IsValid() const { return 1; }
    virtual int IsMoving() const { return m_moving; }
    virtual int IsEnabled() const { return m_enabled; }
    virtual int IsVisible(xViewWidgetBase * = nullptr) const { return m_visible; }
    virtual int IsShownInView(xViewWidgetBase *) const { return m_visible; }
    virtual int IsSelected() const { return m_selected; }
    virtual int IsStayOnTop() const { return m_stayOnTop; }
    virtual int IsDeleted() const { return m_deleted; }

    // Key-path form. SaveToFile answers 0 for an empty path; LoadFromFile false when the
    // file cannot be read (the object is unchanged then).
    virtual int SaveToFile(const QString &path);
    virtual bool LoadFromFile(const QString &path);
    virtual void SaveToXml(CXml &document, const QString &prefix);
    virtual void SaveHeaderToXml(CXml &document, const QString &prefix);
    virtual void LoadFromXml(CXml &document, const QString &prefix);
    virtual void SaveToXmlLite(CXml &document, const QString &prefix);
    virtual void LoadFromXmlLite(CXml &document, const QString &prefix);

    // Both also give the colour to the label's style record, when the object has a label.
    virtual void SetColor(const QColor &color);
    virtual void SetColorAll(const QColor &color);
    // The object's label record; none until the object makes one.
    virtual TItemLabel *GetLabelRecord() { return nullptr; }
    virtual QColor GetColor() const { return m_color; }
    QColor GetOwnColor() const { return m_ownColor; }
    virtual int CanChangeColor() const { return 1; }
    virtual void ChooseColor();
    virtual void ShowStatusHint(int) {}
    // The colour (RGBA, 0..1) of a part of a control drawn in a view; false for a part the
    // object does not draw.
    virtual bool GetPartColor(xViewWidgetBase *, int, double[4]) const { return false; }
    // The world points of a part in a view: 1 (a point, given twice), 2 (a segment) or 0
    // (the part is not drawn).
    virtual int GetPartLine(double[3], double[3], xViewWidgetBase *, int) { return 0; }
    // The right-click menu at a global position; answers the pending context action the
    // chosen entry left (0 none, 1 delete the object, 2 delete a point).
    virtual int ShowContextMenu(Qt::MouseButton button, const QPoint &globalPosition, xViewWidgetBase *view);
    virtual bool IsNearPoint(const double a[2], const double b[2]) const;
    virtual void Move(const double *) {}
    virtual void StartCreation();
    virtual void FinishCreation();
    virtual int GetInteractionState() const { return m_interactionState; }
    virtual void SetInteractionState(int state) { m_interactionState = state; }
    virtual void BuildContextMenu(xViewWidgetBase *view, QMenu &menu);
    // The undoable delete: the object stays in its collection, hidden and marked deleted.
    virtual void Delete();
    virtual void SetFont(const QFont &font) { m_font = font; }
    virtual QFont GetFont() const { return m_font; }
    virtual void SetName(const QString &name);
    virtual void SetDisplayText(const QString &text);
    virtual int GetObjectType() const { return m_objectType; }
    virtual void SetObjectType(int type) { m_objectType = type; }
    virtual int GetObjectSubType() const { return m_objectSubType; }
    virtual void SetObjectSubType(int subtype) { m_objectSubType = subtype; }
    virtual int GetPointCount() const { return 0; }
    // Appends the point while the array is below its capacity; false (nothing stored) when
    // full.
    virtual bool AddPoint(const Point &point);

    QString GetName() const { return m_name; }
    QString GetDisplayText() const { return m_displayText; }
    // The translated name, preceded by the display text when there is one.
    QString GetDisplayName() const;
    const QList<TPresenterWindow *> &GetOwners() const { return m_owners; }
    int IsRestored() const { return m_restored; }
    void SetDeleted(int flag) { m_deleted = flag; }
    int ShapePointCount() const { return int(m_points.size()); }
    int MaxPoints() const { return m_maxPoints; }
    const Point &ShapePoint(int index) const { return m_points[std::size_t(index)]; }
    QMenu *GetContextMenu() const { return m_contextMenu.get(); }

public Q_SLOTS:
    virtual void popupTriggered(QAction *action);
    void OnDialogColorChanged(const QColor &color);

protected:
    // Gives the shape-point array its capacity (the points held so far stay, up to it).
    void SetMaxPoints(int count);
    void ClearPoints() { m_points.clear(); }
    // Replaces a held point (ignored outside the points held).
    void SetShapePoint(int index, const Point &point);
    // Removes a held point; the later ones move down by one.
    void RemoveShapePoint(int index);
    void SetRestored(int flag) { m_restored = flag; }
    void SetColorFields(const QColor &current, const QColor &own);
    void WriteColor(CXml &document, const QString &prefix, const QColor &color) const;
    void WriteCommonKeys(CXml &document, const QString &prefix);
    void ReadCommonKeys(CXml &document, const QString &prefix);
    QColor ReadColor(CXml &document, const QString &prefix) const;

    QString m_name;
    QString m_displayText;
    QFont m_font;
    QColor m_color;
    QColor m_ownColor;
    QColor m_collisionColor;
    int m_layoutType = 0;
    int m_desktopView = 0;
    int m_objectType = 0;
    int m_objectSubType = 0;
    int m_interactionState = 0;
    int m_enabled = 1;
    int m_selected = 0;
    int m_contextAction = 0;
    int m_stayOnTop = 1;
    int m_visible = 1;
    int m_moving = 0;
    int m_inCreation = 0;
    int m_infoVisible = 1;
    int m_modified = 0;
    int m_restored = 0;
    int m_tag = 0;

private:
    std::unique_ptr<QMenu> m_contextMenu;
    int m_maxPoints = 0;
    std::vector<Point> m_points;
    QList<TPresenterWindow *> m_owners;
};

// An opaque colour from 0xRRGGBB.
QColor ColorFromRgbInt(int value);
// Replaces the ten characters that cannot stand in a file name by "_".
QString ReplaceFileNameChars(QString text);
