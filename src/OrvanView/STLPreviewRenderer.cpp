// xRenderSTLPreview: off-screen VTK rendering of an STL file into a picture file.
#include "OrvanView/ViewerEntryPoints.h"

#include "common/Settings.h"

#include <QImage>
#include <QStringList>

#include <vtkActor.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSTLReader.h>
#include <vtkUnsignedCharArray.h>

namespace {
namespace stl_preview_detail {

// "r, g, b" as written in the colour scheme settings; a malformed text gives black.
void ParseColorText(const QString &text, double rgb[3])
{
    const QStringList parts = text.split(QLatin1Char(','));
    for (int i = 0; i < 3; ++i)
        rgb[i] = parts.size() == 3 ? parts.at(i).trimmed().toInt() / 255.0 : 0.0;
}

} // namespace stl_preview_detail
} // namespace

int xRenderSTLPreview(const char *stlPath, const char *imagePath, int width, int height)
{
    if (!stlPath || !imagePath || width <= 0 || height <= 0)
        return 0;
    double background[3];
    stl_preview_detail::ParseColorText(ReadStringSetting(QStringLiteral("ColorScheme"), QStringLiteral("SelectedItem"),
                                                         QStringLiteral("41, 110, 179")),
                                       background);

    vtkNew<vtkRenderer> renderer;
    renderer->SetBackground(background);
    vtkNew<vtkRenderWindow> window;
    window->SetOffScreenRendering(1);
    window->AddRenderer(renderer);
    vtkNew<vtkSTLReader> reader;
    reader->SetFileName(QString::fromLocal8Bit(stlPath).toUtf8().constData());
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(reader->GetOutputPort());
    vtkNew<vtkActor> actor;
    actor->SetMapper(mapper);
    actor->GetProperty()->SetColor(1, 1, 1);
    renderer->AddActor(actor);

    window->SetSize(width, height);
    window->Render();
    window->Render();

    vtkNew<vtkUnsignedCharArray> pixels;
    window->GetRGBACharPixelData(0, 0, width - 1, height - 1, 1, pixels);
    bool written = false;
    if (pixels->GetNumberOfTuples() == vtkIdType(width) * height) {
        const QImage rgba(pixels->GetPointer(0), width, height, width * 4, QImage::Format_RGBA8888);
        // VTK's rows start at the bottom.
        const QImage image = rgba.mirrored(false, true).convertToFormat(QImage::Format_RGB32);
        written = image.save(QString::fromLocal8Bit(imagePath));
    }
    renderer->RemoveActor(actor);
    return written ? 1 : 0;
}
