// xVisualObject: everything the CAD document holds and shows in its views (meshes,
// volumes, pins, labels).
//
// It carries the object's identity (id unique in the document, type code, name), its
// appearance (colour of four floats, opacity, representation, flags), its placement (a
// transform object-to-world with its inverse, an optional export transform), dental
// attributes (jaw, pontic, auxiliary, parent lists), the undercut direction and its VTK
// pipeline (mesh, mapper, actor, front and back-face properties).
//
// Persistence (the visual object record): the concrete class creates its element named
// GetElementName; the common children follow in a fixed order; meshes and lists go into
// the project's binary data as blocks whose offsets (64-bit integers) the XML keeps.
//
// World bounds are computed from the transformed points without touching the mesh, so
// GetBounds is a pure read that may run beside other readers.
//
// Thread safety: GUI thread, except GetBounds/GetCenter which only read.
#pragma once

#include "OrvanCAD/core/xCADColors.h"
#include "OrvanCAD/core/xEventSource.h"
#include "OrvanCAD/core/xObject.h"
#include "OrvanCAD/core/xSerialize.h"
#include "OrvanCAD/core/xUndoManager.h"
#include "OrvanCAD/core/xRenderProperty.h"

#include <QString>

#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class vtkActor;
class vtkMatrix4x4;
class vtkPolyData;
class vtkPolyDataAlgorithm;
class vtkPolyDataMapper;
class vtkProperty;
class vtkTransform;
class xMeshLabel;
class xVolumeLabel;

class xVisualObject : public xLambdaObserver, public xObject, public xSerialize, public xUndo, public xRenderProperty
{
public:
    using Color = xColorRGBA;
    enum TUndercutDirectionChangeEvent { UndercutDirectionChanged = 0 };
    struct PickRecord {
        float point[3] = {0, 0, 0};
        float distance = 0;
        int64_t index = -1;
    };

    // Loading form: a random hue, the rest comes from the record.
    xVisualObject();
    // Main form.
    xVisualObject(const QString &name, int type, int id, bool noOwnMesh = false, int renderValue = 0);
    // Copy form: appearance, attributes and transforms of source; the mesh is not copied.
    xVisualObject(const xVisualObject &source, int id, bool noOwnMesh = false);
    ~xVisualObject() override;

    virtual QString GetElementName() const = 0;
    // The mesh label behind this object, or null (the CAD core does not link the mesh
    // labels and asks through this instead of a cast).
    virtual xMeshLabel *AsMeshLabel() { return nullptr; }
    virtual const xMeshLabel *AsMeshLabel() const { return nullptr; }
    // The same for the volume labels, which live above the core as well.
    virtual xVolumeLabel *AsVolumeLabel() { return nullptr; }
    virtual const xVolumeLabel *AsVolumeLabel() const { return nullptr; }
    // A copy of the object carrying id, or null for objects that cannot be duplicated.
    virtual std::shared_ptr<xVisualObject> Duplicate(int id) const { return nullptr; }

    // ---- identity
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    int GetObjectType() const { return m_type; }
    void SetObjectType(int type) { m_type = type; }
    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    int GetListIndex() const { return m_listIndex; }
    void SetListIndex(int index) { m_listIndex = index; }
    int GetDocumentIndex() const { return m_listIndex; }
    void SetDocumentIndex(int index) { m_listIndex = index; }
    QString GetName() const { return m_name; }
    virtual void SetName(const QString &name) { m_name = name; }
    QString GetDisplayText() const { return m_displayText; }
    virtual void SetDisplayText(const QString &text) { m_displayText = text; }
    // "<display text> (<translated name>)", or the translated name alone.
    QString GetDisplayName() const;
    bool CanBeRenamed() const;
    int GetRenderValue() const { return m_renderValue; }
    int GetViewMode() const { return m_viewMode; }
    void SetViewMode(int mode) { m_viewMode = mode; }

