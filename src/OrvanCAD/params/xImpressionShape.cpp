#include "OrvanCAD/params/xImpressionShape.h"

#include <QDomElement>

#include <vtkCellArray.h>
#include <vtkMatrix4x4.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <cmath>
#include <cstring>

namespace {

constexpr int kSides = 100;

// Unit cylinder around z: ring points 0..n-1 at z = -0.5, n..2n-1 at z = +0.5, then the two
// cap centres. Side quads split into two triangles, caps fanned, all facing outward.
void BuildUnitCylinder(vtkPoints *points, vtkCellArray *polys)
{
    const double step = 2.0 * M_PI / kSides;
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < kSides; ++i)
            points->InsertNextPoint(std::cos(i * step), std::sin(i * step), ring == 0 ? -0.5 : 0.5);
    const vtkIdType bottom = points->InsertNextPoint(0, 0, -0.5);
    const vtkIdType top = points->InsertNextPoint(0, 0, 0.5);
    for (vtkIdType i = 0; i < kSides; ++i) {
        const vtkIdType j = (i + 1) % kSides;
        const vtkIdType side1[3] = {i, j, j + kSides};
        const vtkIdType side2[3] = {i, j + kSides, i + kSides};
        const vtkIdType low[3] = {bottom, j, i};
        const vtkIdType high[3] = {top, i + kSides, j + kSides};
        polys->InsertNextCell(3, side1);
        polys->InsertNextCell(3, side2);
        polys->InsertNextCell(3, low);
        polys->InsertNextCell(3, high);
    }
}

} // namespace

xImpressionShape::xImpressionShape()
    : m_transform(vtkSmartPointer<vtkTransform>::New()), m_mesh(vtkSmartPointer<vtkPolyData>::New())
{
    RebuildMesh();
}

xImpressionShape::~xImpressionShape() = default;

bool xImpressionShape::Read(const QDomElement &element, xLoadProject *)
{
    ReadTransforms(element, 0);
    return true;
}

void xImpressionShape::ReadTransforms(const QDomElement &element, int depth)
{
    // Deeper nesting than any saved file has is not followed (bounded recursion).
    if (depth > kMaximumNesting)
        return;
    if (element.tagName() == QLatin1String("Transform")) {
        ForEachChildElement(element, [this](const QDomElement &child) {
            if (child.tagName() != QLatin1String("Data"))
                return true;
            // Only a whole matrix is taken; anything shorter or longer keeps the transform.
            const QByteArray bytes = DecodeRaw(child);
            if (bytes.size() != int(16 * sizeof(double)))
                return true;
            double values[16];
            std::memcpy(values, bytes.constData(), sizeof(values));
            m_transform->SetMatrix(values);
            return true;
        });
    }
    // A transform at any depth below the element is applied (the last one read wins).
    ForEachChildElement(element, [this, depth](const QDomElement &child) {
        ReadTransforms(child, depth + 1);
        return true;
    });
}

QDomElement xImpressionShape::Write(QDomDocument &document, QDomElement &parent, xSaveProject *)
{
    QDomElement element = document.createElement(QStringLiteral("ImpressionShape"));
    parent.appendChild(element);
    WriteTransformElement(document, element, QStringLiteral("Transform"), m_transform);
    return element;
}

void xImpressionShape::PostRead(xLoadProject *)
{
    RebuildMesh();
}

void xImpressionShape::GetMatrixElements(double elements[16]) const
{
    m_transform->Update();
    const vtkMatrix4x4 *matrix = m_transform->GetMatrix();
    for (int i = 0; i < 16; ++i)
        elements[i] = matrix->GetElement(i / 4, i % 4);
}

void xImpressionShape::SetMatrixElements(const double elements[16])
{
    m_transform->SetMatrix(elements);
    m_transform->Update();
}

void xImpressionShape::RebuildMesh()
{
    auto unit = vtkSmartPointer<vtkPoints>::New();
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    BuildUnitCylinder(unit, polys);
    auto moved = vtkSmartPointer<vtkPoints>::New();
    moved->SetDataTypeToFloat();
    m_transform->Update();
    m_transform->TransformPoints(unit, moved);
    m_mesh->Initialize();
    m_mesh->SetPoints(moved);
    m_mesh->SetPolys(polys);
}
