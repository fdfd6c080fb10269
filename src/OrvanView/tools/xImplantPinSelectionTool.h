// xImplantPinSelectionTool: the planning tool of mode 1, selecting, moving and turning
// implants and pins with the mouse and the keyboard. It is a composite: one selected tool
// for the selected implant or pin (xImplantPinSelectedTool: handles, drags, key steps) and
// one hot-spot tool per other live implant and pin (xImplantPinTool), in collection order.
// In the model-teeth layout (17) the selected tooth (object type 32) gets a matching tool
// instead, and the other teeth the hot spots.
//
// Every event goes to the selected tool first; when it does not consume it, to every hot
// spot (results or-ed). Pointer moves with no button held run the nearest-hit competition
// among the hot spots on the tool's pick record; its winner stays valid through the next
// press and release: a left press on it selects its item, rebuilds the tools and hands the
// same press to the new selected tool, so that the item is dragged at once; a right click
// on it opens the item's right-click actions. Views of types 7 and 8 reach no part.
//
// GUI thread only.
#pragma once

#include "OrvanView/tools/xActiveTool.h"

#include <memory>
#include <utility>
#include <vector>

class TItem3D;
class xImplantPinTool;

class xImplantPinSelectionTool : public xActiveTool
{
public:
    xImplantPinSelectionTool();
    ~xImplantPinSelectionTool() override;

    // Builds the selected tool and the hot spots from the main window's 3D collection.
    void RebuildTools();
    void ClearTools();
    // Appends a hot spot for an implant or a pin (other objects get none).
    void AddHotSpotTool(TItem3D *object);

    bool OnMouseMove(int x, int y, int lastX, int lastY, int modifiers, xViewWidgetBase *view,
                     xToolPickInfo *pick) override;
    bool OnMouseLeftBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    bool OnMouseLeftEndDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    bool OnMouseRightBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    bool OnMouseRightEndDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    bool OnMouseMiddleBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    bool OnMouseMiddleEndDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    bool OnMouseWheel(double delta, int modifiers, xViewWidgetBase *view) override;
    bool OnKeyPress(const QString &key, int modifiers, xViewWidgetBase *view) override;
    bool OnKeyRelease(const QString &key, int modifiers, xViewWidgetBase *view) override;
    void OnViewWidgetEvent(xViewWidgetBase *view, int code) override;
    void OnSpareNotify1(xViewWidgetBase *view) override;
    void OnSpareNotify2(xViewWidgetBase *view) override;
    void SetActive(bool) override {}

    // The selected part (xImplantPinSelectedTool or xMatchingTool), or null.
    xActiveTool *GetSelectedTool() const { return m_selected.get(); }
    int GetHotSpotCount() const { return int(m_hotSpots.size()); }
    xImplantPinTool *GetHotSpot(int index) const;

private:
    template <typename Call> bool Forward(Call call);
    template <typename Call> void ForwardAll(Call call);
    TItem3D *WinnerItem() const;

    std::unique_ptr<xActiveTool> m_selected;
    std::vector<std::pair<TItem3D *, std::unique_ptr<xImplantPinTool>>> m_hotSpots;
};
