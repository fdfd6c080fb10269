// TMemoryStream: a zero-filled byte block of fixed size with a write position. The series
// loader assembles a volume in it slice by slice and reads whole files into it; readers
// use mData and mSize directly.
//
// Invariant: mPosition <= mSize. The block comes from calloc, so an untouched part of a
// large volume costs no memory until it is written. Failures are shown in message boxes
// (logged only when no QApplication exists). Not thread-safe.
#pragma once

#include <QString>

#include <cstdint>

class TMemoryStream
{
public:
    TMemoryStream() = default;
    ~TMemoryStream();
    TMemoryStream(const TMemoryStream &) = delete;
    TMemoryStream &operator=(const TMemoryStream &) = delete;

    // Replaces the block by size zero bytes and rewinds; false (and no block) when the
    // memory cannot be had.
    bool SetSize(uint64_t size);
    // Copies count bytes at the position and advances it: 0; -1 (nothing copied) when
    // they would not fit.
    int Write(const void *source, uint64_t count);
    // Sizes the block to size bytes and reads up to that many bytes of the file into it.
    void LoadFromFile(const QString &path, int32_t size);

    char *mData = nullptr;
    uint64_t mSize = 0;
    uint64_t mPosition = 0;

private:
    void Release();
};
