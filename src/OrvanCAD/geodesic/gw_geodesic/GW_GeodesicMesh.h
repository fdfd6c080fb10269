// Fast marching on the GW triangle mesh.
//
// Every vertex carries a distance (1e9: none yet), a state (far, open, dead) and the seed
// whose front gave its distance; where the fronts of different seeds meet, the second
// and third fronts to arrive are kept with their least arrival distances. Open vertices
// wait in a heap ordered by their distance rounded to float (equal keys leave in
// insertion order). A march step takes the first open vertex, makes it dead and updates
// its ring vertices (at most 102) from the faces around each of them (at most 102) with a
// first-order upwind update that only uses dead vertices of the same front; obtuse
// angles are unfolded across the neighbouring faces to find a vertex that sees the update
// direction. Callbacks give the per-vertex weight, end the march, watch vertices die, and
// admit or refuse a vertex to the heap.
//
// Thread safety: single-threaded; one march at a time per mesh.
#pragma once

#include "OrvanCAD/geodesic/gw_core/GW_Core.h"

#include <map>

namespace GW {

class GW_GeodesicVertex : public GW_Vertex
{
public:
    enum State { Far = 0, Open = 1, Dead = 2 };
    std::multimap<float, GW_GeodesicVertex *>::iterator HeapPosition;
    bool InHeap = false;
    double Distance = 1e9;
    int32_t State = Far;
    GW_GeodesicVertex *Front = nullptr;
    GW_GeodesicVertex *Front2 = nullptr;
    double Distance2 = 1e9;
    GW_GeodesicVertex *Front3 = nullptr;
    double Distance3 = 1e9;
};

class GW_GeodesicFace : public GW_Face
{
};

class GW_GeodesicMesh : public GW_Mesh
{
public:
    using WeightCallback = double (*)(GW_GeodesicVertex &, void *);
    using StopCallback = bool (*)(GW_GeodesicVertex &, void *);
    using DeadCallback = void (*)(GW_GeodesicVertex &);
    using InsertionCallback = bool (*)(GW_GeodesicVertex &, double, void *);

    ~GW_GeodesicMesh() override;
    GW_Vertex *CreateVertex() override { return new GW_GeodesicVertex; }
    GW_Face *CreateFace() override { return new GW_GeodesicFace; }
    using GW_Mesh::PickRandomVertex;
    // As the plain pick; with farOnly, drawn vertices that are not far are passed over.
    virtual GW_GeodesicVertex *PickRandomVertex(bool farOnly);
    virtual void SetCallbackData(void *data) { CallbackData = data; }

    GW_GeodesicVertex *GetGeodesicVertex(uint32_t i) const { return static_cast<GW_GeodesicVertex *>(GetVertex(i)); }

    void SetWeightCallback(WeightCallback c) { Weight = c; }
    void SetStopCallback(StopCallback c) { Stop = c; }
    void SetDeadCallback(DeadCallback c) { Dead = c; }
    void SetInsertionCallback(InsertionCallback c) { Insertion = c; }
    // The weighted update consults the weight callback; the other one follows the height
    // differences (vertical distance).
    void SetWeighted(bool on) { Weighted = on; }
    bool IsMarchingBegun() const { return Begun; }
    bool IsMarchingFinished() const { return Finished; }

    // Every vertex back to far with no distance and no fronts; the heap emptied. The
    // marching flags stay as they are.
    void ResetMarching();
    // Seeds v (its own front, distance 0, open); null only marks the march begun.
    void AddSeedVertex(GW_GeodesicVertex *v);
    // One step; true (and the march finished) when the heap is empty or the stop callback
    // asks to stop.
    bool MarchStep();
    bool IsHeapEmpty() const { return Heap.empty(); }

    static double QuadraticUpdate(double dA, double dB, double a, double b, double c, double F);

private:
    void Insert(GW_GeodesicVertex *v, double key);
    void NoteArrival(GW_GeodesicVertex *v, GW_GeodesicVertex *front, double distance);
    double LocalUpdate(GW_Face *face, GW_GeodesicVertex *P, GW_GeodesicVertex *A, GW_GeodesicVertex *B,
                       GW_GeodesicVertex *front);
    double VerticalUpdate(GW_Face *face, GW_GeodesicVertex *P, GW_GeodesicVertex *A, GW_GeodesicVertex *B,
                          GW_GeodesicVertex *front);
    GW_GeodesicVertex *UnfoldAcross(GW_Face *face, GW_GeodesicVertex *P, GW_GeodesicVertex *A, GW_GeodesicVertex *B,
                                    double &L, double &c1, double &c2);

    std::multimap<float, GW_GeodesicVertex *> Heap;
    WeightCallback Weight = [](GW_GeodesicVertex &, void *) { return 1.0; };
    StopCallback Stop = nullptr;
    DeadCallback Dead = nullptr;
    InsertionCallback Insertion = nullptr;
    bool Begun = false, Finished = false;
    void *CallbackData = nullptr;
    bool Weighted = true;
};

} // namespace GW
