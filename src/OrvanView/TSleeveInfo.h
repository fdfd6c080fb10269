// TSleeveInfo: the sleeve record of an implant or pin, filled from the sleeve libraries
// and from the project ("SLEEVE_..." keys). A copyable value, registered as a Qt
// metatype. Field order follows the record as the sleeve equality walks it.
#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QVector>

struct TSleeveInfo {
    QByteArray name;                 // "SLEEVE_ORIGINAL_NAME" (library: the sleeve's group name)
    QByteArray manufacturer;         // "SLEEVE_MANUFACTURER"
    QByteArray model;                // "SLEEVE_MODEL"
    QByteArray sellingCode;          // "SLEEVE_SELLING_CODE" / "selling_code"
    bool implantSleeve = true;       // "SLEEVE_IMLANT"
    float outerDiameter = 0;         // "SLEEVE_DEXTERNAL" / "dExtSleeve"
    float innerDiameter = 0;         // "SLEEVE_DINTERNAL" / "dIntSleeve"
    float hexagonDiameter = 0;       // "SLEEVE_DHEXAGON" / "hexagon_diameterGuide" (negated for a cylinder)
    float sleeveLength = 0;          // "SLEEVE_LSLEEVE" / "lSlSleeve"
    float lipHeight = 0;             // "SLEEVE_LLIP" / "lip_heightGuide"
    float cutSize = 0;               // "SLEEVE_LCUT" / "cut_sizeGuide" (negated for a double cut)
    float sleeveHeight = 0;          // "SLEEVE_DISTANCE_FROM_IMPLANT" / "hSlSleeve"
    float previousSleeveHeight = -1; // height before the user's last change in the implant wizard
    float reductionSystemSize = 0;   // "SLEEVE_REDUCTION_SYSTEM_SIZE" / "reductionSystemSleeve"
    bool cylinderShape = false;      // "SLEEVE_CYLINDER_SHAPE"
    bool secondFlag = false;
    float rotationAll = 0;      // "rotation_allGuide"
    float rotationCut = 0;      // "rotation_cutGuide"
    QByteArray drillSizes;      // "SLEEVE_DRILL_SIZES" / "drillLengthSleeve": numbers separated by ";"
    QByteArray stlGuid;         // "stl_guid"
    QByteArray stlNegativeGuid; // "stl_negative_guid"
};

// The sleeves of one manufacturer, in library order.
using SleeveVector = QVector<TSleeveInfo>;

Q_DECLARE_METATYPE(TSleeveInfo)
Q_DECLARE_METATYPE(SleeveVector)
