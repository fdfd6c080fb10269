#include "OrvanCAD/volumelabel/xVolumeLabelRecord.h"

#include "OrvanCAD/core/xProjectContext.h"
#include "OrvanCAD/core/xSerialize.h"
#include "OrvanCAD/params/xImpressionShape.h"

#include <vtkImageData.h>

#include <cstdint>

namespace {

void ReadFlag(const QDomElement &element, bool &flag)
{
    uint8_t byte = flag ? 1 : 0;
    xSerialize::ReadRawBase64(element, &byte, 1);
    flag = byte != 0;
}

} // namespace

xVolumeLabelKey ReadVolumeLabelKey(const QDomElement &element, xLoadProject *context, xVolumeLabelRecord &record)
{
    const QString tag = element.tagName();
    if (tag == QLatin1String("FlipIntesities"))
        ReadFlag(element, record.FlipIntensities);
    else if (tag == QLatin1String("EnableVolumeMask"))
        ReadFlag(element, record.EnableVolumeMask);
    else if (tag == QLatin1String("ObtainedByThreshold"))
        ReadFlag(element, record.ObtainedByThreshold);
    else if (tag == QLatin1String("MaxRange"))
        xSerialize::ReadRawBase64Value(element, record.MaxRange);
    else if (tag == QLatin1String("CapValue"))
        xSerialize::ReadRawBase64Value(element, record.CapValue);
    else if (tag == QLatin1String("FillType"))
        xSerialize::ReadRawBase64Value(element, record.FillType);
    else if (tag == QLatin1String("Volume") || tag == QLatin1String("VolumeMask")) {
        int64_t offset = -1;
        xSerialize::ReadRawBase64Value(element, offset);
        vtkImageData *image = tag == QLatin1String("Volume") ? record.Volume : record.Mask;
        // The data-set reader checks the blob's header against its bytes and leaves the
        // image untouched when it does not fit; the label is then read on without it.
        if (context && image)
            context->ReadDataSet(offset, image);
    } else if (tag == QLatin1String("ImpressionShape")) {
        auto shape = std::make_shared<xImpressionShape>();
        if (record.Shapes)
            record.Shapes->push_back(shape);
        return xSerialize::ReadChildren(shape.get(), element, context, true) ? xVolumeLabelKey::Read
                                                                             : xVolumeLabelKey::Failed;
    } else {
        return xVolumeLabelKey::NotOwn;
    }
    return xVolumeLabelKey::Read;
}
