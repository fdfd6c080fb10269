// Undo commands of the document: adding and deleting objects and jobs, and swapping the
// object and job selections. Each change is announced through the document state.
#pragma once

#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xReconstruction.h"
#include "OrvanCAD/core/xUndoManager.h"

// An object is in exactly one place: in the document's list or held by the record (after
// an undo of the add, or a redo of the delete). The record keeps a weak reference to its
// own object for lookups and size estimates; it never keeps an object alive that is in
// the document, so an object deleted without undo goes with its mesh.
class xDocumentAddVisualObjectUndo : public xUndoData
{
public:
    xDocumentAddVisualObjectUndo(xDocument *document, xVisualObjectPtr object);
    // Recording the command performs the change.
    void OnAdded() override { Redo(); }
    void Redo() override;
    void Undo() override;
    // The mesh cost of the record's own object while it is held here or in the document.
    std::size_t Size() const override;
    // The record's object, null once it is gone.
    xVisualObject *GetObject() const { return m_identity.lock().get(); }

protected:
    void Insert();
    // Takes the record's object out of the document: from the stored position, or from
    // where it stands when the list was changed without undo; nothing when it is absent.
    void Remove();
    xDocument *m_document;
    xVisualObjectPtr m_object;
    std::weak_ptr<xVisualObject> m_identity;
    int m_position;
};

// The add command with Undo and Redo swapped; holds the entry at a list position.
class xDocumentDeleteVisualObjectUndo : public xDocumentAddVisualObjectUndo
{
public:
    xDocumentDeleteVisualObjectUndo(xDocument *document, int position);
    // The mesh cost of the held object (0 while it is in the document).
    std::size_t Size() const override;
    void Redo() override { Remove(); }
    void Undo() override { Insert(); }
};

class xDocumentAddReconstructionUndo : public xUndoData
{
public:
    xDocumentAddReconstructionUndo(xDocument *document, std::unique_ptr<xReconstruction> job);
    // Recording the command performs the change.
    void OnAdded() override { Redo(); }
    void Redo() override;
    void Undo() override;

protected:
    xDocumentAddReconstructionUndo(xDocument *document, int position);
    void Insert();
    void Remove();
    xDocument *m_document;
    std::unique_ptr<xReconstruction> m_job;
    int m_position;
};

class xDocumentDeleteReconstructionUndo : public xDocumentAddReconstructionUndo
{
public:
    xDocumentDeleteReconstructionUndo(xDocument *document, int position)
        : xDocumentAddReconstructionUndo(document, position)
    {}
    void Redo() override { Remove(); }
    void Undo() override { Insert(); }
};

class xDocumentSetSelectionUndo : public xUndoData
{
public:
    xDocumentSetSelectionUndo(xDocument *document, const xSelection &selection, IxObjectsChangeEvent *sender);
    // Recording the command performs the change.
    void OnAdded() override { Redo(); }
    void Redo() override { Swap(); }
    void Undo() override { Swap(); }

private:
    void Swap();
    xDocument *m_document;
    xSelection m_selection;
    IxObjectsChangeEvent *m_sender;
};

class xDocumentSetReconstructionsSelectionUndo : public xUndoData
{
public:
    xDocumentSetReconstructionsSelectionUndo(xDocument *document, const xReconstructionsSelection &selection,
                                             IxReconstructionsChangeEvent *sender);
    // Recording the command performs the change.
    void OnAdded() override { Redo(); }
    void Redo() override { Swap(); }
    void Undo() override { Swap(); }

private:
    void Swap();
    xDocument *m_document;
    xReconstructionsSelection m_selection;
    IxReconstructionsChangeEvent *m_sender;
};
