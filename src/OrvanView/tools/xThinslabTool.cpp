#include "OrvanView/tools/xThinslabTool.h"

#include "OrvanView/objects/TThinSlab.h"

xThinslabTool::xThinslabTool(TThinSlab *slab)
    : xDragPartTool(slab, {TThinSlab::kCentrePart, TThinSlab::kHandlePart, TThinSlab::kFacesPart})
{}

int xThinslabTool::StateOfPart(int part) const
{
    return part == TThinSlab::kCentrePart ? 1 : part == TThinSlab::kHandlePart ? 7 : 14;
}

void xThinslabTool::DragPart(int part, const double point[3], xViewWidgetBase *view)
{
    auto *slab = static_cast<TThinSlab *>(m_object.data());
    if (part == TThinSlab::kCentrePart)
        slab->MoveCenter(point, view);
    else if (part == TThinSlab::kHandlePart)
        slab->Rotate(point, view);
    else
        slab->Resize(point, view);
}
