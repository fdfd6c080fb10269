#include "OrvanCAD/core/xToolTable.h"

#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xObject.h"
#include "OrvanCAD/core/xVisualObject.h"
#include "OrvanCAD/core/xWidget.h"

#include <QHash>
#include <QObject>

namespace {
namespace tool_table_detail {

QHash<int, xToolFactory> &Factories()
{
    static QHash<int, xToolFactory> factories;
    return factories;
}

bool In(int id, int first, int last)
{
    return id >= first && id <= last;
}

bool IsSet(xObject *argument, const char *name)
{
    return argument && argument->HasProperty(QString::fromLatin1(name));
}

bool Holds(xObject *argument, const char *name, const char *className)
{
    return argument && xObject::PointerOfClass(argument->GetProperty(QString::fromLatin1(name)), className);
}

void *HeldMeshLabel(xObject *argument, const char *name)
{
    return argument ? xObject::PointerOfClass(argument->GetProperty(QString::fromLatin1(name)), "xMeshLabel") : nullptr;
}

bool SelectionHolds(int objectId, bool meshLabel)
{
    xDocument *document = xDocument::Instance();
    xVisualObject *object = document ? document->GetSelection().GetById(objectId) : nullptr;
    if (!object)
        return false;
    return meshLabel ? object->AsMeshLabel() != nullptr : object->AsVolumeLabel() != nullptr;
}

bool SelectionHasMeshLabel()
{
    xDocument *document = xDocument::Instance();
    if (!document)
        return false;
    for (xVisualObject *object : document->GetSelection())
        if (object && object->AsMeshLabel())
            return true;
    return false;
}

xToolArgumentKind KindOf(int id)
{
    using K = xToolArgumentKind;
    if (id == 1 || id == 14 || In(id, 23, 25) || id == 37 || id == 38 || id == 44)
        return K::None;
    if (In(id, 8, 13) || In(id, 15, 17) || id == 20 || id == 35 || id == 36 || id == 61 || id == 86 || id == 87 ||
        In(id, 105, 108))
        return K::ArgumentAndUndo;
    if (id == 46)
        return K::ArgumentAppendUndo;
    if (In(id, 26, 32) || id == 84 || id == 85 || id == 102 || id == 109)
        return K::EmptyHolderUndo;
    if (id == 33 || id == 34)
        return K::NullPointer;
    if (id == 39 || id == 40 || id == 42 || id == 43)
        return K::UndoOnly;
    return K::Argument;
}

} // namespace tool_table_detail
} // namespace

bool xToolTable::HasTool(int id)
{
    return id >= 1 && id <= 110 && id != 59 && id != 60;
}

void xToolTable::RegisterFactory(int id, xToolFactory factory)
{
    tool_table_detail::Factories().insert(id, std::move(factory));
}

void xToolTable::UnregisterFactory(int id)
{
    tool_table_detail::Factories().remove(id);
}

xToolArguments xToolTable::ArgumentsFor(int id, xObject *argument)
{
    using tool_table_detail::In;
    xToolArguments arguments;
    arguments.id = static_cast<TTool>(id);
    arguments.kind = tool_table_detail::KindOf(id);
    if (id == 41)
        arguments.kind = argument ? xToolArgumentKind::ArgumentAndUndo : xToolArgumentKind::UndoOnly;
    switch (arguments.kind) {
    case xToolArgumentKind::Argument:
        arguments.argument = argument;
        break;
    case xToolArgumentKind::ArgumentAndUndo:
        arguments.argument = argument;
        arguments.undo = true;
        break;
    case xToolArgumentKind::ArgumentAppendUndo:
        arguments.argument = argument;
        arguments.text = QStringLiteral("Append");
        arguments.undo = true;
        break;
    case xToolArgumentKind::EmptyHolderUndo:
    case xToolArgumentKind::UndoOnly:
        arguments.undo = true;
        break;
    default:
        break;
    }
    // Class-wide settings.
    if (In(id, 8, 12))
        arguments.setting = id - 8;
    static const QHash<int, int> brushModes = {{26, 0}, {27, 1}, {28, 2}, {29, 3}, {30, 5},
                                               {31, 6}, {32, 9}, {84, 7}, {85, 8}, {102, 10}};
    if (brushModes.contains(id))
        arguments.setting = brushModes.value(id);
    if (id == 33 || id == 34)
        arguments.setting = id == 33 ? 25 : 26;
    // Impression shape (35, 36), handle shape (39, 40), region kind (42, 43).
    static const QHash<int, int> pairedSettings = {{35, 0}, {36, 1}, {39, 0}, {40, 1}, {42, 0}, {43, 1}};
    if (pairedSettings.contains(id))
        arguments.setting = pairedSettings.value(id);
    if (id == 37 || id == 38) {
        arguments.setting = id == 37 ? 25 : 26;
        arguments.setting2 = id == 37 ? 27 : 28;
    }
    return arguments;
}

