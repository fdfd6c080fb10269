// TPolygon::FinishSculpting: the polygon drawn over the 3D view cuts the voxels seen
// through it. The busy cursor and the undo step "Sculpting" end on every path (no mask,
// an exception), not only when the cut succeeds; the step opens only once the mask is
// had, so a sculpt that cannot start leaves no step behind.
#include "OrvanView/objects/TPolygon.h"

#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/PolygonSculpt.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/volume/TRawData.h"
#include "common/MessageDialogs.h"

#include <QApplication>
#include <QCoreApplication>

#include <vtkCamera.h>
#include <vtkRenderer.h>

#include <cmath>
#include <exception>

namespace {
namespace sculpting_detail {

// The busy cursor of one sculpt (replacing any override cursor), restored when it ends.
class BusyCursor
{
public:
    BusyCursor()
    {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// The undo step "Sculpting" of the volume, closed when the sculpt ends.
class UndoStep
{
public:
    UndoStep(TMainForm *form, TRawData *volume) : m_form(form)
    {
        if (m_form)
            m_step = m_form->StartUndoOperation(volume, QCoreApplication::translate("TPolygon", "Sculpting"));
    }
    ~UndoStep()
    {
        if (m_form && m_step >= 0)
            m_form->EndUndoOperation(m_step);
    }
    UndoStep(const UndoStep &) = delete;
    UndoStep &operator=(const UndoStep &) = delete;

private:
    TMainForm *m_form;
    int m_step = -1;
};

// The display of a 3D view as the sculpt sees it: size, the near plane's affine map, the
// camera's direction and the world size of one display pixel.
bool MeasureView(xViewWidgetBase *view, TSculptView &out)
{
    vtkRenderer *renderer = view->GetMainRenderer();
    if (!renderer || !view->GetCamera())
        return false;
    const int *size = renderer->GetSize();
    out.width = size[0];
    out.height = size[1];
    double o[3], x[3], y[3];
    view->DisplayToWorld(0, 0, o);
    view->DisplayToWorld(1, 0, x);
    view->DisplayToWorld(0, 1, y);
    double pixel = 0;
    for (int a = 0; a < 3; ++a) {
        out.origin[a] = o[a];
        out.alongX[a] = x[a] - o[a];
        out.alongY[a] = y[a] - o[a];
        pixel += out.alongX[a] * out.alongX[a];
    }
    out.footprint = int(std::ceil(std::sqrt(pixel)));
    view->GetCamera()->GetDirectionOfProjection(out.direction);
    return out.width > 0 && out.height > 0;
}

} // namespace sculpting_detail
} // namespace

bool TPolygon::FinishSculpting(xViewWidgetBase *view)
{
    TMainForm *form = ViewerMainForm();
    bool cut = false;
    try {
        FinishCreation();
        BuildDisplayPolygon(view);
        TRawData *volume = view && view->GetVolume() ? view->GetVolume() : TRawData::Current();
        if (view && volume) {
            const sculpting_detail::BusyCursor busy;
            // The mask first: without it (the volume has told the user) nothing changes
            // and no step is opened.
            if (volume->InitSculptMask()) {
                const sculpting_detail::UndoStep step(form, volume);
                TSculptView geometry;
                if (sculpting_detail::MeasureView(view, geometry))
                    MarkPolygonRays(*volume, m_display, m_invert != 0, geometry);
                volume->ApplySculptMask(false, volume->minValue);
                volume->stateWord = 1;
                if (form)
                    form->RefreshVolume(1);
                cut = true;
            }
        }
    } catch (const std::exception &) {
        ShowExceptionMessage(QStringLiteral("Sculpting error - CutPolygon!"));
        cut = false;
    }
    if (form)
        form->ObjectChanged(this);
    return cut;
}