    // ---- appearance and flags (re-render asks the views to render afterwards)
    bool IsVisible() const { return m_visible; }
    virtual void SetVisible(bool visible, bool rerender = false, void *sender = nullptr);
    void ToggleVisibility(bool rerender = false) { SetVisible(!m_visible, rerender, nullptr); }
    bool IsPickable() const { return m_pickable; }
    virtual void SetPickable(bool pickable, bool rerender = false);
    Color GetColor() const { return m_color; }
    virtual void SetColor(const Color &color, bool rerender = false);
    void ApplyDefaultColor(bool rerender = false);
    double GetOpacity() const { return m_opacity; }
    virtual void SetOpacity(double opacity, bool rerender = false, void *sender = nullptr);
    bool IsLocked() const { return m_locked; }
    virtual void SetLocked(bool locked, bool rerender = false);
    bool IsComputeContacts() const { return m_computeContacts; }
    bool GetComputeContacts() const { return m_computeContacts; }
    virtual void SetComputeContacts(bool on, bool rerender = false);
    bool IsRenderOverlay() const { return m_renderOverlay; }
    virtual void SetRenderOverlay(bool on) { m_renderOverlay = on; }
    int GetRepresentation() const { return m_representation; }
    void SetRepresentation(int representation, bool rerender = false);
    bool IsPontic() const { return m_pontic; }
    void SetPontic(bool on) { m_pontic = on; }
    bool IsMaxilla() const { return m_maxilla; }
    void SetMaxilla(bool on) { m_maxilla = on; }
    bool IsAuxiliary() const { return m_auxiliary; }
    void SetAuxiliary(bool on) { m_auxiliary = on; }
    bool IsServerTracking() const { return m_serverTracking; }
    void SetServerTracking(bool on) { m_serverTracking = on; }
    bool IsParseUSToothName() const { return m_parseUSToothName; }
    void SetParseUSToothName(bool on) { m_parseUSToothName = on; }
    double GetRetention() const { return m_retention; }
    void SetRetention(double retention) { m_retention = retention; }
    uint64_t GetMeshHash() const { return m_meshHash; }
    void SetMeshHash(uint64_t hash) { m_meshHash = hash; }
    uint64_t GetCadMeshHash() const { return m_cadMeshHash; }
    void SetCadMeshHash(uint64_t hash) { m_cadMeshHash = hash; }

    // Selection state kept by the document's selection.
    bool IsSelected() const { return m_selected; }
    virtual void SetSelected(bool selected) { m_selected = selected; }
    // Told when an undo command takes the object out of the document.
    virtual void OnRemovedFromDocument() { m_listIndex = -1; }
    // Size estimate of the object's data for the undo budget.
    virtual std::size_t GetDataSize() const;

    // ---- parents
    void SetParentId(int id) { m_parentIds = {id}; }
    void SetParentIds(const std::vector<int> &ids) { m_parentIds = ids; }
    const std::vector<int> &GetParentIds() const { return m_parentIds; }
    void SetParentToothId(int id) { m_parentToothIds = {id}; }
    void SetParentToothIds(const std::vector<int> &ids) { m_parentToothIds = ids; }
    void AddParentToothId(int id) { m_parentToothIds.push_back(id); }
    const std::vector<int> &GetParentToothIds() const { return m_parentToothIds; }
    void SetParentToothOrderNumber(int number) { m_parentToothOrderNumbers = {number}; }
    void SetParentToothOrderNumbers(const std::vector<int> &numbers) { m_parentToothOrderNumbers = numbers; }
    const std::vector<int> &GetParentToothOrderNumbers() const { return m_parentToothOrderNumbers; }

    // ---- placement
    vtkTransform *GetTransform() const;
    vtkTransform *GetInverseTransform() const;
    // Sets the transform and its inverse.
    virtual void SetTransformMatrix(vtkMatrix4x4 *matrix);
    // Mode 0 replaces the transform; 1 pre-multiplies, others post-multiply.
    void ConcatenateMatrix(vtkMatrix4x4 *matrix, int mode);
    vtkTransform *GetExportTransform() const;
    void SetExportTransform(vtkTransform *transform);
    void SaveTransform();
    void ClearSavedTransform();
    vtkTransform *GetSavedTransform() const;

    // ---- undercut direction
    void GetUndercutDirection(float direction[3]) const;
    const double *GetUndercutDirectionArray() const { return m_undercutDirection; }
    void SetUndercutDirection(const float *direction);
    void SetUndercutDirectionArray(const double *direction);
    void NotifyUndercutDirectionChanged(TUndercutDirectionChangeEvent event);
    void UndercutDirectionFromTransform();
    void PushUndercutDirection();
    void PopUndercutDirection();
    const std::vector<double> &GetUndercutRestoreList() const { return m_undercutRestore; }
    const double *GetUndercutOrigin() const { return m_hasUndercutOrigin ? m_undercutOrigin : nullptr; }
    void SetUndercutOrigin(const float *origin);
    void SetUndercutOriginArray(const double *origin);

