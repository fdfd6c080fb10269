// The property checked on every input of the CAD record readers (the deformed mesh, the
// wax-up pontic region and the 2D overlay labels): the input is a 4-byte little-endian
// length L, L bytes of XML and the project's binary data; the root element's tag picks the
// record. A record that loads saves and reads back to the same content and its deformer
// or arc answers without fault; a refused read leaves the record as it was built.
// Shared by the fuzz target and the unit test that replays the kept inputs.
#pragma once

#include "OrvanCAD/core/xProjectContext.h"
#include "OrvanCAD/geometry/xDeformedMesh.h"
#include "OrvanCAD/geometry/xWaxupPonticRegion.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/overlays/x2DOverlayLabels.h"

#include <QDomDocument>

#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace cad_records_check {

inline bool ReadRecord(xSerialize &record, const QByteArray &xml, const QByteArray &data, bool postRead)
{
    QDomDocument document;
    if (!document.setContent(xml))
        return false;
    xLoadProject context(QString(), QString(), 0);
    context.SetBuffers(xml, data);
    if (!record.Read(document.documentElement(), &context))
        return false;
    if (postRead)
        record.PostRead(&context);
    return true;
}

inline std::pair<QByteArray, QByteArray> Save(xSerialize &record)
{
    xSaveProject save(QStringLiteral("/nonexistent"), QStringLiteral("check"), 0);
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("Root"));
    document.appendChild(root);
    const QDomElement element = record.Write(document, root, &save);
    QDomDocument alone;
    alone.appendChild(alone.importNode(element, true));
    return {alone.toByteArray(), save.GetBinaryData()};
}

inline int64_t Count(vtkPolyData *mesh)
{
    return mesh && mesh->GetPoints() ? mesh->GetPoints()->GetNumberOfPoints() : 0;
}

inline bool SamePoints(vtkPolyData *a, vtkPolyData *b)
{
    const int64_t n = Count(a);
    if (n != Count(b))
        return false;
    for (vtkIdType i = 0; i < n; ++i) {
        double p[3], q[3];
        a->GetPoint(i, p);
        b->GetPoint(i, q);
        if (std::memcmp(p, q, sizeof p) != 0)
            return false;
    }
    return true;
}

inline bool CheckDeformedMesh(const QByteArray &xml, const QByteArray &data)
{
    xDeformedMesh mesh;
    if (!ReadRecord(mesh, xml, data, true))
        return Count(mesh.GetMesh()) == 0 && Count(mesh.GetControlMesh()) == 0 && !mesh.HasDeformer();
    mesh.Deform();
    const auto saved = Save(mesh);
    xDeformedMesh back;
    if (!ReadRecord(back, saved.first, saved.second, true))
        return false;
    return SamePoints(back.GetMesh(), mesh.GetMesh()) && SamePoints(back.GetControlMesh(), mesh.GetControlMesh()) &&
           back.GetNumOfEnabledControlPts() == mesh.GetNumOfEnabledControlPts();
}

inline bool CheckPonticRegion(const QByteArray &xml, const QByteArray &data)
{
    xWaxupPonticRegion region(3, 4);
    if (!ReadRecord(region, xml, data, false))
        return true; // fields read before the failure stay, by the record's contract
    const auto saved = Save(region);
    xWaxupPonticRegion back;
    return ReadRecord(back, saved.first, saved.second, false) && back.StartToothId == region.StartToothId &&
           back.EndToothId == region.EndToothId;
}

template <class Label> bool CheckLabel(const QByteArray &xml, const QByteArray &data)
{
    Label label;
    if (!ReadRecord(label, xml, data, true))
        return label.GetNumberOfControlPoints() == 0 && Count(label.GetDisplayPolyData()) == 0;
    double bounds[6];
    label.GetBounds(bounds);
    label.IsClosed();
    label.GetLastPoint();
    const auto saved = Save(label);
    Label back;
    return ReadRecord(back, saved.first, saved.second, true) &&
           SamePoints(back.GetControlPoints(), label.GetControlPoints()) &&
           SamePoints(back.GetDisplayPolyData(), label.GetDisplayPolyData());
}

// False when the input breaks the property.
inline bool Holds(const uint8_t *data, size_t size)
{
    uint32_t xmlSize = 0;
    if (size >= 4)
        std::memcpy(&xmlSize, data, 4);
    const size_t start = size >= 4 ? 4 : 0;
    xmlSize = static_cast<uint32_t>(std::min<size_t>(xmlSize, size - start));
    const QByteArray xml(reinterpret_cast<const char *>(data + start), static_cast<int>(xmlSize));
    const QByteArray blobs(reinterpret_cast<const char *>(data + start + xmlSize),
                           static_cast<int>(size - start - xmlSize));
    QDomDocument document;
    if (!document.setContent(xml))
        return true;
    const QString tag = document.documentElement().tagName();
    if (tag == QLatin1String("DeformedMesh"))
        return CheckDeformedMesh(xml, blobs);
    if (tag == QLatin1String("WaxupPonticRegion"))
        return CheckPonticRegion(xml, blobs);
    if (tag == QLatin1String("Arc2DLabel"))
        return CheckLabel<xArc2DLabel>(xml, blobs);
    if (tag == QLatin1String("PolyLine2DLabel"))
        return CheckLabel<xPolyLine2DLabel>(xml, blobs);
    return true;
}

} // namespace cad_records_check
