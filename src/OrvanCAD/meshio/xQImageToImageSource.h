// xQImageToImageSource: a Qt picture as a two-dimensional VTK image of RGBA bytes in
// VTK's row order (row 0 at the bottom). The picture is the caller's and must live until
// the update has run. Needs a Qt application object; touches no widget, so it may run on
// a worker thread.
//
// LoadCursorImage loads a picture file into an image, magnified with cubic resampling
// when the factor is not 1 (the spacing is then (1, 1, 1)); a file that does not load
// leaves the image as it was.
#pragma once

#include <vtkImageAlgorithm.h>

#include <QString>

class QImage;
class vtkImageData;

class xQImageToImageSource : public vtkImageAlgorithm
{
public:
    static xQImageToImageSource *New();
    vtkTypeMacro(xQImageToImageSource, vtkImageAlgorithm);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    void SetQImage(const QImage *image)
    {
        m_image = image;
        Modified();
    }

protected:
    xQImageToImageSource();
    ~xQImageToImageSource() override = default;
    int RequestInformation(vtkInformation *, vtkInformationVector **, vtkInformationVector *) override;
    int RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *) override;

private:
    xQImageToImageSource(const xQImageToImageSource &) = delete;
    void operator=(const xQImageToImageSource &) = delete;

    const QImage *m_image = nullptr;
    int m_wholeExtent[6] = {0, 0, 0, 0, 0, 0};
};

void LoadCursorImage(const QString &path, vtkImageData *target, double magnification);
