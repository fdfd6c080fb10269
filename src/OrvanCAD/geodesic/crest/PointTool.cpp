#include "OrvanCAD/geodesic/crest/PointTool.h"

#include <cmath>

double PointTool::Dot(const Point3d &p, const Point3d &q)
{
    return p.x * q.x + p.y * q.y + p.z * q.z;
}

double PointTool::Dot(const Point3d &p, const double q[3])
{
    return p.x * q[0] + p.y * q[1] + p.z * q[2];
}

double PointTool::Length(const Point3d &p)
{
    return std::sqrt(Dot(p, p));
}

double PointTool::Normalize(Point3d &p)
{
    double length = Length(p);
    if (length == 0.0)
        length = 1.0;
    p.x /= length;
    p.y /= length;
    p.z /= length;
    return length;
}

void PointTool::Difference(Point3d &out, const Point3d &a, const Point3d &b)
{
    out.x = b.x - a.x;
    out.y = b.y - a.y;
    out.z = b.z - a.z;
}

void PointTool::Centroid3(Point3d &out, const Point3d &a, const Point3d &b, const Point3d &c)
{
    out.x = (a.x + b.x + c.x) / 3.0;
    out.y = (a.y + b.y + c.y) / 3.0;
    out.z = (a.z + b.z + c.z) / 3.0;
}

void PointTool::Interpolate(Point3d &out, double s, double t, const Point3d &a, const Point3d &b)
{
    const double sum = s + t;
    out.x = (s * b.x + t * a.x) / sum;
    out.y = (s * b.y + t * a.y) / sum;
    out.z = (s * b.z + t * a.z) / sum;
}

double PointTool::TangentFrame(const Point3d &n, Point3d &t1, Point3d &t2)
{
    if (std::fabs(n.y) > std::fabs(n.x))
        t1 = Point3d(0.0, -n.z, n.y);
    else
        t1 = Point3d(n.z, 0.0, -n.x);
    Normalize(t1);
    t2 = Point3d(n.y * t1.z - n.z * t1.y, n.z * t1.x - n.x * t1.z, n.x * t1.y - n.y * t1.x);
    return Normalize(t2);
}

void IDSet::MakeList(IDList *&head, IDList *&tail)
{
    head = new IDList;
    tail = new IDList;
    head->next = tail;
    tail->back = head;
}

void IDSet::InsertSorted(int id, IDList *head, IDList *tail, int owner, int *counts)
{
    if (id == owner)
        return;
    IDList *after = head;
    for (IDList *node = tail->back; node && node != head; node = node->back) {
        if (node->id == id)
            return;
        if (node->id <= id) {
            after = node;
            break;
        }
    }
    // Ids below `after` are smaller than id, so none of them equals it.
    auto *node = new IDList(id);
    node->back = after;
    node->next = after->next;
    after->next->back = node;
    after->next = node;
    ++counts[owner];
}

void IDSet::Append(int id, IDList *tail)
{
    auto *node = new IDList(id);
    IDList *before = tail->back;
    node->back = before;
    node->next = tail;
    if (before)
        before->next = node;
    tail->back = node;
}

namespace {
void FreeNodesBetween(IDList *head, IDList *tail)
{
    if (!head)
        return;
    IDList *node = head->next;
    while (node && node != tail) {
        IDList *next = node->next;
        delete node;
        node = next;
    }
}
} // namespace

void IDSet::FreeCountedLists(IDList **heads, IDList **tails, int count, int *counts)
{
    for (int i = 0; i < count; ++i) {
        if (counts[i] != 0)
            FreeNodesBetween(heads[i], tails[i]);
        delete heads[i];
        delete tails[i];
    }
    delete[] counts;
    delete[] heads;
    delete[] tails;
}

void IDSet::FreeLists(IDList **heads, IDList **tails, int count)
{
    for (int i = 0; i < count; ++i) {
        FreeNodesBetween(heads[i], tails[i]);
        delete heads[i];
        delete tails[i];
    }
    delete[] heads;
    delete[] tails;
}
