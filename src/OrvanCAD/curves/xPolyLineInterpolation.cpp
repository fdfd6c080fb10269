#include "OrvanCAD/curves/xPolyLineInterpolation.h"

#include "OrvanCAD/core/xProjectContext.h"

#include <vtkPoints.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
namespace polyline_detail {

void Normalise(float v[3])
{
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l != 0.0f)
        for (int k = 0; k < 3; ++k)
            v[k] /= l;
}

float UnsignedAngle(const float a[3], const float b[3])
{
    const float c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    return std::atan2(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]), a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
}

const QString Tag = QStringLiteral("PolyLineInterpolation");

} // namespace polyline_detail
} // namespace

using namespace polyline_detail;

xPolyLineInterpolation::xPolyLineInterpolation() = default;

xPolyLineInterpolation::xPolyLineInterpolation(vtkPoints *points, bool byAngle, const float axis[3],
                                               const float *centre, int render)
    : Render(render != 0)
{
    const long long n = points ? points->GetNumberOfPoints() : 0;
    NumOfPoints = n;
    Coordinates.resize(static_cast<size_t>(3 * n));
    for (long long i = 0; i < n; ++i) {
        double p[3];
        points->GetPoint(i, p);
        for (int k = 0; k < 3; ++k)
            Coordinates[static_cast<size_t>(3 * i + k)] = static_cast<float>(p[k]);
    }
    if (n == 0)
        return;
    Table.resize(static_cast<size_t>(n - 1));
    float total = 0.0f;
    if (byAngle && axis) {
        float c[3] = {0, 0, 0};
        if (centre) {
            std::copy(centre, centre + 3, c);
        } else {
            double sum[3] = {0, 0, 0};
            for (long long i = 0; i < n; ++i)
                for (int k = 0; k < 3; ++k)
                    sum[k] += Coordinates[static_cast<size_t>(3 * i + k)];
            for (int k = 0; k < 3; ++k)
                c[k] = static_cast<float>(sum[k] / static_cast<double>(n));
        }
        auto radial = [&](long long i, float r[3]) {
            const float *p = GetVertex(i);
            const float d = (p[0] - c[0]) * axis[0] + (p[1] - c[1]) * axis[1] + (p[2] - c[2]) * axis[2];
            for (int k = 0; k < 3; ++k)
                r[k] = (p[k] - d * axis[k]) - c[k];
            Normalise(r);
        };
        float previous[3], current[3];
        radial(0, previous);
        for (long long i = 1; i < n; ++i) {
            radial(i, current);
            total += UnsignedAngle(previous, current);
            Table[static_cast<size_t>(i - 1)] = total;
            std::copy(current, current + 3, previous);
        }
    } else {
        for (long long i = 1; i < n; ++i) {
            const float *a = GetVertex(i - 1), *b = GetVertex(i);
            total += std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                               (a[2] - b[2]) * (a[2] - b[2]));
            Table[static_cast<size_t>(i - 1)] = total;
        }
    }
    if (n > 1)
        for (float &entry : Table)
            entry /= total; // not a number when the total is 0
    Length = total;
    if (Render)
        CreateRenderPipeline();
}

bool xPolyLineInterpolation::FindSegment(float t, long long &segment, float &u) const
{
    if (Table.empty() || !(t <= Table.back()))
        return false; // above 1, not a number, or no segment table
    // first entry with t <= entry (the table does not decrease)
    segment = std::lower_bound(Table.begin(), Table.end(), t, [](float entry, float value) { return entry < value; }) -
              Table.begin();
    const size_t i = static_cast<size_t>(segment);
    u = i == 0 ? t / Table[0] : (t - Table[i - 1]) / (Table[i] - Table[i - 1]);
    return segment + 1 < GetNumberOfPoints();
}

float xPolyLineInterpolation::GetPoint(float t, float point[3], float *dir) const
{
    const long long n = GetNumberOfPoints();
    if (n == 0)
        return 0.0f;
    const float *a = nullptr, *b = nullptr;
    if (t == 0.0f || t == 1.0f) {
        const float *end = GetVertex(t == 0.0f ? 0 : n - 1);
        std::copy(end, end + 3, point);
        if (n < 2)
            return 0.0f;
        a = GetVertex(t == 0.0f ? 0 : n - 2);
        b = GetVertex(t == 0.0f ? 1 : n - 1);
    } else {
        long long i = 0;
        float u = 0.0f;
        if (!FindSegment(t, i, u))
            return 0.0f;
        a = GetVertex(i);
        b = GetVertex(i + 1);
        for (int k = 0; k < 3; ++k)
            point[k] = u * (b[k] - a[k]) + a[k];
    }
    if (!dir)
        return 0.0f;
    for (int k = 0; k < 3; ++k)
        dir[k] = b[k] - a[k];
    const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    Normalise(dir);
    return length;
}

