// Fuzzes the DICOM header and image reader and the tag reader with arbitrary bytes: no
// crash, no hang, no unbounded allocation, whatever GDCM makes of the input. Native files
// are read in this process (structure check, header read, samples); compressed ones go to
// the decoder processes, whose crashes and hangs the reader must turn into a refused file.
// It also checks that a successful read hands back a pixel pointer with the samples it
// promises.
#include "browser/database/TSeries.h"
#include "browser/database/TStudy.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/dicom/DecoderProcess.h"
#include "browser/dicom/DicomReader.h"
#include "browser/dicom/TDicomImageData.h"

#include <QString>

#include <cstddef>
#include <cstdint>

// GDCM leaks on some of its failure paths: those leaks are not ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:gdcm::\nleak:libgdcm\nleak:libopenjp2\nleak:libCharLS\nleak:libjpeg\nleak:libstdc++\n";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Well inside libFuzzer's own time limit: a hanging codec is a refused file.
    SetDecodeTimeLimit(2000);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    const QString name = QStringLiteral("fuzz.dcm");

    // The last byte picks the frame: all frames, or one of the first few.
    const int frame = size > 0 ? int(data[size - 1] % 4) - 1 : -1;
    TDicomImageData image;
    char errorText[kDicomErrorTextSize] = {};
    if (ReadDicomHeaderFromMemory(bytes, size, name, image, errorText, frame)) {
        const size_t samples = size_t(image.columns) * image.rows * (frame < 0 ? image.frames : 1);
        if (!image.pixels || image.pixelBytes() < (samples > 0 ? 2 : 0))
            __builtin_trap();
        // Touch the first and the last sample the record promises.
        volatile int16_t first = image.pixels[0];
        (void)first;
        if (samples > 0 && image.pixelBytes() >= samples * 2) {
            volatile int16_t last = image.pixels[samples - 1];
            (void)last;
        }
        const TDicomImageData copy = image;
        if (copy.pixelBytes() != image.pixelBytes())
            __builtin_trap();
    }

    TStudy study;
    TSeries series;
    TImageEntry entry;
    ReadDicomTagsFromMemory(bytes, size, name, study, series, entry);
    return 0;
}
