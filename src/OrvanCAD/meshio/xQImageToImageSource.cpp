#include "OrvanCAD/meshio/xQImageToImageSource.h"

#include "OrvanCAD/volume/xVolumeLibrary.h"

#include <QCoreApplication>
#include <QImage>

#include <vtkImageData.h>
#include <vtkImageResample.h>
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

void xQImageToImageSource::PrintSelf(ostream &os, vtkIndent indent)
{
    Superclass::PrintSelf(os, indent);
}

int xQImageToImageSource::RequestInformation(vtkInformation *, vtkInformationVector **,
                                             vtkInformationVector *outputVector)
{
    if (!m_image) {
        vtkErrorMacro(<< "Qt Image was not set.");
        return 0;
    }
    const int extent[6] = {0, m_image->width() - 1, 0, m_image->height() - 1, 0, 0};
    std::copy(extent, extent + 6, m_wholeExtent);
    outputVector->GetInformationObject(0)->Set(vtkStreamingDemandDrivenPipeline::WHOLE_EXTENT(), m_wholeExtent, 6);
    return 1;
}

int xQImageToImageSource::RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *outputVector)
{
    if (!QCoreApplication::instance()) {
        vtkErrorMacro(<< "You must initialize QApplication before using this filter.");
        return 0;
    }
    if (!m_image) {
        vtkErrorMacro(<< "Qt Image was not set.");
        return 0;
    }
    const QImage picture = m_image->convertToFormat(QImage::Format_ARGB32);
    const int width = picture.width(), height = picture.height();
    vtkImageData *output = vtkImageData::GetData(outputVector->GetInformationObject(0));
    output->SetExtent(0, width - 1, 0, height - 1, 0, 0);
    output->AllocateScalars(VTK_UNSIGNED_CHAR, 4);
    auto *target = static_cast<unsigned char *>(output->GetScalarPointer());
    // Rows bottom first; each pixel's stored bytes blue, green, red, alpha become red, green, blue, alpha.
    for (int y = 0; y < height; ++y) {
        const uchar *row = picture.constScanLine(height - 1 - y);
        unsigned char *out = target + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            out[4 * x] = row[4 * x + 2];
            out[4 * x + 1] = row[4 * x + 1];
            out[4 * x + 2] = row[4 * x];
            out[4 * x + 3] = row[4 * x + 3];
        }
    }
    return 1;
}

void LoadCursorImage(const QString &path, vtkImageData *target, double magnification)
{
    QImage picture;
    if (!target || !picture.load(path))
        return;
    auto source = vtkSmartPointer<xQImageToImageSource>::New();
    source->SetQImage(&picture);
    source->SetOutput(target);
    source->Update();
    if (magnification == 1.0)
        return;
    auto resample = vtkSmartPointer<vtkImageResample>::New();
    resample->SetInputData(target);
    resample->SetInterpolationMode(2);
    for (int axis = 0; axis < 3; ++axis)
        resample->SetAxisMagnificationFactor(axis, magnification);
    resample->Update();
    xVolumeLibrary::CopyImage(resample->GetOutput(), target, false);
    target->SetSpacing(1, 1, 1);
}
