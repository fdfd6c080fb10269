#include "OrvanView/objects/TToothNames.h"

#include "OrvanView/collections/TObject3DCollection.h"
#include "OrvanView/objects/TObject3D.h"
#include "common/Settings.h"

#include <QSet>

namespace {
namespace tooth_names_detail {

bool UseUSNumbering()
{
    return ReadIntSetting(QStringLiteral("MainSettings"), QStringLiteral("UseUSToothMap"), 0) != 0;
}

// FDI: quadrant 1 (18 to 11) then 2 (21 to 28) above, 4 (48 to 41) then 3 (31 to 38) below.
QStringList FdiNames(int rightQuadrant, int leftQuadrant)
{
    QStringList names;
    for (int tooth = 8; tooth >= 1; --tooth)
        names << QString::number(rightQuadrant * 10 + tooth);
    for (int tooth = 1; tooth <= 8; ++tooth)
        names << QString::number(leftQuadrant * 10 + tooth);
    return names;
}

// US: 1 to 16 along the upper arch, 32 down to 17 along the lower arch, right to left.
QStringList UsNames(int first, int step)
{
    QStringList names;
    for (int i = 0; i < 16; ++i)
        names << QString::number(first + i * step);
    return names;
}

} // namespace tooth_names_detail
} // namespace

QStringList GetMaxillaToothNames()
{
    return tooth_names_detail::UseUSNumbering() ? tooth_names_detail::UsNames(1, 1)
                                                : tooth_names_detail::FdiNames(1, 2);
}

QStringList GetMandibleToothNames()
{
    return tooth_names_detail::UseUSNumbering() ? tooth_names_detail::UsNames(32, -1)
                                                : tooth_names_detail::FdiNames(4, 3);
}

QStringList FilterUnusedToothNames(const QStringList &names, const TObject3DCollection &collection)
{
    QSet<QString> used;
    for (int i = 0; i < collection.GetCount(); ++i) {
        const TObject3D *object = collection.GetItem(i);
        if (object && object->GetObjectType() == kImplantObject && !object->IsDeleted())
            used.insert(object->GetName());
    }
    QStringList free;
    for (const QString &name : names)
        if (!used.contains(name))
            free << name;
    return free;
}

QStringList GetFreeMaxillaToothNames(const TObject3DCollection &collection)
{
    return FilterUnusedToothNames(GetMaxillaToothNames(), collection);
}

QStringList GetFreeMandibleToothNames(const TObject3DCollection &collection)
{
    return FilterUnusedToothNames(GetMandibleToothNames(), collection);
}
