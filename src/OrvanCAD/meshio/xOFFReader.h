// OFF meshes, as text ("OFF", a line of vertex, face and edge counts, one vertex per line,
// then one face per line: corner count and 0-based indices) or in the binary form headed
// by "OFF BINARY" (little-endian 32-bit counts at offset 11, 12-byte vertices, faces as a
// 16-bit corner count and 32-bit indices).
//
// A file whose counts, lines or records do not hold what they announce (short vertex or
// face lines, counts beyond the data, indices outside the vertices) is refused whole: the
// result then has no mesh. Counts are checked against the data before allocating.
//
// Thread safety: stateless; any thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

struct OFFReadResult {
    QByteArray Data;
    vtkSmartPointer<vtkPolyData> Mesh; // null when the data are not a whole OFF mesh
    vtkSmartPointer<vtkPoints> Points;
    vtkSmartPointer<vtkCellArray> Polys;
};

OFFReadResult ReadOFFFile(const QString &path);
OFFReadResult ParseOFFData(const QByteArray &data);
