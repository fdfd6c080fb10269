#include "browser/dicom/SlicePreview.h"

#include "browser/dicom/TDicomImageData.h"
#include "common/SimpleLogger.h"

#include <QImage>

#include <cmath>

void RenderSlicePreview(TDicomImageData data, QImage &image, int sliceIndex)
{
    // Values that are not numbers count as unset, like 0.
    const double width = data.windowWidth != 0 && std::isfinite(data.windowWidth) ? data.windowWidth : 4000.0;
    const double centre = data.windowCenter != 0 && std::isfinite(data.windowCenter) ? data.windowCenter : 1000.0;
    const double low = std::trunc(centre - width * 0.5);
    const double high = std::trunc(width * 0.5 + centre);
    const double factor = 255.0 / width;

    const int bytesPerSample = data.bitsAllocated == 16 ? 2 : data.bitsAllocated == 8 ? 1 : 0;
    if (bytesPerSample == 0)
        return;

    const int columns = data.columns;
    const int rows = data.rows;
    image = QImage(columns, rows, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 0));
    if (!data.pixels || rows == 0)
        return;

    const size_t sliceSamples = size_t(rows) * size_t(columns);
    const size_t needed = (size_t(qMax(0, sliceIndex)) + 1) * sliceSamples * size_t(bytesPerSample);
    if (sliceIndex < 0 || needed > data.pixelBytes()) {
        LogLine(QStringLiteral("Slice preview: slice %1 lies beyond the image's samples").arg(sliceIndex));
        return;
    }

    const size_t first = size_t(sliceIndex) * sliceSamples;
    const auto *samples16 = reinterpret_cast<const int16_t *>(data.pixels) + first;
    const auto *samples8 = reinterpret_cast<const uint8_t *>(data.pixels) + first;
    size_t next = 0;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x, ++next) {
            const double v = bytesPerSample == 2 ? double(samples16[next]) : double(samples8[next]);
            int g = 0;
            if (v < low)
                g = 0;
            else if (v > high)
                g = 255;
            else
                g = int((v - low) * factor);
            image.setPixel(x, y, qRgb(g, g, g));
        }
    }
}
