// Small vector routines of the crest-line code on Point3d, and its sorted neighbour lists.
//
// An IDList is a doubly linked list between a head and a tail node (both id -1); IDSet
// keeps such lists in ascending id order, counting per owner how many ids it inserted.
//
// Thread safety: no shared state; one list is changed by one thread at a time.
#pragma once

class Point3d
{
public:
    Point3d() = default;
    Point3d(double px, double py, double pz) : x(px), y(py), z(pz) {}
    virtual ~Point3d() = default;
    double x = 0.0, y = 0.0, z = 0.0;
};

class PointTool
{
public:
    static double Dot(const Point3d &p, const Point3d &q);
    static double Dot(const Point3d &p, const double q[3]);
    static double Length(const Point3d &p);
    // Divides p by its length and returns the length; a zero length counts as 1.
    static double Normalize(Point3d &p);
    // out = b - a.
    static void Difference(Point3d &out, const Point3d &a, const Point3d &b);
    static void Centroid3(Point3d &out, const Point3d &a, const Point3d &b, const Point3d &c);
    // out = (s b + t a) / (s + t): with s = |f(a)|, t = |f(b)| of a function changing sign
    // between a and b, the zero of f taken as linear.
    static void Interpolate(Point3d &out, double s, double t, const Point3d &a, const Point3d &b);
    // Two unit tangents t1, t2 = n x t1 of the normal n; returns |n x t1| before
    // normalising t2.
    static double TangentFrame(const Point3d &n, Point3d &t1, Point3d &t2);
};

class IDList
{
public:
    IDList() = default;
    explicit IDList(int value) : id(value) {}
    virtual ~IDList() = default;
    int id = -1;
    IDList *next = nullptr;
    IDList *back = nullptr;
};

class IDSet
{
public:
    // A new empty list: head and tail joined.
    static void MakeList(IDList *&head, IDList *&tail);
    // Inserts id in ascending order unless it equals owner or is present already; then
    // counts[owner] grows by one.
    static void InsertSorted(int id, IDList *head, IDList *tail, int owner, int *counts);
    // Links a new node for id just before the tail; counts nothing.
    static void Append(int id, IDList *tail);
    // Frees the nodes of every list i < count whose counts[i] is not 0, every head and tail,
    // then delete[]s counts, heads and tails.
    static void FreeCountedLists(IDList **heads, IDList **tails, int count, int *counts);
    // As FreeCountedLists without counts: every list's nodes, heads and tails, then the two
    // pointer arrays.
    static void FreeLists(IDList **heads, IDList **tails, int count);
};
