#include "OrvanCAD/meshfiles/xQImageToImageSource.h"

#include <QCoreApplication>
#include <QImage>

#include <vtkImageData.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkStreamingDemandDrivenPipeline.h>
#include <vtkUnsignedCharArray.h>

#include <algorithm>
#include <cstring>

vtkStandardNewMacro(xQImageToImageSource);

xQImageToImageSource::xQImageToImageSource()
{
    SetNumberOfInputPorts(0);
}

xQImageToImageSource::~xQImageToImageSource() = default;

int xQImageToImageSource::RequestInformation(vtkInformation *, vtkInformationVector **, vtkInformationVector *output)
{
    if (!m_image) {
        vtkErrorMacro("Qt Image was not set.");
        return 0;
    }
    m_extent[1] = m_image->width() - 1;
    m_extent[3] = m_image->height() - 1;
    output->GetInformationObject(0)->Set(vtkStreamingDemandDrivenPipeline::WHOLE_EXTENT(), m_extent, 6);
    return 1;
}

int xQImageToImageSource::RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *output)
{
    if (!QCoreApplication::instance()) {
        vtkErrorMacro("You must initialize QApplication before using this filter.");
        return 0;
    }
    if (!m_image) {
        vtkErrorMacro("Qt Image was not set.");
        return 0;
    }
    vtkImageData *image = vtkImageData::GetData(output->GetInformationObject(0));
    const QImage argb = m_image->convertToFormat(QImage::Format_ARGB32);
    const int width = argb.width(), height = argb.height();
    image->SetExtent(0, width - 1, 0, height - 1, 0, 0);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 4);
    if (width <= 0 || height <= 0)
        return 1;
    auto *out = static_cast<unsigned char *>(image->GetScalarPointer());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) { // VTK rows run upwards; the stored order B, G, R, A becomes R, G, B, A
        const unsigned char *in = argb.constScanLine(height - 1 - y);
        unsigned char *to = out + row * static_cast<size_t>(y);
        for (int x = 0; x < width; ++x) {
            to[4 * x] = in[4 * x + 2];
            to[4 * x + 1] = in[4 * x + 1];
            to[4 * x + 2] = in[4 * x];
            to[4 * x + 3] = in[4 * x + 3];
        }
    }
    return 1;
}
