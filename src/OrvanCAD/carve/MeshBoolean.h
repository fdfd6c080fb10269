// Booleans of triangle meshes through the boolean job (xCarveProgress): one operation,
// or the union of a list.
//
// Operation codes: 0 union, 1 intersection, 2 first minus second, 3 second minus first,
// 4 symmetric difference, 5 all pieces. An operand without triangles gets the
// operation's keep rules on whole meshes (SeparatedBoolean: A ∪ ∅ = A − ∅ = A,
// A ∩ ∅ = ∅ − B = ∅); a null mesh or an unknown code is a failure. separateResults
// sends the faces kept from B to secondOutput; keepOuterA appends the part of A far
// from B back to the result; separateTouching is accepted for callers and not applied
// yet (the point separation of the planar triangulation work will do it).
//
// On failure Success is false, Message says why and target holds a copy of first.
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
                              int operation, bool showProgress, const QString &text, bool separateResults = false,
                              bool separateTouching = true, vtkPolyData *secondOutput = nullptr, bool keepOuterA = true);

// The union of the meshes, one after another, into target; true when every step
// succeeded (a failed step keeps the union so far).
bool UnionMeshes(const std::vector<vtkPolyData *> &meshes, vtkPolyData *target, bool showProgress, const QString &text);
template <class T>
bool UnionMeshes(const std::vector<T *> &meshes, vtkPolyData *target, bool showProgress, const QString &text)
{
    return UnionMeshes(std::vector<vtkPolyData *>(meshes.begin(), meshes.end()), target, showProgress, text);
}
