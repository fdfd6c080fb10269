#include "OrvanCAD/geodesic/gw_geodesic/GW_GeodesicMesh.h"

#include <algorithm>
#include <cmath>

namespace GW {

namespace {
// Bounds of the ring walks of one step.
constexpr uint32_t kMaxRing = 102;
} // namespace

GW_GeodesicMesh::~GW_GeodesicMesh()
{
    Heap.clear();
}

GW_GeodesicVertex *GW_GeodesicMesh::PickRandomVertex(bool farOnly)
{
    return static_cast<GW_GeodesicVertex *>(DrawVertex([farOnly](const GW_Vertex &v) {
        return !farOnly || static_cast<const GW_GeodesicVertex &>(v).State == GW_GeodesicVertex::Far;
    }));
}

void GW_GeodesicMesh::ResetMarching()
{
    for (GW_Vertex *v : Vertices) {
        if (!v)
            continue;
        auto *g = static_cast<GW_GeodesicVertex *>(v);
        g->Distance = 1e9;
        g->State = GW_GeodesicVertex::Far;
        g->InHeap = false;
        g->Front = nullptr;
        g->Front2 = g->Front3 = nullptr;
        g->Distance2 = g->Distance3 = 1e9;
    }
    Heap.clear();
}

void GW_GeodesicMesh::Insert(GW_GeodesicVertex *v, double key)
{
    // upper_bound on an equal key: after the entries already there.
    v->HeapPosition = Heap.emplace_hint(Heap.upper_bound(static_cast<float>(key)), static_cast<float>(key), v);
    v->InHeap = true;
}

void GW_GeodesicMesh::AddSeedVertex(GW_GeodesicVertex *v)
{
    if (!Weight)
        ReportError("src/OrvanCAD/geodesic/gw_geodesic/GW_GeodesicMesh.cpp", 72);
    if (v) {
        if (v->InHeap)
            Heap.erase(v->HeapPosition);
        v->Front = v;
        v->Distance = 0.0;
        v->State = GW_GeodesicVertex::Open;
        Insert(v, 0.0);
    }
    Begun = true;
    Finished = false;
}

void GW_GeodesicMesh::NoteArrival(GW_GeodesicVertex *v, GW_GeodesicVertex *front, double distance)
{
    if (!v->Front || !front || front == v->Front)
        return;
    if (!v->Front2 || v->Front2 == front) {
        v->Front2 = front;
        v->Distance2 = std::min(v->Distance2, distance);
    } else {
        v->Front3 = front;
        v->Distance3 = std::min(v->Distance3, distance);
    }
}

bool GW_GeodesicMesh::MarchStep()
{
    if (Heap.empty()) {
        Finished = true;
        return true;
    }
    GW_GeodesicVertex *g = Heap.begin()->second;
    Heap.erase(Heap.begin());
    g->InHeap = false;
    g->State = GW_GeodesicVertex::Dead;
    if (Dead)
        Dead(*g);
    uint32_t ringCount = 0;
    for (auto ring = g->VerticesBegin(); ring != g->VerticesEnd() && ringCount < kMaxRing; ++ring, ++ringCount) {
        auto *h = static_cast<GW_GeodesicVertex *>(*ring);
        if (!h)
            continue;
        double w = 1e9;
        uint32_t faceCount = 0;
        for (auto it = h->FacesBegin(); it != h->FacesEnd() && faceCount < kMaxRing; ++it, ++faceCount) {
            GW_Face *f = *it;
            const int k = f->SlotOf(h);
            auto *A = static_cast<GW_GeodesicVertex *>(f->Vertices[(k + 1) % 3]);
            auto *B = static_cast<GW_GeodesicVertex *>(f->Vertices[(k + 2) % 3]);
            if (B->Distance < A->Distance)
                std::swap(A, B);
            w = std::min(w, Weighted ? LocalUpdate(f, h, A, B, g->Front) : VerticalUpdate(f, h, A, B, g->Front));
        }
        if (h->State == GW_GeodesicVertex::Far) {
            if (Insertion && !Insertion(*h, w, CallbackData))
                continue;
            h->Distance = w;
            Insert(h, w);
            h->State = GW_GeodesicVertex::Open;
            h->Front = g->Front;
        } else {
            NoteArrival(h, g->Front, w);
            if (h->State == GW_GeodesicVertex::Open && w <= h->Distance) {
                const bool lower = w < h->Distance;
                h->Distance = w;
                h->Front = g->Front;
                if (lower) {
                    if (h->InHeap)
                        Heap.erase(h->HeapPosition);
                    Insert(h, w);
                }
            }
        }
    }
    Finished = Heap.empty() || (Stop && Stop(*g, CallbackData));
    return Finished;
}

double GW_GeodesicMesh::QuadraticUpdate(double dA, double dB, double a, double b, double c, double F)
{
    const double u = dB - dA;
    const double s = std::sqrt(std::max(0.0, 1.0 - c * c));
    const double Q2 = a * a + b * b - 2 * a * b * c;
    const double Q1 = b * u * (a * c - b);
    const double Q0 = b * b * (u * u - F * F * a * a * s * s);
    const double D = Q1 * Q1 - Q2 * Q0;
    double t;
    if (D < 0.0) {
        t = -1e9;
    } else if (std::fabs(Q2) > 1e-9) {
        t = (-Q1 - std::sqrt(D)) / Q2;
        const double r = b * (t - u) / t;
        if (u > t || a * c > r || r > a / c)
            t = (std::sqrt(D) - Q1) / Q2;
    } else {
        t = Q1 != 0.0 ? -Q0 / Q1 : -1e9;
    }
    if (t > u) {
        const double r = b * (t - u) / t;
        if (a * c < r && r < a / c)
            return dA + t;
    }
    return std::min(dA + b * F, dB + a * F);
}

double GW_GeodesicMesh::LocalUpdate(GW_Face *face, GW_GeodesicVertex *P, GW_GeodesicVertex *A, GW_GeodesicVertex *B,
                                    GW_GeodesicVertex *front)
{
    const double F = Weight ? Weight(*P, CallbackData) : 1.0;
    if (A->State == GW_GeodesicVertex::Far && B->State == GW_GeodesicVertex::Far)
        return 1e9;
    GW_Vector3D e1 = A->Position - P->Position, e2 = B->Position - P->Position;
    const double b = e1.Normalize(), a = e2.Normalize();
    const double dA = A->Distance, dB = B->Distance;
    const bool useA = A->State == GW_GeodesicVertex::Dead && A->Front == front;
    const bool useB = B->State == GW_GeodesicVertex::Dead && B->Front == front;
    if (useA && !useB)
        return dA + b * F;
    if (useB && !useA)
        return dB + a * F;
    if (!useA && !useB)
        return 1e9;
    const double c = e1.Dot(e2);
    if (c < 0.0) {
        double L, c1, c2;
        GW_GeodesicVertex *W = UnfoldAcross(face, P, A, B, L, c1, c2);
        if (W && W->State != GW_GeodesicVertex::Far) {
            const double dW = W->Distance;
            return std::min(QuadraticUpdate(dA, dW, L, b, c1, F), QuadraticUpdate(dW, dB, a, L, c2, F));
        }
    }
    return QuadraticUpdate(dA, dB, a, b, c, F);
}

double GW_GeodesicMesh::VerticalUpdate(GW_Face *face, GW_GeodesicVertex *P, GW_GeodesicVertex *A, GW_GeodesicVertex *B,
                                       GW_GeodesicVertex *front)
{
    if (Weight)
        Weight(*P, CallbackData);
    if (A->State == GW_GeodesicVertex::Far && B->State == GW_GeodesicVertex::Far)
        return 1e9;
    auto dz = [P](GW_GeodesicVertex *v) {
        return static_cast<double>(std::fabs(static_cast<float>(v->Position[2] - P->Position[2])));
    };
    const double zA = dz(A), zB = dz(B);
    const double dA = A->Distance, dB = B->Distance;
    const bool useA = A->State == GW_GeodesicVertex::Dead && A->Front == front;
    const bool useB = B->State == GW_GeodesicVertex::Dead && B->Front == front;
    if (useA && !useB)
        return dA + zA;
    if (useB && !useA)
        return dB + zB;
    if (!useA && !useB)
        return 1e9;
    if ((A->Position - P->Position).Dot(B->Position - P->Position) < 0.0) {
        double L, c1, c2;
        GW_GeodesicVertex *W = UnfoldAcross(face, P, A, B, L, c1, c2);
        if (W && W->State != GW_GeodesicVertex::Far)
            return std::min(dA + zA, W->Distance + dz(W));
    }
    return std::min(dA + zA, dB + zB);
}

GW_GeodesicVertex *GW_GeodesicMesh::UnfoldAcross(GW_Face *face, GW_GeodesicVertex *P, GW_GeodesicVertex *A,
                                                 GW_GeodesicVertex *B, double &L, double &c1, double &c2)
{
    GW_Vector3D e1 = A->Position - P->Position, e2 = B->Position - P->Position;
    const double r1 = e1.Normalize(), r2 = e2.Normalize();
    const double c = e1.Dot(e2);
    const GW_Vector2D k1(c, std::sqrt(std::max(0.0, 1.0 - c * c))), k2(1.0, 0.0);
    GW_Vector2D x1(r1, 0.0), x2(r2 * k1[0], r2 * k1[1]);
    const GW_Vector2D start1 = x1, start2 = x2;
    GW_Face *current = face->NeighbourOpposite(P);
    GW_Vertex *U1 = A, *U2 = B;
    for (int n = 0; n < 50 && current; ++n) {
        GW_Vertex *V = current->ThirdVertex(U1, U2);
        GW_Vector3D f1 = U2->Position - U1->Position, f2 = V->Position - U1->Position;
        const double q1 = f1.Normalize(), q2 = f2.Normalize();
        const double alpha = std::acos(std::clamp(f1.Dot(f2), -1.0, 1.0));
        const double scale = q1 != 0.0 ? q2 / q1 : 0.0;
        const GW_Vector2D v((x2[0] - x1[0]) * scale, (x2[1] - x1[1]) * scale);
        const double ca = std::cos(-alpha), sa = std::sin(-alpha);
        const GW_Vector2D x(x1[0] + ca * v[0] - sa * v[1], x1[1] + sa * v[0] + ca * v[1]);
        auto lambda = [](const GW_Vector2D &from, const GW_Vector2D &to, const GW_Vector2D &k) {
            const GW_Vector2D d(to[0] - from[0], to[1] - from[1]);
            return -from.Dot(k) / d.Dot(k);
        };
        auto hit = [](double l) { return l >= 0.0 && l <= 1.0; };
        const double l11 = lambda(x1, x, k1), l12 = lambda(x1, x, k2);
        const double l21 = lambda(x2, x, k1), l22 = lambda(x2, x, k2);
        if (hit(l11) && hit(l12)) {
            current = current->NeighbourOpposite(U2);
            U2 = V;
            x2 = x;
        } else if (!hit(l21) || !hit(l22)) {
            L = x.Norm();
            c1 = x.Dot(start1) / (start1.Norm() * L);
            c2 = x.Dot(start2) / (start2.Norm() * L);
            return static_cast<GW_GeodesicVertex *>(V);
        } else {
            current = current->NeighbourOpposite(U1);
            U1 = V;
            x1 = x;
        }
    }
    return nullptr;
}

} // namespace GW
