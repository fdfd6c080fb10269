#include "OrvanCAD/params/xWidgetData.h"

#include <QDomElement>

bool xWidgetData::Read(const QDomElement &, xLoadProject *)
{
    return false;
}

QDomElement xWidgetData::Write(QDomDocument &, QDomElement &parent, xSaveProject *)
{
    return parent;
}
