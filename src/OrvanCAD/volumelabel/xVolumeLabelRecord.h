// The keys of a "VolumeLabel" element that belong to the volume label itself (the visual
// object's keys aside): three flags, the max range, the cap value, the fill type, the
// volume and mask images from their data-set blobs and the impression shapes.
//
// Raw values are copied into their member at most its width; a blob that cannot be read
// (empty data, an offset outside it, a header that does not describe the bytes) leaves
// its image as it was. Only an impression shape that refuses its element fails.
//
// Thread safety: one record per thread.
#pragma once

#include <vtkSmartPointer.h>

#include <QDomElement>

#include <memory>
#include <vector>

class vtkImageData;
class xImpressionShape;
class xLoadProject;

struct xVolumeLabelRecord {
    bool FlipIntensities = false;
    bool EnableVolumeMask = true;
    bool ObtainedByThreshold = false;
    double MaxRange = 0.0;
    double CapValue = -1.0;
    int FillType = 0;
    vtkImageData *Volume = nullptr; // filled in place
    vtkImageData *Mask = nullptr;
    std::vector<std::shared_ptr<xImpressionShape>> *Shapes = nullptr;
};

enum class xVolumeLabelKey { NotOwn, Read, Failed };

// Reads element when its tag is one of the label's own keys ("ImpressionShapes" and the
// element "VolumeLabel" itself are not: their children are read one by one).
xVolumeLabelKey ReadVolumeLabelKey(const QDomElement &element, xLoadProject *context, xVolumeLabelRecord &record);