const float *xPolyLineInterpolation::GetNearestVertex(float t, long long &index) const
{
    const long long n = GetNumberOfPoints();
    if (n == 0) {
        index = -1;
        return nullptr;
    }
    long long i = 0;
    float u = 0.0f;
    if (t == 0.0f)
        index = 0;
    else if (t == 1.0f)
        index = n - 1;
    else if (FindSegment(t, i, u))
        index = u < 0.5f ? i : i + 1;
    else
        index = 0;
    return GetVertex(index);
}

QDomElement xPolyLineInterpolation::Write(QDomDocument &document, QDomElement &parent, xSaveProject *context)
{
    QDomElement element = document.createElement(Tag);
    parent.appendChild(element);
    const long long n = GetNumberOfPoints();
    // the table blob precedes the points block
    const QByteArray table(reinterpret_cast<const char *>(Table.data()), static_cast<int>(Table.size() * sizeof(float)));
    const qint64 tableOffset = context ? context->AddBlob(table) : -1;
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(n);
    if (n > 0)
        std::memcpy(points->GetVoidPointer(0), Coordinates.data(), Coordinates.size() * sizeof(float));
    const qint64 pointsOffset = context ? context->WritePoints(points) : -1;
    const char render = Render ? 1 : 0;
    WriteInt64(document, element, QStringLiteral("Lenghts"), tableOffset);
    WriteRawValue(document, element, QStringLiteral("Length"), &Length, 4);
    WriteRawValue(document, element, QStringLiteral("Render"), &render, 1);
    WriteInt64(document, element, QStringLiteral("NumOfPoints"), n);
    WriteInt64(document, element, QStringLiteral("Points"), pointsOffset);
    return element;
}

bool xPolyLineInterpolation::Read(const QDomElement &element, xLoadProject *context)
{
    const QString tag = element.tagName();
    if (tag == QLatin1String("Lenghts")) {
        int64_t offset = 0;
        const char *bytes = nullptr;
        qint64 size = 0;
        Table.clear();
        if (context && ReadBlockOffset(element, context, offset) && context->LocateBlob(offset, &bytes, &size)) {
            Table.resize(static_cast<size_t>(size / 4));
            if (!Table.empty())
                std::memcpy(Table.data(), bytes, Table.size() * sizeof(float));
        }
        return true;
    }
    if (tag == QLatin1String("Length")) {
        ReadRawBase64(element, &Length, 4);
        return true;
    }
    if (tag == QLatin1String("Render")) {
        char render = 0;
        ReadRawBase64(element, &render, 1);
        Render = render != 0;
        return true;
    }
    if (tag == QLatin1String("NumOfPoints")) {
        ReadRawBase64Value(element, NumOfPoints);
        return true;
    }
    if (tag == QLatin1String("Points")) {
        int64_t offset = 0;
        vtkNew<vtkPoints> points;
        if (!context || !ReadBlockOffset(element, context, offset) || !context->ReadPoints(offset, points))
            return false; // the points are part of the curve: no curve without them
        Coordinates.assign(static_cast<size_t>(3 * points->GetNumberOfPoints()), 0.0f);
        if (!Coordinates.empty())
            std::memcpy(Coordinates.data(), points->GetVoidPointer(0), Coordinates.size() * sizeof(float));
        return true;
    }
    return ReadParts(element, context);
}

// A container element: reads every child, then checks that the parts fit together;
// on any failure the object returns to its state before the element.
bool xPolyLineInterpolation::ReadParts(const QDomElement &element, xLoadProject *context)
{
    const std::vector<float> coordinates = Coordinates, table = Table;
    const float length = Length;
    const long long count = NumOfPoints;
    const bool render = Render;
    NumOfPoints = -1; // not given
    bool ok = ForEachChildElement(element, [&](const QDomElement &child) { return Read(child, context); });
    const long long n = GetNumberOfPoints();
    if (ok && NumOfPoints >= 0 && NumOfPoints != n)
        ok = false;
    if (ok && static_cast<long long>(Table.size()) != std::max(n - 1, 0LL))
        ok = false;
    if (!ok) {
        Coordinates = coordinates;
        Table = table;
        Length = length;
        NumOfPoints = count;
        Render = render;
        return false;
    }
    NumOfPoints = n;
    return true;
}

void xPolyLineInterpolation::PostRead(xLoadProject *)
{
    if (Render && !GetActor())
        CreateRenderPipeline();
}
