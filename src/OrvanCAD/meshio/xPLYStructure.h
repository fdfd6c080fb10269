// The structure of a PLY file, checked before VTK's vtkPLY routines parse it (they trust
// the header: a property outside an element, a list longer than its line, a count beyond
// the data or a line longer than their line buffer would send them outside their memory).
//
// Header: "ply", then lines "format <ascii|binary_little_endian|binary_big_endian> <v>",
// "comment ...", "obj_info ...", "element <name> <count>", "property <type> <name>",
// "property list <count type> <item type> <name>", ended by "end_header"; words are
// separated by spaces or tabs, a line ends at a line feed. Anything else is refused, as
// are repeated element names, properties before any element, elements without properties,
// non-integer list counts, zero bytes and lines of 4000 bytes or more.
// Body: ASCII, one line per element instance holding at least the words its properties
// need (a list's count, then as many items), all numbers in the C notation; binary, records whose scalars and lists
// (count, then items) fit in the bytes that follow. A list counted in a byte may hold at
// most 255 items, a face's "vertex_indices" never more.
//
// Thread safety: stateless; any thread.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <string>
#include <vector>

struct PLYPropertyLayout {
    std::string Name;
    int Type = 0; // vtkPLY's type codes (PLY_CHAR ... PLY_FLOAT64)
    bool IsList = false;
    int CountType = 0;
};

struct PLYElementLayout {
    std::string Name;
    int64_t Count = 0;
    std::vector<PLYPropertyLayout> Properties;
    const PLYPropertyLayout *Find(const std::string &name) const;
    bool HasScalar(const std::string &name) const;
    bool HasList(const std::string &name) const;
};

struct PLYLayout {
    int Format = 0; // PLY_ASCII, PLY_BINARY_BE or PLY_BINARY_LE
    std::vector<PLYElementLayout> Elements;
    int64_t BodyOffset = 0;
    const PLYElementLayout *Find(const std::string &name) const;
};

// Fills layout and returns true when header and body agree; else false with the reason.
bool CheckPLYStructure(const QByteArray &data, PLYLayout &layout, std::string &error);
