// TCADObjectType: the CAD-side object types carried in the "Type" property of the
// objects handed to CAD widgets. The values are stored by callers and toolbars: never
// renumber them. Registered as a Qt meta-type so that a "Type" property may hold it.
#pragma once

#include <QMetaType>
#include <QVariant>

enum TCADObjectType : int {
    CADObjectNone = 0,
    CADMeasurePolyline = 110,
    CADMeasureRuler = 111,
    CADMeasureAngle = 112,
    CADMeasureDistance = 113,
    CADMeasureAnnotation = 114,
    CADMeasureRectangle = 115,
    CADMeasureCircle = 116,
};
Q_DECLARE_METATYPE(TCADObjectType)

// The type held by value: a TCADObjectType as it is, another value through Qt's variant
// conversion to an integer; CADObjectNone when the value is missing or not numeric.
inline TCADObjectType CADObjectTypeOf(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<TCADObjectType>())
        return value.value<TCADObjectType>();
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? static_cast<TCADObjectType>(number) : CADObjectNone;
}
