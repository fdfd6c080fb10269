#include "OrvanView/scene/TUndoObject.h"

#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"

TUndoObject::TUndoObject(QObject *parent) : QObject(parent)
{}

TUndoObject::~TUndoObject()
{
    if (TMainForm *form = ViewerMainForm())
        form->UpdateUndoInformation(this);
}

int TUndoObject::AdvanceUndoSlot()
{
    m_undoSlot = (m_undoSlot + 1) % kRingSize;
    return m_undoSlot;
}

int TUndoObject::SaveUndoState(int)
{
    AdvanceUndoSlot();
    return -1;
}

int TUndoObject::RestoreUndoState(int)
{
    return 0;
}
