// The tool-id table: for each tool id, what the tool start makes (the constructor
// arguments, the class-wide setting assigned first, the argument properties set first)
// and which precondition must hold. The tool classes register their factories by id;
// an id with a tool but no registered factory makes no tool object.
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/core/TTool.h"

#include <QString>

#include <functional>
#include <memory>

class xObject;
class xWidget;

enum class xToolArgumentKind {
    None,               // constructor without arguments
    Argument,           // the caller's argument holder
    ArgumentAndUndo,    // the holder and the undo flag
    ArgumentAppendUndo, // the holder, the text "Append" and the undo flag
    EmptyHolderUndo,    // an empty holder and the undo flag
    NullPointer,        // a null pointer
    UndoOnly,           // the undo flag alone
};

// What a factory receives.
struct xToolArguments {
    TTool id = ToolNone;
    xToolArgumentKind kind = xToolArgumentKind::None;
    xObject *argument = nullptr; // null for the kinds without holder or with an empty one
    QString text;                // "Append" for id 46
    bool undo = false;
    int setting = -1;  // the class-wide setting of the id, -1 when none
    int setting2 = -1; // second setting (the guide volume id of 37 and 38)
};

using xToolFactory = std::function<std::unique_ptr<xWidget>(const xToolArguments &)>;

class xToolTable
{
public:
    // Ids 1 to 110 except 59 and 60 have a tool.
    static bool HasTool(int id);
    static void RegisterFactory(int id, xToolFactory factory);
    static void UnregisterFactory(int id);
    // The construction arguments of id for the caller's argument holder (may be null).
    static xToolArguments ArgumentsFor(int id, xObject *argument);
    // Sets the properties that ids 20 and 65 to 67 set on a given argument object.
    static void SetArgumentProperties(int id, xObject *argument);
    // Tests the id's precondition; message receives the text to show on failure (may be empty).
    static bool TestPrecondition(int id, xObject *argument, QString &message);
    // Makes the tool (null without a registered factory).
    static std::unique_ptr<xWidget> Create(const xToolArguments &arguments);
};
