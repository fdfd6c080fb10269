// xViewLayoutOverride: switches the CAD view layout to one with extra views while a tool
// runs and puts the previous layout back afterwards.
//
// Each pair names an extra view kind and the view kind whose camera it follows. All
// operations act on the process-wide view layout and do nothing without one.
//
// Thread safety: GUI thread only.
#pragma once

#include <utility>
#include <vector>

class xViewLayoutOverride
{
public:
    using ViewPairs = std::vector<std::pair<int, int>>;

    // Creates the extra views and switches to layoutType (nothing for -1); the layout
    // active before is remembered for Restore.
    void Apply(int layoutType, const ViewPairs &pairs, bool notify);
    // Removes the extra views and returns to the remembered layout; nothing when inactive.
    void Restore(bool notify);
    // Each extra view takes the camera of its partner when both views exist.
    void CopyCameras();

    bool IsActive() const { return m_savedLayout != -1; }
    int GetSavedLayout() const { return m_savedLayout; }

private:
    int m_savedLayout = -1;
    ViewPairs m_viewPairs;
};
