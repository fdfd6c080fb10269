#include "OrvanCAD/meshops/MeshSectionPrisms.h"

#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>

#include <memory>
#include <vector>

void AddSectionPrismsAtVolumeEnd(const xSectionPrismSettings &settings, vtkImageData *volume, vtkPolyData *mesh,
                                 vtkPolyData *target, float margin)
{
    if (!volume || !mesh || !target || !xPolyData::HasPolys(mesh))
        return;
    double bounds[6], centre[3], spacing[3];
    volume->GetBounds(bounds);
    volume->GetCenter(centre);
    volume->GetSpacing(spacing);
    const float normal[3] = {-1.0f, 0.0f, 0.0f};
    const float origin[3] = {static_cast<float>(bounds[1] - 3.0 * spacing[0] - margin), static_cast<float>(centre[1]),
                             static_cast<float>(centre[2])};
    const float shift[3] = {settings.height, 0.0f, 0.0f};

    vtkNew<xPolyData> section;
    xPolyData::CutWithPlane(mesh, section, origin, normal);
    std::vector<std::unique_ptr<xPolyData, vtkDeleter<xPolyData>>> contours;
    xPolyData::SplitLines(section, contours);
    if (contours.empty())
        return;
    // The section plane's frame: its normal along +z.
    vtkNew<vtkTransform> frame;
    frame->PostMultiply();
    frame->Translate(-origin[0], -origin[1], -origin[2]);
    const float up[3] = {0.0f, 0.0f, 1.0f};
    RotateTransformFromToF(normal, up, frame);
    frame->Update();

    for (const auto &contour : contours) {
        if (!contour || !contour->GetPoints() || contour->GetNumberOfPoints() < 3)
            continue;
        vtkNew<vtkPoints> c;
        c->SetDataTypeToFloat();
        xPolyData::CopyPoints(contour->GetPoints(), c);
        xPolyData::OffsetPolylineInPlane(c, normal, settings.offset, 10000.0f, 0.001f);
        xPolyData::OpenPolyline(c);
        if (c->GetNumberOfPoints() < 3)
            continue;
        xPolyData::OrientPolylines({c.Get()}, nullptr, normal, nullptr, false, false, false);
        vtkNew<vtkPoints> c2;
        c2->SetDataTypeToFloat();
        xPolyData::CopyPoints(c, c2);
        float *moved = static_cast<float *>(c2->GetVoidPointer(0));
        vtkSMPTools::For(0, c2->GetNumberOfPoints(), [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType i = b; i < e; ++i)
                for (int k = 0; k < 3; ++k)
                    moved[3 * i + k] += shift[k];
        });
        c2->Modified();
        vtkNew<xPolyData> wall, cap1, cap2;
        LoftPolylines(c, c2, wall, true, 20);
        xPolyData::TransformPoints(c, frame, false);
        xPolyData::TransformPoints(c2, frame, false);
        FillPolygonXY(c, cap1);
        FillPolygonXY(c2, cap2);
        xPolyData::FlipPolys(cap2);
        xPolyData::TransformPoints(c, frame, true);
        xPolyData::TransformPoints(c2, frame, true);
        // The caps wind against the wall as the contour's orientation leaves them: one
        // outward winding for the closed prism before it joins the target.
        vtkNew<xPolyData> prism;
        AppendMeshes(std::vector<vtkPolyData *>{wall, cap1, cap2}, prism, false, false, false, true);
        OrientMeshTriangles(prism, prism, true);
        AppendMeshes(std::vector<vtkPolyData *>{target, prism}, target, false, false, false, true);
    }
}