void xToolTable::SetArgumentProperties(int id, xObject *argument)
{
    if (!argument)
        return;
    auto set = [argument](const char *name, bool value) { argument->SetProperty(QString::fromLatin1(name), value); };
    switch (id) {
    case 20:
        set("Offset", true);
        break;
    case 65:
        set("Pillar", true);
        set("Slot", true);
        set("Spacer", false);
        break;
    case 66:
        set("Pillar", false);
        set("Slot", false);
        set("Spacer", true);
        break;
    case 67:
        set("Pillar", false);
        set("Slot", true);
        set("Spacer", true);
        break;
    default:
        break;
    }
}

bool xToolTable::TestPrecondition(int id, xObject *a, QString &message)
{
    using namespace tool_table_detail;
    message.clear();
    switch (id) {
    case 2:
    case 3:
        return IsSet(a, "TeethChain");
    case 4:
    case 5:
        return IsSet(a, "ObjectType");
    case 7:
    case 101:
        return Holds(a, "Reconstruction", "xReconstruction");
    case 17:
    case 18:
    case 21:
    case 83:
    case 100:
        return Holds(a, "MeshLabel", "xMeshLabel");
    case 16:
    case 20:
        return Holds(a, "MeshLabel", "xMeshLabel") || SelectionHasMeshLabel();
    case 19:
        return Holds(a, "ModelReconstruction", "xModelReconstruction");
    case 45:
        return IsSet(a, "Reconstruction") && IsSet(a, "MarginLineIdx");
    case 46:
    case 51:
    case 56:
    case 57:
    case 58:
    case 62:
    case 63:
    case 68:
    case 70:
    case 73:
    case 74:
    case 75:
    case 76:
    case 77:
    case 79:
    case 80:
    case 81:
    case 82:
    case 103:
        return IsSet(a, "Reconstruction");
    case 47:
    case 48:
    case 49:
    case 50:
    case 52:
    case 53:
    case 54:
    case 55:
    case 61:
    case 72:
        return Holds(a, "CrownBridgeReconstruction", "xCrownBridgeReconstruction");
    case 64:
    case 71:
        return Holds(a, "ILProvisionalReconstruction", "xILProvisionalReconstruction");
    case 65:
    case 66:
    case 67:
        return Holds(a, "IPillarReconstruction", "xIPillarReconstruction");
    case 69:
        return Holds(a, "BarAttachments", "xBarAttachments");
    case 78:
        return Holds(a, "WaxupShrink", "xWaxupShrink");
    case 86:
    case 87:
    case 94:
        return HeldMeshLabel(a, "RegisterTo") != HeldMeshLabel(a, "RegisterFrom");
    case 88:
    case 89:
    case 90:
    case 91:
    case 92:
    case 93:
    case 95:
    case 96:
    case 97:
        return Holds(a, "BarCustomAbutmentReconstruction", "xBarCustomAbutmentReconstruction");
    case 98:
        return Holds(a, "CrownSegmentationReconstruction", "xCrownSegmentationReconstruction");
    case 104:
        return Holds(a, "ModelBuilderReconstruction", "xModelBuilderReconstruction");
    case 33:
    case 34:
        if (SelectionHolds(0, true))
            return true;
        message = QObject::tr("Model has to be selected!");
        return false;
    case 37:
    case 38:
        if (SelectionHolds(id == 37 ? 25 : 26, false))
            return true;
        message = QObject::tr("Undercut has to be selected!");
        return false;
    default:
        return true;
    }
}

std::unique_ptr<xWidget> xToolTable::Create(const xToolArguments &arguments)
{
    const xToolFactory factory = tool_table_detail::Factories().value(arguments.id);
    return factory ? factory(arguments) : nullptr;
}