    // ---- mesh and geometry
    vtkPolyData *GetMesh() const;
    // Takes the mesh of holder and gives it the previous one.
    void SwapMesh(vtkSmartPointer<vtkPolyData> &holder);
    // Points the mapper at the current mesh (through whatever the concrete object renders).
    virtual void UpdateMapper();
    void ResetMesh();
    void SetNotificationsEnabled(bool on) { m_notifications = on; }
    // The notify flag: while it is off, changes of the mesh refresh nothing.
    void SetNotify(bool on) { m_notifications = on; }
    bool GetNotify() const { return m_notifications; }
    // World bounds (xmin, xmax, ymin, ymax, zmin, zmax) of the transformed mesh points;
    // the mesh itself is never modified.
    virtual void GetBounds(double bounds[6]) const;
    virtual void GetBounds(float bounds[6]) const;
    // Centre of the bounding box (or mean of the points) mapped through the transform.
    void GetCenter(double center[3], bool centroid = false) const;
    void GetTransformedMesh(vtkPolyData *target) const;
    void GetMeshCopy(vtkPolyData *target) const;
    double GetTransformedVolume() const;
    // |min| and |max| per axis of (r,0,0), (-r,0,0), (0,-r,0), (0,0,h) mapped through the
    // inverse transform (h negated for the upper jaw), in the output's precision.
    template <class R, class H, class O> void GetInverseMappedExtents(R radius, H height, O extents[6]) const;

    // ---- pipeline
    vtkActor *GetActor() const;
    vtkPolyDataMapper *GetMapper() const;
    bool OwnsActor(vtkActor *actor) const;
    virtual void RemoveFromViews() {}
    virtual PickRecord PickPoint(const void *viewKey, int x, int y) const;
    void ClearImages() { m_thumbnails.clear(); }

    // ---- persistence (the visual object record)
    bool Read(const QDomElement &element, xLoadProject *context) override;
    QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *context) override;
    void PostRead(xLoadProject *context) override;
    // Appends the common record's children to element.
    void WriteRecord(QDomDocument &document, QDomElement &element, xSaveProject *context);

protected:
    void CreatePipeline();
    void ApplyProperties();
    void ApplyRepresentation();
    // Copies the displayed state of another object (not the id or list position).
    void CopyStateFrom(const xVisualObject &other);

private:
    void RenderIfAsked(bool rerender);

    int m_type = 0;
    bool m_serverTracking = false;
    int m_renderValue = 0;
    std::vector<int> m_parentIds, m_parentToothIds, m_parentToothOrderNumbers;
    int m_id = -1;
    int m_listIndex = -1;
    QString m_name;
    QString m_displayText;
    Color m_color{1, 1, 1, 1};
    double m_opacity = 1.0;
    bool m_visible = true, m_pickable = true, m_pontic = false, m_locked = false, m_computeContacts = false,
         m_renderOverlay = false, m_maxilla = false, m_auxiliary = false, m_parseUSToothName = false;
    int m_representation = 0;
    bool m_noOwnMesh = false;
    bool m_notifications = false;
    bool m_selected = false;
    int m_viewMode = 0;
    vtkSmartPointer<vtkTransform> m_exportTransform, m_transform, m_inverse, m_savedTransform;
    vtkSmartPointer<vtkPolyDataMapper> m_mapper;
    vtkSmartPointer<vtkActor> m_actor;
    vtkSmartPointer<vtkPolyData> m_mesh;
    uint64_t m_cadMeshHash = 0, m_meshHash = 0;
    double m_undercutDirection[3] = {0, 0, 1};
    double m_undercutOrigin[3] = {0, 0, 0};
    bool m_hasUndercutOrigin = false;
    double m_retention = 0;
    vtkSmartPointer<vtkProperty> m_backProperty, m_frontProperty;
    std::vector<double> m_undercutRestore;
    struct Thumbnail;
    std::vector<std::shared_ptr<Thumbnail>> m_thumbnails;
};

// A plain labelled object (element "VisualLabel").
class xVisualLabel : public xVisualObject
{
public:
    xVisualLabel() = default;
    QString GetElementName() const override { return QStringLiteral("VisualLabel"); }
};

Q_DECLARE_METATYPE(xVisualObject *)
