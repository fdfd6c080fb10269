// A point or vector argument of either precision: alternative 0 points at three doubles,
// alternative 1 at three floats. Functions read or write in the precision held and do
// nothing for a valueless variant.
#pragma once

#include <variant>

using PointRef = std::variant<double *, float *>;
using ConstPointRef = std::variant<const double *, const float *>;

namespace point_ref {

// Reads the three values into doubles; false for a valueless variant or a null pointer.
template <typename Ref> bool Read(const Ref &ref, double out[3])
{
    if (ref.valueless_by_exception())
        return false;
    bool ok = false;
    std::visit(
        [&](auto *p) {
            if (!p)
                return;
            for (int k = 0; k < 3; ++k)
                out[k] = static_cast<double>(p[k]);
            ok = true;
        },
        ref);
    return ok;
}

inline bool Write(const PointRef &ref, const double in[3])
{
    if (ref.valueless_by_exception())
        return false;
    bool ok = false;
    std::visit(
        [&](auto *p) {
            if (!p)
                return;
            using T = std::remove_pointer_t<decltype(p)>;
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<T>(in[k]);
            ok = true;
        },
        ref);
    return ok;
}

inline bool IsFloat(const PointRef &ref)
{
    return ref.index() == 1;
}
inline bool IsFloat(const ConstPointRef &ref)
{
    return ref.index() == 1;
}

} // namespace point_ref
