// Mesh: an indexed triangle mesh built once from a vtkPolyData of float points and
// triangles in its polygon array, with face centroids and normals, vertex normals, the
// faces around every vertex and the neighbours of every vertex. Translation and rotation
// keep positions, centroids and normals consistent; the topology never changes.
//
// Face normals are (p0 - p1) x (p2 - p1), normalised: the opposite of the right-handed
// normal of the corner order. Vertex normals are the normalised mean of their faces'.
//
// Thread safety: none; one thread at a time changes a mesh (the per-face and per-vertex
// loops run in parallel inside).
#pragma once

#include "OrvanView/ImageMesh/ImageMeshPoint.h"

#include <memory>
#include <vector>

class vtkPolyData;

struct Vertex3D {
    Point3f position;
    Point3f normal;
    Point3f extra; // never set or read here
};

struct Face {
    int corner0, corner1, corner2;
    Point3f centroid;
    Point3f normal;
};

class Mesh
{
public:
    // Throws std::invalid_argument unless every cell is a triangle of the polygon array
    // and the points are single precision.
    explicit Mesh(vtkPolyData *polyData);

    std::vector<std::vector<int>> GetVertexNeighbours();
    void ComputeCentroid();
    void ComputeFaceCentroids();
    void ComputeFaceNormals();
    void ComputeVertexNormals();
    void Update();
    void UpdateFaceCentroids() { ComputeFaceCentroids(); }
    void UpdateNormals();
    void Translate(float dx, float dy, float dz);
    // Rotates about the centroid by RotationMatrix(a, b, c); the centroid stays.
    void Rotate(float a, float b, float c);

    std::vector<std::shared_ptr<Vertex3D>> vertices;
    std::vector<std::shared_ptr<Face>> faces;
    struct {
        unsigned char bytes[8] = {};
        Point3f first{0, 0, 0}, second{0, 0, 0};
    } reserved;
    std::vector<std::vector<int>> vertexFaces;
    std::vector<std::vector<int>> vertexNeighbours;
    Point3f centroid{0, 0, 0};

private:
    void Build(vtkPolyData *polyData);
    void BuildVertexFaces();
};
