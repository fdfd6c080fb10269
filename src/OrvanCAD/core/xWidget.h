// xWidget: base of every interactive CAD tool. A tool registers its interactor-event
// interface with the input mode while it lives, draws through its render-property base
// and may hand out its state for saving (GetToolState).
//
// xPickWidget (selection) and xCursorWidget (pointer cursor) are the two tools that are
// always present; xToolCollection is the measurement-tool container of tool id 110.
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/core/xEventInterfaces.h"
#include "OrvanCAD/core/xSerialize.h"
#include "OrvanCAD/core/xUndoManager.h"
#include "OrvanCAD/core/xViewWidget.h"

#include <QString>

#include <memory>

class vtkProp;
class xObject;
class xToolCollection;

class xWidget : public xUndo, public xRenderProperty, public IxInteractorEvent
{
public:
    xWidget();
    ~xWidget() override;

    virtual QString GetName() const { return QString(); }
    // The owner key of the commands the tool records: the tool itself.
    virtual xUndo *GetUndoIdentity() { return this; }
    // The tool's state to save (owned by the caller), or null.
    virtual std::unique_ptr<xSerialize> GetToolState() const { return nullptr; }
    virtual xToolCollection *AsToolCollection() { return nullptr; }
};

class xToolCollection : public xWidget
{
public:
    xToolCollection *AsToolCollection() override { return this; }
    // Adds one measurement tool; command 1 takes its kind from the argument's "Type".
    virtual void AddTool(int command, xObject *argument) = 0;
};

class xPickWidget : public xWidget
{
public:
    QString GetName() const override { return QStringLiteral("Pick"); }
    // Takes a prop off the pick list.
    virtual void RemovePickableProp(vtkProp *prop) {}
};

class xCursorWidget : public xWidget
{
public:
    QString GetName() const override { return QStringLiteral("Cursor"); }
};
