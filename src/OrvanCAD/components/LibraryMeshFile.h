// The part meshes of the component library: zlib streams (as zlib's compress writes them)
// whose inflated bytes are an STL file, at <library>/<maker>/<kind>/<id text>.stl, unpacked
// on use into "<user data>/tmp/decs/<file name without .stl>".
//
// Library files come from outside: the source is read only up to kMaxSourceBytes and the
// inflated size is capped at kMaxUnpackedBytes; a source that is missing, truncated, not a
// zlib stream or too large unpacks to nothing (the target is removed, false). The target is
// written through a temporary file, so it is either whole or absent. Reentrant; the message
// of UnpackLibraryMesh needs the GUI thread (or is shown there later).
#pragma once

#include <cstdint>
#include <string>

constexpr int64_t kMaxSourceBytes = int64_t(512) << 20;
constexpr int64_t kMaxUnpackedBytes = int64_t(1) << 30;

// Inflates source into target; true when target now holds the whole stream. No message.
bool InflateLibraryFile(const std::string &sourceUtf8, const std::string &targetUtf8);

// InflateLibraryFile; on failure also shows "Decrypt File failed!".
bool UnpackLibraryMesh(const std::string &sourceUtf8, const std::string &targetUtf8);

// The maker's folder below the library root: the subfolder of that exact name, else the
// first (by name) that matches ignoring ASCII case; else the name itself when it is a plain
// folder name (no separator, not "." or ".."); empty when it is not.
std::string FindMakerFolder(const std::string &rootUtf8, const std::string &maker);

// "<userData>tmp/decs/" + fileName with every ".stl" removed (case-sensitive); empty when
// fileName is no plain file name.
std::string UnpackedMeshTarget(const std::string &userDataUtf8, const std::string &fileName);
