#include "browser/dicom/TDicomImageData.h"

#include <utility>

namespace {
namespace dicom_image_data_detail {

ptrdiff_t PixelOffset(const TDicomImageData &data)
{
    return data.pixels ? reinterpret_cast<const char *>(data.pixels) - data.pixelStorage.data() : 0;
}

} // namespace dicom_image_data_detail
} // namespace

TDicomImageData::TDicomImageData(const TDicomImageData &other) : TDicomImageFields(other)
{
    copyPixelsFrom(other);
}

TDicomImageData::TDicomImageData(TDicomImageData &&other) noexcept
    : TDicomImageFields(std::move(other)), pixelStorage(std::move(other.pixelStorage)), pixels(other.pixels)
{
    // A moved vector keeps its buffer, so the pointer stays valid.
    other.pixels = nullptr;
    other.pixelStorage.clear();
}

TDicomImageData &TDicomImageData::operator=(const TDicomImageData &other)
{
    if (this != &other) {
        TDicomImageFields::operator=(other);
        copyPixelsFrom(other);
    }
    return *this;
}

TDicomImageData &TDicomImageData::operator=(TDicomImageData &&other) noexcept
{
    if (this != &other) {
        TDicomImageFields::operator=(std::move(other));
        pixelStorage = std::move(other.pixelStorage);
        pixels = other.pixels;
        other.pixels = nullptr;
        other.pixelStorage.clear();
    }
    return *this;
}

void TDicomImageData::copyPixelsFrom(const TDicomImageData &other)
{
    const ptrdiff_t offset = dicom_image_data_detail::PixelOffset(other);
    pixelStorage = other.pixelStorage;
    pixels = other.pixels ? reinterpret_cast<int16_t *>(pixelStorage.data() + offset) : nullptr;
}

void TDicomImageData::allocatePixels(size_t byteCount)
{
    pixelStorage.assign(byteCount, '\0');
    pixels = reinterpret_cast<int16_t *>(pixelStorage.data());
}

void TDicomImageData::clearPixels()
{
    pixelStorage.clear();
    pixels = nullptr;
}

size_t TDicomImageData::pixelBytes() const
{
    if (!pixels)
        return 0;
    const ptrdiff_t offset = dicom_image_data_detail::PixelOffset(*this);
    return offset < 0 || size_t(offset) > pixelStorage.size() ? 0 : pixelStorage.size() - size_t(offset);
}
