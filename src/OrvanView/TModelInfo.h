// The model-tool record (TModelInfo) and the pin model record (PinInfo) of the planning
// libraries. Copyable values, registered as Qt meta types under their own names so that
// list rows can carry them as Qt::UserRole data.
#pragma once

#include <QMetaType>
#include <QVector>

#include <string>

// The pin model as the library describes it; COLOR is 0xRRGGBB.
struct PinInfo {
    std::string NAME;
    std::string FILENAME;
    std::string MANUFACTURER_NAME;
    std::string MODEL_NAME;
    std::string GUID;
    int COLOR = 0;
};

// The model-tool description (millimetres; the cut rotation as the library gives it). A
// negative cut size marks a double cut.
struct TModelInfo {
    std::string name; // Latin-1 bytes of the library section name
    double supportLength = 0;
    double d1 = 0;
    double d2 = 0;
    double l1 = 0;
    double l2 = 0;
    double supportRadius = 0;
    double cutSize = 0;
    double bottomExtrusionRadius = 0;
    double baseLength = 0;
    double cutRotation = 0;
};

Q_DECLARE_METATYPE(PinInfo)
Q_DECLARE_METATYPE(TModelInfo)
