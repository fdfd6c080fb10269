#include "OrvanCAD/meshlabel/xPinMargins.h"

#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/meshlabel/xPinLabel.h"

#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <algorithm>

void GrowMarginsForPins(vtkPolyData *mesh, xVisualObject *object, float margins[6])
{
    xDocument *document = xDocument::Instance();
    if (!document || !mesh || !object || mesh->GetNumberOfPoints() == 0)
        return;
    double bounds[6];
    mesh->GetBounds(bounds);
    vtkTransform *inverse = object->GetInverseTransform();
    inverse->Update();
    for (const auto &entry : document->GetVisualObjects()) {
        auto *pin = dynamic_cast<xPinLabel *>(entry.get());
        if (!pin)
            continue;
        double local[3];
        inverse->TransformPoint(pin->GetPosition(), local);
        const double half = std::max(pin->GetDiameter(), pin->GetSupportDiameter()) / 2;
        for (int axis = 0; axis < 3; ++axis) {
            const double below = bounds[2 * axis] - (local[axis] - half);
            const double above = (local[axis] + half) - bounds[2 * axis + 1];
            margins[2 * axis] = std::max(margins[2 * axis], static_cast<float>(below));
            margins[2 * axis + 1] = std::max(margins[2 * axis + 1], static_cast<float>(above));
        }
    }
}
