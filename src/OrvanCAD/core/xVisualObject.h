// xVisualObject: everything shown in a CAD view (meshes, volumes, labels).
//
// Holds the id unique in the document, the object type code, name and display text,
// colour (four floats 0..1), opacity, the display flags, the representation and the
// object's position in the document's list. Persistent through its xSerialize base: each
// concrete class writes one element named by GetElementName holding its fields as child
// elements. Setters store and do not notify; undo records announce changes.
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/core/xCADColors.h"
#include "OrvanCAD/core/xObject.h"
#include "OrvanCAD/core/xSerialize.h"
#include "OrvanCAD/core/xUndoManager.h"

#include <QColor>
#include <QString>

#include <array>
#include <cstddef>

class xVisualObject : public xObject, public xSerialize, public xUndo
{
public:
    using Color = std::array<float, 4>;

    xVisualObject() = default;
    ~xVisualObject() override = default;

    virtual QString GetElementName() const = 0;

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    int GetObjectType() const { return m_objectType; }
    void SetObjectType(int type) { m_objectType = type; }
    QString GetName() const { return m_name; }
    virtual void SetName(const QString &name) { m_name = name; }
    QString GetDisplayText() const { return m_displayText; }
    virtual void SetDisplayText(const QString &text) { m_displayText = text; }

    bool IsVisible() const { return m_visible; }
    virtual void SetVisible(bool visible) { m_visible = visible; }
    bool IsPickable() const { return m_pickable; }
    virtual void SetPickable(bool pickable) { m_pickable = pickable; }
    bool IsLocked() const { return m_locked; }
    virtual void SetLocked(bool locked) { m_locked = locked; }
    bool GetComputeContacts() const { return m_computeContacts; }
    virtual void SetComputeContacts(bool on) { m_computeContacts = on; }
    Color GetColor() const { return m_color; }
    virtual void SetColor(const Color &color) { m_color = color; }
    double GetOpacity() const { return m_opacity; }
    virtual void SetOpacity(double opacity) { m_opacity = opacity; }
    int GetRepresentation() const { return m_representation; }
    virtual void SetRepresentation(int representation) { m_representation = representation; }

    bool IsSelected() const { return m_selected; }
    virtual void SetSelected(bool selected) { m_selected = selected; }
    int GetDocumentIndex() const { return m_documentIndex; }
    void SetDocumentIndex(int index) { m_documentIndex = index; }
    // Told when an undo command takes the object out of the document.
    virtual void OnRemovedFromDocument() { m_documentIndex = -1; }
    // Size estimate of the object's data for the undo budget (0 without mesh).
    virtual std::size_t GetDataSize() const { return 0; }

    bool Read(const QDomElement &element, xLoadProject *context) override;
    QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *context) override;

protected:
    // Copies the displayed state of another object (not the id or list position).
    void CopyStateFrom(const xVisualObject &other);
    // Writes the common fields as children of element.
    void WriteCommon(QDomDocument &document, QDomElement &element) const;

private:
    int m_id = -1;
    int m_objectType = 0;
    QString m_name;
    QString m_displayText;
    Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
    double m_opacity = 1.0;
    int m_representation = 0;
    bool m_visible = true;
    bool m_pickable = true;
    bool m_locked = false;
    bool m_computeContacts = false;
    bool m_selected = false;
    int m_documentIndex = -1;
};


// The mesh object of the document (element "MeshLabel").
class xMeshLabel : public xVisualObject
{
public:
    xMeshLabel() = default;
    // A copy of source carrying newId.
    xMeshLabel(const xMeshLabel &source, int newId, int flag = 0);
    QString GetElementName() const override { return QStringLiteral("MeshLabel"); }
};

// The volume object of the document (element "VolumeLabel").
class xVolumeLabel : public xVisualObject
{
public:
    QString GetElementName() const override { return QStringLiteral("VolumeLabel"); }
};

// A plain labelled object (element "VisualLabel").
class xVisualLabel : public xVisualObject
{
public:
    QString GetElementName() const override { return QStringLiteral("VisualLabel"); }
};

Q_DECLARE_METATYPE(xVisualObject *)
Q_DECLARE_METATYPE(xMeshLabel *)
Q_DECLARE_METATYPE(xVolumeLabel *)
