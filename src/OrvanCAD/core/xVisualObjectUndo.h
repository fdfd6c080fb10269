// Undo records of a visual object's visibility and opacity: redoing applies the new
// value, undoing restores the one the object had when the record was made.
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/core/xUndoManager.h"

class xVisualObject;

class xVisualObjectVisibleUndo : public xUndoData
{
public:
    xVisualObjectVisibleUndo(xVisualObject *object, bool visible, void *extra = nullptr);
    void Redo() override;
    void Undo() override;
    void OnAdded() override { Redo(); }

private:
    xVisualObject *m_object;
    bool m_new, m_old;
};

class xVisualObjectOpacityUndo : public xUndoData
{
public:
    xVisualObjectOpacityUndo(xVisualObject *object, double opacity);
    void Redo() override;
    void Undo() override;
    void OnAdded() override { Redo(); }

private:
    xVisualObject *m_object;
    double m_new, m_old;
};
