// The property the implant record readers keep on any document: every number they read is
// finite, a name that is to name a copy is one plain file name, a list count reads no
// further than the entries present past its bound, and a sleeve record written again
// reads back the same texts. Shared by the fuzz target and the unit tests that replay its
// inputs.
#pragma once

#include "OrvanView/objects/ImplantRecordFields.h"
#include "common/CXml.h"

#include <cmath>
#include <cstddef>

namespace implant_record_check {

inline bool PlainNameHolds(const std::string &text)
{
    const QString plain = implant_records::PlainName(QString::fromStdString(text));
    return !plain.contains(QLatin1Char('/')) && !plain.contains(QLatin1Char('\\')) &&
           plain != QLatin1String(".") && plain != QLatin1String("..");
}

// False when a reader broke its promise on this document.
inline bool Holds(const char *data, std::size_t size)
{
    CXml document;
    if (document.LoadFromBuffer(data, static_cast<long long>(size)) != 0)
        return true;
    const QString prefix = QStringLiteral("O::");
    TImplantModelInfo model;
    implant_records::ReadModelFields(document, prefix + QStringLiteral("IMPLANT::"), model);
    if (!std::isfinite(model.DIAMETER) || !std::isfinite(model.LENGTH) || !std::isfinite(model.IMPLANT_CONECTOR_HEIGHT))
        return false;
    if (!PlainNameHolds(model.FILE_NAME) || !PlainNameHolds(model.GUID))
        return false;
    for (const char *group : {"ABUTMENT::", "SECONDARY_ABUTMENT::", "SECONDARY_SCAN_ABUTMENT::", "MODELANALOG::",
                              "SCAN_ABUTMENT::"}) {
        TPartModelInfo part;
        implant_records::ReadPartFields(document, prefix + QLatin1String(group), part);
        if (!std::isfinite(part.ANGLE) || !std::isfinite(part.CONNECTION_HEIGHT) || !std::isfinite(part.ROTATION_Z) ||
            !PlainNameHolds(part.GUID))
            return false;
    }
    for (const char *key : {"ORIGIN", "NORMAL", "TANGENT", "VIEWUP"}) {
        double triple[3] = {0, 0, 0};
        implant_records::ReadTriple(document, prefix, key, triple);
        for (double v : triple)
            if (!std::isfinite(v))
                return false;
    }
    double matrix[16] = {};
    implant_records::ReadMatrix(document, prefix, "REGISTRATION_MATRIX", matrix);
    for (double v : matrix)
        if (!std::isfinite(v))
            return false;
    TSleeveInfo sleeve;
    if (implant_records::ReadSleeveRecord(document, prefix + QStringLiteral("SLEEVE_INFO::"), sleeve)) {
        for (float v : {sleeve.outerDiameter, sleeve.innerDiameter, sleeve.hexagonDiameter, sleeve.sleeveLength,
                        sleeve.lipHeight, sleeve.cutSize, sleeve.sleeveHeight, sleeve.previousSleeveHeight,
                        sleeve.reductionSystemSize, sleeve.rotationAll, sleeve.rotationCut})
            if (!std::isfinite(v))
                return false;
        CXml again;
        implant_records::WriteSleeveRecord(again, QStringLiteral("S::"), sleeve);
        TSleeveInfo back;
        // Texts holding a NUL end there when written: compare what a text can carry.
        auto text = [](const QByteArray &b) { return QByteArray(b.constData()); };
        if (!implant_records::ReadSleeveRecord(again, QStringLiteral("S::"), back) ||
            text(back.manufacturer) != text(sleeve.manufacturer) || text(back.drillSizes) != text(sleeve.drillSizes) ||
            back.cylinderShape != sleeve.cylinderShape)
            return false;
    }
    QStringList list;
    if (implant_records::ReadSameManufacturerList(document, prefix, list)) {
        int count = 0;
        document.GetInt("O::SAME_MANUFACTURER_IMPLANTS_COUNT", count);
        if (list.size() > count)
            return false;
        for (int i = 10000; i < list.size(); ++i)
            if (list[i].isEmpty())
                return false;
    }
    return true;
}

} // namespace implant_record_check
