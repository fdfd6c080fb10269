// Undo records of a visual object's single display properties (colour, contacts, jaw,
// lock, name, opacity, representation, transform, visibility).
//
// A record is built with the new value and applies it at once (the transform record
// only keeps the current matrix: its caller moves the object afterwards). It keeps the
// value the object had before. Undo and Redo are one swap: the kept value goes onto the
// object (without re-rendering) and the object's value becomes the kept one, so each
// record is its own inverse. Every change except contacts and transform is announced to
// the document state's objects-change listeners with its change code.
//
// The records hold the object without owning it; the undo manager drops the records of
// an object that goes away.
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/core/xCADColors.h"
#include "OrvanCAD/core/xUndoManager.h"

#include <QString>

#include <vtkSmartPointer.h>

class IxObjectsChangeEvent;
class vtkTransform;
class xVisualObject;

class xVisualObjectUndo : public xUndoData
{
public:
    explicit xVisualObjectUndo(xVisualObject *object) : m_object(object) {}
    xVisualObject *GetObject() const { return m_object; }
    // Each record is its own inverse.
    void Redo() override { Undo(); }

protected:
    // Tells the objects-change listeners (all but sender; the sender too when asked).
    void Announce(int code, IxObjectsChangeEvent *sender = nullptr, bool includeSender = false) const;

    xVisualObject *m_object;
};

class xVisualObjectColorUndo : public xVisualObjectUndo
{
public:
    xVisualObjectColorUndo(xVisualObject *object, const xColorRGBA &color);
    void Undo() override;

private:
    xColorRGBA m_color;
};

class xVisualObjectComputeContactUndo : public xVisualObjectUndo
{
public:
    xVisualObjectComputeContactUndo(xVisualObject *object, bool computeContacts);
    void Undo() override;

private:
    bool m_flag;
};

class xVisualObjectIsMaxillaUndo : public xVisualObjectUndo
{
public:
    xVisualObjectIsMaxillaUndo(xVisualObject *object, bool maxilla);
    void Undo() override;

private:
    bool m_flag;
};

class xVisualObjectLockedUndo : public xVisualObjectUndo
{
public:
    xVisualObjectLockedUndo(xVisualObject *object, bool locked);
    void Undo() override;

private:
    bool m_flag;
};

class xVisualObjectNameUndo : public xVisualObjectUndo
{
public:
    // selector 0: the name; otherwise the display text.
    xVisualObjectNameUndo(xVisualObject *object, const QString &text, int selector);
    void Undo() override;

private:
    QString m_text;
    int m_selector;
};

class xVisualObjectOpacityUndo : public xVisualObjectUndo
{
public:
    xVisualObjectOpacityUndo(xVisualObject *object, double opacity);
    void Undo() override;

private:
    double m_opacity;
};

class xVisualObjectRepresentationUndo : public xVisualObjectUndo
{
public:
    xVisualObjectRepresentationUndo(xVisualObject *object, int representation);
    void Undo() override;

private:
    int m_representation;
};

class xVisualObjectTransformUndo : public xVisualObjectUndo
{
public:
    explicit xVisualObjectTransformUndo(xVisualObject *object);
    void Undo() override;

private:
    vtkSmartPointer<vtkTransform> m_transform;
};

class xVisualObjectVisibleUndo : public xVisualObjectUndo
{
public:
    // sender: the listener that caused the change; it is not told at construction, but is
    // at every Undo and Redo.
    xVisualObjectVisibleUndo(xVisualObject *object, bool visible, IxObjectsChangeEvent *sender = nullptr);
    void Undo() override;

private:
    IxObjectsChangeEvent *m_sender;
    bool m_visible;
};
