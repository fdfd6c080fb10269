// Volume library: per-voxel operations on images and meshes.
//
// Thread safety: the functions take their inputs read-only (the mesh's cell arrays may
// be switched to 64-bit storage) and write only the caller's buffers; separate calls
// may run at once on separate buffers.
#pragma once

class vtkImageData;
class vtkPolyData;

class xVolumeLibrary
{
public:
    // Writes, for every voxel in image order (x fastest), 1 where the number of mesh
    // crossings along the voxel's x row, up to and including the voxel's centre, is odd,
    // else 0. inside holds one byte per voxel. Nothing is written for a mesh without
    // points or polygons. Crossings are counted with a tie rule on shared edges, so a
    // row through an edge or a vertex of a closed mesh is counted once.
    static void MarkInsideVoxels(vtkImageData *image, vtkPolyData *mesh, unsigned char *inside);
};
