// Booleans of triangle meshes through the boolean job (xCarveProgress): one operation,
// or the union of a list.
//
// Operation codes: 0 union, 1 intersection, 2 first minus second, 3 second minus first,
// 4 symmetric difference, 5 all pieces. An operand without triangles gives the result
// that follows from it (A ∪ ∅ = A − ∅ = A, A ∩ ∅ = ∅ − B = ∅); a null mesh is a failure.
//
// Thread safety: GUI thread (with progress) or any thread (without); one target at a time.
#pragma once

#include <QString>

#include <vector>

class vtkPolyData;

struct MeshBooleanResult {
    bool Success = true;
    QString Message;
};

MeshBooleanResult MeshBoolean(vtkPolyData *first, vtkPolyData *second, vtkPolyData *target, vtkPolyData *curves,
                              int operation, bool showProgress, const QString &text, bool hookOption = false,
                              bool prePassOption = true, vtkPolyData *secondOutput = nullptr, bool keepOption = true);

// The union of the meshes, one after another, into target; true when every step
// succeeded (a failed step keeps the union so far).
bool UnionMeshes(const std::vector<vtkPolyData *> &meshes, vtkPolyData *target, bool showProgress, const QString &text);
template <class T>
bool UnionMeshes(const std::vector<T *> &meshes, vtkPolyData *target, bool showProgress, const QString &text)
{
    return UnionMeshes(std::vector<vtkPolyData *>(meshes.begin(), meshes.end()), target, showProgress, text);
}
