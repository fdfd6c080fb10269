// Fast marching on the GW triangle mesh.
//
// A front of vertices ordered by tentative distance (a multimap keyed by the distance
// rounded to float; equal keys leave in insertion order) is advanced one vertex at a
// time: the first vertex is frozen and each of its neighbours gets the smallest value of
// a first-order upwind update over the faces around it, using only frozen vertices of
// the same seed front; obtuse angles are unfolded across the neighbouring faces to find
// a vertex that sees the update direction. Callbacks give the per-vertex weight, stop the
// march, and admit or refuse a vertex. Single-threaded.
#pragma once

#include "OrvanCAD/geodesic/gw_core/GW_Core.h"

#include <map>

namespace GW {

class GW_GeodesicVertex : public GW_Vertex
{
public:
    enum State { Far = 0, InFront = 1, Frozen = 2 };
    std::multimap<float, GW_GeodesicVertex *>::iterator FrontEntry;
    bool InFrontMap = false;
    double Distance = 1e9;
    int32_t State = Far;
    GW_GeodesicVertex *Front = nullptr;
};

class GW_GeodesicFace : public GW_Face
{
public:
    ~GW_GeodesicFace() override { delete Auxiliary; }
    GW_SmartCounter *Auxiliary = nullptr; // owned
};

class GW_GeodesicMesh : public GW_Mesh
{
public:
    using WeightCallback = double (*)(GW_GeodesicVertex &, void *);
    using StopCallback = bool (*)(GW_GeodesicVertex &, void *);
    using AdmitCallback = bool (*)(GW_GeodesicVertex &, double, void *);

    ~GW_GeodesicMesh() override;
    GW_Vertex *NewVertex() override { return new GW_GeodesicVertex; }
    GW_Face *NewFace() override { return new GW_GeodesicFace; }
    GW_GeodesicVertex *GetGeodesicVertex(uint32_t i) const { return static_cast<GW_GeodesicVertex *>(GetVertex(i)); }

    void SetCallbackData(void *data) { CallbackData = data; }
    void SetWeightCallback(WeightCallback c) { Weight = c; }
    void SetStopCallback(StopCallback c) { Stop = c; }
    void SetAdmitCallback(AdmitCallback c) { Admit = c; }
    void SetVerticalMode(bool on) { VerticalMode = on; }

    // Every vertex back to distance 1e9, Far, no front; the front emptied.
    void ResetMarching();
    // Makes v its own front at distance 0 (when given); marks the march started.
    void StartMarching(GW_GeodesicVertex *v = nullptr);
    void AddSeed(GW_GeodesicVertex *v);
    // One step; true when the march has ended.
    bool AdvanceFront();
    bool IsFrontEmpty() const { return FrontMap.empty(); }

    static double QuadraticUpdate(double dA, double dB, double a, double b, double c, double F);

private:
    void Insert(GW_GeodesicVertex *v, double key);
    double LocalUpdate(GW_Face *face, GW_GeodesicVertex *P, GW_GeodesicVertex *A, GW_GeodesicVertex *B,
                       GW_GeodesicVertex *front);
    double VerticalUpdate(GW_Face *face, GW_GeodesicVertex *P, GW_GeodesicVertex *A, GW_GeodesicVertex *B,
                          GW_GeodesicVertex *front);
    GW_GeodesicVertex *UnfoldAcross(GW_Face *face, GW_GeodesicVertex *P, GW_GeodesicVertex *A, GW_GeodesicVertex *B,
                                    double &L, double &c1, double &c2);

    std::multimap<float, GW_GeodesicVertex *> FrontMap;
    WeightCallback Weight = [](GW_GeodesicVertex &, void *) { return 1.0; };
    StopCallback Stop = nullptr;
    AdmitCallback Admit = nullptr;
    bool Started = false, Finished = false;
    void *CallbackData = nullptr;
    bool VerticalMode = false;
};

} // namespace GW
