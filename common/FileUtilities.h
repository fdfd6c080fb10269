// Small file, folder, identifier, text-encoding and inflate helpers.
//
// The component library side works with UTF-8 std::string paths and byte vectors, the Qt side
// with QString. None of these functions shows a message or throws for file-system failures:
// failures read as false, empty results or zlib-style codes. All are reentrant; DataFolder is
// set once at start-up, before other threads read it.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// The process-wide data folder, ending with "/": the user data folder, or the program's folder in CD mode.
QString DataFolder();
void SetDataFolder(const QString &folder);

// Deletes the folder and everything below it; links are deleted, never followed. A folder that
// still holds something (hidden entries, failed deletions) stays. Nothing is reported.
void RemoveFolderRecursively(const QString &folder);
// DataFolder() + "stldb/", cleaned, in UTF-8.
std::string GetStlLibraryFolder();

// 16 bytes in the textual order of a GUID; a new random identifier.
std::vector<uint8_t> CreateGuidBytes();
// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in lower case; empty unless given exactly 16 bytes.
std::string GuidToString(const std::vector<uint8_t> &guid);

// A UTF-8 path with its UTF-16 form, converted on first use.
class Utf8Path
{
public:
    Utf8Path() = default;
    explicit Utf8Path(std::string utf8) : m_utf8(std::move(utf8)) {}
    explicit Utf8Path(const std::u16string &utf16);

    const std::string &utf8() const { return m_utf8; }
    // The NUL-terminated UTF-16 form; null when the text converts to nothing (empty or invalid UTF-8).
    const char16_t *utf16() const;

private:
    std::string m_utf8;
    mutable std::u16string m_utf16;
    mutable bool m_converted = false;
    mutable bool m_valid = false;
};

// UTF-8 of the text up to its first NUL.
Utf8Path Utf8FromWide(const char16_t *text);

std::string JoinPath(const std::vector<std::string> &parts);
bool MakeFolder(const std::string &path); // one level; false when it exists or cannot be made
bool FileExists(const std::string &path); // can be opened for reading
std::vector<std::string> ListSubfolders(const std::string &path);
std::vector<uint8_t> LoadFileBytes(const std::string &path);
void SaveFileBytes(const std::string &path, const std::vector<uint8_t> &bytes);

// Inflates a zlib stream and appends the result to output: 0 at the stream's end, zlib's
// Z_MEM_ERROR (-4) or Z_DATA_ERROR (-3), or -3 for a truncated stream or one that needs a
// dictionary; bytes inflated before a failure stay appended. Compressed data comes from
// outside, so the output is bounded: a stream that would append more than maxOutput
// bytes stops there with -4, as if memory had run out.
int InflateBuffer(const std::vector<uint8_t> &input, std::vector<uint8_t> &output, size_t maxOutput = size_t(1) << 32);
