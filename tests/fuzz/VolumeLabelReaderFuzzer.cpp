// Fuzzes the reader of a volume label's own keys (the flags and values, the volume and mask
// images from their data-set blobs, the impression shapes) with arbitrary bytes: a 32-bit
// length, that much XML holding a "VolumeLabel" element, and the rest as the project's
// binary data. Whatever was read is then masked, thresholded and sampled as the label's
// edits would: none of it may read past a buffer.
#include "tests/fuzz/CadProjectInput.h"

#include "OrvanCAD/params/xImpressionShape.h"
#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "OrvanCAD/volumelabel/xVolumeLabel.h"
#include "OrvanCAD/volumelabel/xVolumeLabelRecord.h"

#include <QDomDocument>

#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const praxolite::fuzz::CadProjectInput input = praxolite::fuzz::SplitCadProjectInput(data, size);
    QDomDocument document;
    if (!document.setContent(input.xml))
        return 0;
    xLoadProject context(QString(), QString(), 0);
    context.SetBuffers(input.xml, input.data);
    auto volume = vtkSmartPointer<vtkImageData>::New();
    auto mask = vtkSmartPointer<vtkImageData>::New();
    std::vector<std::shared_ptr<xImpressionShape>> shapes;
    xVolumeLabelRecord record;
    record.Volume = volume;
    record.Mask = mask;
    record.Shapes = &shapes;
    const QDomElement root = document.documentElement();
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() != QLatin1String("ImpressionShapes")) {
            ReadVolumeLabelKey(child, &context, record);
            continue;
        }
        for (QDomElement shape = child.firstChildElement(); !shape.isNull(); shape = shape.nextSiblingElement())
            if (ReadVolumeLabelKey(shape, &context, record) == xVolumeLabelKey::Failed)
                break;
    }
    for (const auto &shape : shapes)
        if (!shape->GetMesh() || shape->GetMesh()->GetNumberOfPoints() != 202)
            __builtin_trap();
    const double *spacing = volume->GetSpacing();
    const double range = 2 * std::max({spacing[0], spacing[1], spacing[2]});
    xVolumeLabel::MaskVoxels(volume, mask, record.FlipIntensities ? -1.0 : 1.0, range);
    if (volume->GetPointData()->GetScalars()) {
        auto shifted = vtkSmartPointer<vtkImageData>::New();
        xVolumeLibrary::AllocateLike(volume, shifted);
        xVolumeLabel::ShiftIntoMask(volume, shifted, record.CapValue);
    }
    return 0;
}
