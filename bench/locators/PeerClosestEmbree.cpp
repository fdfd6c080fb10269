// Closest point on the 1M-triangle sphere through Embree's point query over its BVH (a
// user callback measures each candidate triangle), beside the cell locator in the same run.
#include "BenchFixtures.h"

#include <embree3/rtcore.h>

#include <vtkCellArray.h>
#include <vtkPoints.h>

#include <algorithm>
#include <cmath>

namespace {

struct Mesh {
    const float *Xyz = nullptr;
    const unsigned *Ids = nullptr;
};

struct Result {
    float Best2 = 1e30f;
    unsigned Prim = RTC_INVALID_GEOMETRY_ID;
};

// Squared distance from p to triangle abc (regions of the parameter plane).
float Distance2ToTriangle(const float p[3], const float a[3], const float b[3], const float c[3])
{
    auto sub = [](const float *u, const float *v, float *r) {
        for (int k = 0; k < 3; ++k)
            r[k] = u[k] - v[k];
    };
    auto dot = [](const float *u, const float *v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    float ab[3], ac[3], ap[3], bp[3], cp[3], q[3];
    sub(b, a, ab);
    sub(c, a, ac);
    sub(p, a, ap);
    auto at = [&](const float *base, const float *d, float t) {
        for (int k = 0; k < 3; ++k)
            q[k] = base[k] + t * d[k];
        float r[3];
        sub(p, q, r);
        return dot(r, r);
    };
    const float d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
        return dot(ap, ap);
    sub(p, b, bp);
    const float d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return dot(bp, bp);
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return at(a, ab, d1 / (d1 - d3));
    sub(p, c, cp);
    const float d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return dot(cp, cp);
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return at(a, ac, d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
        float bc[3];
        sub(c, b, bc);
        return at(b, bc, (d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    const float denom = 1.0f / (va + vb + vc), v = vb * denom, w = vc * denom;
    for (int k = 0; k < 3; ++k)
        q[k] = a[k] + ab[k] * v + ac[k] * w;
    float r[3];
    sub(p, q, r);
    return dot(r, r);
}

struct Context {
    Mesh M;
    Result R;
};

bool Closest(RTCPointQueryFunctionArguments *args)
{
    auto *ctx = static_cast<Context *>(args->userPtr);
    const unsigned *t = ctx->M.Ids + 3 * args->primID;
    const float p[3] = {args->query->x, args->query->y, args->query->z};
    const float d2 = Distance2ToTriangle(p, ctx->M.Xyz + 3 * t[0], ctx->M.Xyz + 3 * t[1], ctx->M.Xyz + 3 * t[2]);
    if (d2 < ctx->R.Best2) {
        ctx->R.Best2 = d2;
        ctx->R.Prim = args->primID;
        args->query->radius = std::sqrt(d2); // shrink the search
        return true;
    }
    return false;
}

void BM_CellClosest_Embree(benchmark::State &state)
{
    vtkPolyData *pd = bench_fixtures::SphereMesh();
    const vtkIdType nt = pd->GetNumberOfPolys(), np = pd->GetNumberOfPoints();
    RTCDevice device = rtcNewDevice(state.range(0) ? nullptr : "threads=1");
    RTCScene scene = rtcNewScene(device);
    RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    auto *xyz = static_cast<float *>(
        rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), np));
    auto *ids = static_cast<unsigned *>(
        rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), nt));
    for (vtkIdType i = 0; i < np; ++i) {
        double p[3];
        pd->GetPoint(i, p);
        for (int a = 0; a < 3; ++a)
            xyz[3 * i + a] = static_cast<float>(p[a]);
    }
    vtkIdType npts, c = 0;
    const vtkIdType *cell;
    for (pd->GetPolys()->InitTraversal(); pd->GetPolys()->GetNextCell(npts, cell); ++c)
        for (int k = 0; k < 3; ++k)
            ids[3 * c + k] = static_cast<unsigned>(cell[k]);
    rtcCommitGeometry(geometry);
    rtcAttachGeometry(scene, geometry);
    rtcReleaseGeometry(geometry);
    rtcCommitScene(scene);
    const Mesh mesh{xyz, ids};
    const auto &q = bench_fixtures::ClosestQueries(static_cast<int>(state.range(1)));
    bench_fixtures::RunQueries(state, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            RTCPointQuery query;
            query.x = static_cast<float>(q[3 * i]);
            query.y = static_cast<float>(q[3 * i + 1]);
            query.z = static_cast<float>(q[3 * i + 2]);
            query.radius = 1e30f;
            query.time = 0.0f;
            RTCPointQueryContext context;
            rtcInitPointQueryContext(&context);
            Context ctx{mesh, {}};
            rtcPointQuery(scene, &query, &context, Closest, &ctx);
            benchmark::DoNotOptimize(ctx.R.Best2);
        }
    });
    rtcReleaseScene(scene);
    rtcReleaseDevice(device);
}

} // namespace

BENCHMARK(BM_CellClosest_Embree)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"all_threads", "near_surface"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
