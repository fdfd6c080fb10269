// The planning undo list of the main window: at most ten steps, each naming one object and
// its snapshots before and after the change; the undo index is the last done step. While a
// CAD document is active, Undo and Redo act on the CAD history and the buttons describe it.
#include "OrvanView/TMainForm.h"

#include "OrvanView/cadfacade/xOrvanCAD.h"
#include "OrvanView/chrome/TUpperToolbar.h"
#include "OrvanView/scene/TUndoObject.h"
#include "common/MessageDialogs.h"
#include "common/SimpleLogger.h"

#include <QToolButton>

int TMainForm::StartUndoOperation(TUndoObject *obj, const QString &undo_text, int objectCreated)
{
    if (!obj)
        return -1;
    const UndoStep step{obj, undo_text, obj->SaveUndoState(objectCreated), -1, objectCreated};
    while (m_undoSteps.size() >= 10) {
        m_undoSteps.removeFirst();
        --m_undoIndex;
    }
    while (!m_undoSteps.isEmpty() && m_undoSteps.size() - 1 > m_undoIndex)
        m_undoSteps.removeLast();
    m_undoSteps.append(step);
    m_undoIndex = m_undoSteps.size() - 1;
    obj->SetUndoOperation(m_undoIndex);
    UpdateUndoInformation(nullptr);
    if (objectCreated)
        NotifyPanelsObjectChanged(nullptr);
    return m_undoIndex;
}

int TMainForm::EndUndoOperation(int operation_link_index, int objectCreated)
{
    if (operation_link_index < 0 || operation_link_index >= m_undoSteps.size()) {
        ShowExceptionMessage(tr("Wrong EndUndoOperation index!"));
        return 0;
    }
    UndoStep &step = m_undoSteps[operation_link_index];
    if (step.end != -1) {
        LogLine(QStringLiteral("EndUndoOperation already called for this index!"));
        return 0;
    }
    step.end = step.object->SaveUndoState(objectCreated);
    if (objectCreated)
        step.objectCreated = objectCreated;
    return 1;
}

int TMainForm::Undo()
{
    if (xOrvanCAD::Instance()->IsCADActive()) {
        xOrvanCAD::Instance()->Undo();
        return m_undoIndex >= 0 ? 1 : 0;
    }
    if (CanUndo()) {
        const UndoStep &step = m_undoSteps[m_undoIndex];
        if (step.start < 0) {
            ShowExceptionMessage(tr("Wrong Undo index!"));
        } else if (step.object->RestoreUndoState(step.start) == 1) {
            // A snapshot the object cannot restore (a volume whose layout changed since)
            // leaves the object and the index as they are.
            if (step.objectCreated)
                NotifyPanelsObjectChanged(nullptr);
            --m_undoIndex;
        }
    }
    UpdateUndoInformation(nullptr);
    return m_undoIndex >= 0 ? 1 : 0;
}

void TMainForm::Redo()
{
    if (xOrvanCAD::Instance()->IsCADActive()) {
        xOrvanCAD::Instance()->Redo();
        return;
    }
    if (CanRedo()) {
        const UndoStep &step = m_undoSteps[m_undoIndex + 1];
        if (step.end < 0) {
            ShowExceptionMessage(tr("Wrong Redo index!"));
        } else if (step.object->RestoreUndoState(step.end) == 1) {
            if (step.objectCreated)
                NotifyPanelsObjectChanged(nullptr);
            ++m_undoIndex;
        }
    }
    UpdateUndoInformation(nullptr);
}

void TMainForm::UpdateUndoInformation(TUndoObject *obj)
{
    if (obj) {
        // The steps of an object that goes can be neither undone nor redone.
        for (int i = m_undoSteps.size() - 1; i >= 0; --i) {
            if (m_undoSteps[i].object != obj)
                continue;
            m_undoSteps.remove(i);
            if (i <= m_undoIndex)
                --m_undoIndex;
        }
    }
    if (!m_upperToolbar)
        return;
    QToolButton *undo = m_upperToolbar->undoButton();
    QToolButton *redo = m_upperToolbar->redoButton();
    bool canUndo, canRedo;
    QString undoText, redoText;
    if (xOrvanCAD::Instance()->IsCADActive()) {
        canUndo = xOrvanCAD::Instance()->CanUndo();
        canRedo = xOrvanCAD::Instance()->CanRedo();
        undoText = tr(xOrvanCAD::Instance()->GetUndoText().toUtf8().constData());
        redoText = tr(xOrvanCAD::Instance()->GetRedoText().toUtf8().constData());
    } else {
        canUndo = CanUndo();
        canRedo = CanRedo();
        undoText = UndoText();
        redoText = RedoText();
    }
    undo->setEnabled(canUndo);
    undo->setToolTip(canUndo ? tr("Undo") + QLatin1Char(' ') + undoText : tr("Nothing to Undo"));
    redo->setEnabled(canRedo);
    redo->setToolTip(canRedo ? tr("Redo") + QLatin1Char(' ') + redoText : tr("Nothing to Redo"));
}

void TMainForm::ClearUndoStack()
{
    m_undoSteps.clear();
    m_undoIndex = -1;
    UpdateUndoInformation(nullptr);
}

QString TMainForm::UndoText() const
{
    return CanUndo() ? m_undoSteps[m_undoIndex].text : QString();
}

QString TMainForm::RedoText() const
{
    return CanRedo() ? m_undoSteps[m_undoIndex + 1].text : QString();
}
