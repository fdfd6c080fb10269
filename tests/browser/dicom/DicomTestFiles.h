// Small DICOM files written with GDCM for the reader tests.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace dicom_test {

struct ImageSpec {
    unsigned columns = 16;
    unsigned rows = 16;
    unsigned frames = 1;
    unsigned bitsAllocated = 16; // 8 or 16
    bool isSigned = true;
    // Sample value of (x, y, frame).
    std::function<int(unsigned, unsigned, unsigned)> sample = [](unsigned x, unsigned y, unsigned f) {
        return int(x + 16 * y + 256 * f) - 100;
    };
    bool withPosition = true;
    double position[3] = {-5.5, 10, 2.5};
    // Elements written as text after the image: (group, element) -> value; an empty value
    // removes the element.
    std::map<std::pair<uint16_t, uint16_t>, std::string> texts;
    // "" keeps explicit VR little endian; otherwise a transfer syntax UID.
    std::string transferSyntax;
};

// Writes the file; false (with a test failure) when GDCM cannot.
bool WriteImage(const QString &path, const ImageSpec &spec);

// The samples of the described image in file order, as 16-bit values.
std::vector<int16_t> ExpectedSamples(const ImageSpec &spec);

// Folder of the python3-pydicom test files, or empty when it is missing.
QString PydicomTestFolder();

} // namespace dicom_test
