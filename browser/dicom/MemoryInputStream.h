// An input stream over bytes the caller keeps alive, seekable, without a copy: GDCM reads
// files that are already in memory through it. Header only, so that the decoder program
// shares it without the reader's library.
#pragma once

#include <cstddef>
#include <istream>
#include <streambuf>

class TMemoryInputBuffer : public std::streambuf
{
public:
    TMemoryInputBuffer(const char *bytes, size_t size)
    {
        char *begin = const_cast<char *>(bytes);
        setg(begin, begin, begin + size);
    }

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override
    {
        char *target = direction == std::ios_base::beg   ? eback() + offset
                       : direction == std::ios_base::cur ? gptr() + offset
                                                         : egptr() + offset;
        if (target < eback() || target > egptr())
            return pos_type(off_type(-1));
        setg(eback(), target, egptr());
        return pos_type(target - eback());
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode mode) override
    {
        return seekoff(off_type(position), std::ios_base::beg, mode);
    }
};

class TMemoryInputStream : public std::istream
{
public:
    TMemoryInputStream(const char *bytes, size_t size) : std::istream(nullptr), m_buffer(bytes, size)
    {
        rdbuf(&m_buffer);
    }

private:
    TMemoryInputBuffer m_buffer;
};
