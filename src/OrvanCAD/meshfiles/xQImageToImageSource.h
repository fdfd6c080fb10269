// VTK image source over a QImage: a 2D image of RGBA bytes, row 0 the picture's bottom
// row. The caller keeps the picture alive until the update has run.
//
// Thread safety: needs a Qt application object; one pipeline update at a time.
#pragma once

#include <vtkImageAlgorithm.h>

class QImage;

class xQImageToImageSource : public vtkImageAlgorithm
{
  public:
    static xQImageToImageSource *New();
    vtkTypeMacro(xQImageToImageSource, vtkImageAlgorithm);

    void SetQImage(const QImage *image)
    {
        m_image = image;
        Modified();
    }

  protected:
    xQImageToImageSource();
    ~xQImageToImageSource() override;
    int RequestInformation(vtkInformation *request, vtkInformationVector **inputs,
                           vtkInformationVector *output) override;
    int RequestData(vtkInformation *request, vtkInformationVector **inputs, vtkInformationVector *output) override;

  private:
    xQImageToImageSource(const xQImageToImageSource &) = delete;
    void operator=(const xQImageToImageSource &) = delete;

    const QImage *m_image = nullptr;
    int m_extent[6] = {0, 0, 0, 0, 0, 0};
};
