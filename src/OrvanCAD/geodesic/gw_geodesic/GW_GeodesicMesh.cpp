#include "OrvanCAD/geodesic/gw_geodesic/GW_GeodesicMesh.h"

#include <algorithm>
#include <cmath>

namespace GW {

GW_GeodesicMesh::~GW_GeodesicMesh()
{
    FrontMap.clear();
}

void GW_GeodesicMesh::ResetMarching()
{
    for (GW_Vertex *v : Vertices) {
        if (!v)
            continue;
        auto *g = static_cast<GW_GeodesicVertex *>(v);
        g->Distance = 1e9;
        g->State = GW_GeodesicVertex::Far;
        g->InFrontMap = false;
        g->Front = nullptr;
    }
    FrontMap.clear();
}

void GW_GeodesicMesh::Insert(GW_GeodesicVertex *v, double key)
{
    // upper_bound on an equal key: after the entries already there.
    v->FrontEntry = FrontMap.emplace_hint(FrontMap.upper_bound(static_cast<float>(key)), static_cast<float>(key), v);
    v->InFrontMap = true;
}

void GW_GeodesicMesh::AddSeed(GW_GeodesicVertex *v)
{
    v->Front = v;
    v->Distance = 0.0;
    v->State = GW_GeodesicVertex::InFront;
    Insert(v, 0.0);
}

void GW_GeodesicMesh::StartMarching(GW_GeodesicVertex *v)
{
    if (!Weight)
        ReportError("src/OrvanCAD/geodesic/gw_geodesic/GW_GeodesicMesh", 72);
    if (v)
        AddSeed(v);
    Started = true;
    Finished = false;
}

bool GW_GeodesicMesh::AdvanceFront()
{
    if (FrontMap.empty())
        return true;
    GW_GeodesicVertex *g = FrontMap.begin()->second;
    FrontMap.erase(FrontMap.begin());
    g->InFrontMap = false;
    g->State = GW_GeodesicVertex::Frozen;
    const GW_VertexIterator ring(g, 102);
    for (GW_Vertex *hv : ring.Vertices()) {
        auto *h = static_cast<GW_GeodesicVertex *>(hv);
        double w = 1e9;
        const GW_FaceIterator faces(h, 102);
        for (GW_Face *f : faces.Faces()) {
            const int k = f->IndexOf(h);
            auto *A = static_cast<GW_GeodesicVertex *>(f->Vertices[(k + 1) % 3]);
            auto *B = static_cast<GW_GeodesicVertex *>(f->Vertices[(k + 2) % 3]);
            if (B->Distance < A->Distance)
                std::swap(A, B);
            w = std::min(w, VerticalMode ? VerticalUpdate(f, h, A, B, g->Front) : LocalUpdate(f, h, A, B, g->Front));
        }
        if (h->State == GW_GeodesicVertex::Far) {
            if (Admit && !Admit(*h, w, CallbackData))
                continue;
            h->Distance = w;
            Insert(h, w);
            h->State = GW_GeodesicVertex::InFront;
            h->Front = g->Front;
        } else if (h->State == GW_GeodesicVertex::InFront && w <= h->Distance) {
            const bool lower = w < h->Distance;
            h->Distance = w;
            h->Front = g->Front;
            if (lower) {
                if (h->InFrontMap)
                    FrontMap.erase(h->FrontEntry);
                Insert(h, w);
            }
        }
    }
    Finished = FrontMap.empty() || (Stop && Stop(*g, CallbackData));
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
    const bool useA = A->State == GW_GeodesicVertex::Frozen && A->Front == front;
    const bool useB = B->State == GW_GeodesicVertex::Frozen && B->Front == front;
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
    const bool useA = A->State == GW_GeodesicVertex::Frozen && A->Front == front;
    const bool useB = B->State == GW_GeodesicVertex::Frozen && B->Front == front;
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
        GW_Vertex *V = current->OppositeVertex(U1, U2);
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
