#include "OrvanCAD/mesh/xOrientedBox.h"

#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"

#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkOBBTree.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>

void OrientedBoxTransform(const BoxSource &source, vtkTransform *transform, double bounds[6], double margin,
                          bool useTriangles)
{
    if (!transform)
        return;
    double corner[3], axes[3][3], size[3]; // axes: longest, middle, shortest
    vtkNew<vtkOBBTree> tree;
    if (source.index() == 0) {
        vtkPolyData *mesh = std::get<0>(source);
        if (!mesh || mesh->GetNumberOfPoints() < 1)
            return;
        if (useTriangles) {
            if (mesh->GetNumberOfPolys() < 1)
                return;
            tree->ComputeOBB(mesh, corner, axes[0], axes[1], axes[2], size);
        } else {
            tree->ComputeOBB(mesh->GetPoints(), corner, axes[0], axes[1], axes[2], size);
        }
    } else {
        vtkPoints *points = std::get<1>(source);
        if (!points || points->GetNumberOfPoints() < 1)
            return;
        tree->ComputeOBB(points, corner, axes[0], axes[1], axes[2], size);
    }
    double *longest = axes[0], *middle = axes[1], *shortest = axes[2];
    transform->PostMultiply();
    // Right-handed (shortest, middle, longest): swap the two short axes when their cross
    // product points away from the longest one.
    double c[3];
    vtkMath::Cross(shortest, middle, c);
    const double angle = AngleBetween(c, longest);
    if (std::round(angle) > vtkMath::Pi() / 2)
        std::swap(shortest, middle);
    double unit[3][3], length[3];
    for (int a = 0; a < 3; ++a) {
        const double *v = a == 0 ? shortest : a == 1 ? middle : longest;
        length[a] = vtkMath::Norm(v);
        std::copy(v, v + 3, unit[a]);
        if (length[a] > 0.0)
            vtkMath::MultiplyScalar(unit[a], 1.0 / length[a]);
    }
    // A flat or straight point set has zero-length short axes, which would make the
    // rotation below undefined: complete the frame with unit axes at right angles (a
    // right-handed triple), keeping the zero extents in the bounds.
    if (length[2] > 0.0 && length[0] == 0.0) {
        if (length[1] == 0.0)
            vtkMath::Perpendiculars(unit[2], unit[0], unit[1], 0.0);
        else
            vtkMath::Cross(unit[1], unit[2], unit[0]);
        vtkMath::Normalize(unit[0]);
    }
    if (bounds)
        for (int a = 0; a < 3; ++a) {
            bounds[2 * a] = -margin;
            bounds[2 * a + 1] = length[a] + margin;
        }
    const double z[3] = {0, 0, 1}, x[3] = {1, 0, 0};
    RotateTransformFromTo(z, unit[2], transform);
    transform->Update();
    double turnedX[3];
    transform->TransformNormal(x, turnedX);
    RotateFromToFallbackAxis(turnedX, unit[0], unit[2], transform);
    transform->Translate(corner);
    transform->Inverse();
    transform->Update();
}

void RotateFrameToAxes(vtkTransform *transform, const double zTarget[3], const double xTarget[3])
{
    if (!transform)
        return;
    transform->PostMultiply();
    const double z[3] = {0, 0, 1}, x[3] = {1, 0, 0};
    RotateTransformFromTo(z, zTarget, transform);
    transform->Update();
    double turnedX[3];
    transform->TransformNormal(x, turnedX);
    RotateFromToFallbackAxis(turnedX, xTarget, zTarget, transform);
    transform->Update();
}

void RebaseMeshOnTransform(vtkPolyData *mesh, double centre[3], vtkTransform *transform)
{
    if (!mesh || !transform || mesh->GetNumberOfPoints() < 1)
        return;
    vtkNew<vtkTransform> placed;
    placed->SetMatrix(transform->GetMatrix());
    xPolyData::TransformPolyData(mesh, placed, false);
    mesh->Modified();
    double placedCentre[3];
    mesh->GetCenter(placedCentre);
    // The frame: the transform's rotation about the placed centre.
    placed->Identity();
    placed->PostMultiply();
    CopyRotation(transform, placed);
    placed->Translate(placedCentre);
    placed->Inverse();
    placed->Update();
    xPolyData::TransformPolyData(mesh, placed, false);
    mesh->Modified();
    mesh->GetCenter(centre);
    placed->Inverse();
    placed->Update();
    transform->Identity();
    transform->Concatenate(placed->GetMatrix());
    transform->Update();
}

void MeanFrameOfMeshes(std::vector<vtkPolyData *> &meshes, std::vector<vtkTransform *> &transforms,
                       vtkTransform *output)
{
    const auto release = [&] {
        for (vtkPolyData *m : meshes)
            if (m)
                m->Delete();
        for (vtkTransform *t : transforms)
            if (t)
                t->Delete();
        meshes.clear();
        transforms.clear();
    };
    if (!output || meshes.empty() || meshes.size() != transforms.size()) {
        release();
        return;
    }
    output->PostMultiply();
    float zSum[3] = {0, 0, 0}, xSum[3] = {0, 0, 0}, centreSum[3] = {0, 0, 0};
    const float z[3] = {0, 0, 1}, x[3] = {1, 0, 0};
    for (size_t i = 0; i < meshes.size(); ++i) {
        vtkTransform *t = transforms[i];
        if (!t || !meshes[i])
            continue;
        float tz[3], tx[3], c[3];
        t->TransformNormal(z, tz);
        t->TransformNormal(x, tx);
        double centre[3];
        meshes[i]->GetCenter(centre);
        const float fc[3] = {float(centre[0]), float(centre[1]), float(centre[2])};
        t->TransformPoint(fc, c);
        for (int k = 0; k < 3; ++k) {
            zSum[k] += tz[k];
            xSum[k] += tx[k];
            centreSum[k] += c[k];
        }
    }
    if (vtkMath::Norm(zSum) != 0.0f)
        vtkMath::Normalize(zSum);
    if (vtkMath::Norm(xSum) != 0.0f)
        vtkMath::Normalize(xSum);
    const float count = static_cast<float>(meshes.size());
    for (float &c : centreSum)
        c /= count;
    AlignDirectionsF(x, z, xSum, zSum, output);
    output->Translate(centreSum[0], centreSum[1], centreSum[2]);
    output->Update();
    release();
}

void IntersectSegmentWithMesh(vtkPolyData *mesh, const double start[3], const double end[3], vtkPoints *out)
{
    if (!mesh || !out || mesh->GetNumberOfCells() < 1)
        return;
    vtkNew<vtkOBBTree> tree;
    tree->SetDataSet(mesh);
    tree->BuildLocator();
    tree->IntersectWithLine(start, end, out, nullptr);
}
