// How a mesh label is drawn: colouring, texture, views, 2D representations and the
// visual-property overrides.
#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include "OrvanCAD/meshlabel/xLabelDisplay.h"

#include "OrvanCAD/core/x2DRepresentation.h"
#include "OrvanCAD/core/xCADEnvironmentObjects.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/core/xViewWidget.h"

#include <vtkActor.h>
#include <vtkColorTransferFunction.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkOpenGLTexture.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSMPTools.h>
#include <vtkTexture.h>

#include <algorithm>
#include <cstring>

namespace {
namespace mesh_label_display_detail {

void SetActorColor(vtkActor *actor, const double rgb[3])
{
    for (vtkProperty *property : {actor->GetProperty(), actor->GetBackfaceProperty()})
        if (property)
            property->SetColor(rgb[0], rgb[1], rgb[2]);
}

} // namespace mesh_label_display_detail
} // namespace

// ---------------------------------------------------------------- property overrides

void xMeshLabel::SetVisible(bool visible, bool rerender, void *sender)
{
    label_display::SetVisible(*this, m_representations, visible, sender);
    label_display::Render(rerender);
}

void xMeshLabel::SetPickable(bool pickable, bool rerender)
{
    xVisualObject::SetPickable(pickable, false);
    label_display::Render(rerender);
}

void xMeshLabel::SetColor(const Color &color, bool rerender)
{
    using namespace mesh_label_display_detail;
    ClearImages();
    xVisualObject::SetColor(color, false);
    BuildDistanceColorMap();
    const double white[3] = {1, 1, 1};
    const double own[3] = {color[0], color[1], color[2]};
    SetActorColor(GetActor(), m_texture ? white : own);
    m_representations.SetColors(color.data(), GetOpacity());
    label_display::Render(rerender);
}

void xMeshLabel::SetOpacity(double opacity, bool rerender, void *sender)
{
    xVisualObject::SetOpacity(opacity, false, sender);
    BuildDistanceColorMap();
    const Color colour = GetColor();
    m_representations.SetColors(colour.data(), opacity);
    if (m_opacityCallback)
        m_opacityCallback(opacity);
    label_display::Render(rerender);
}

void xMeshLabel::SetLocked(bool locked, bool rerender)
{
    xVisualObject::SetLocked(locked, false);
    label_display::Render(rerender);
}

void xMeshLabel::SetComputeContacts(bool on, bool rerender)
{
    xVisualObject::SetComputeContacts(on, false);
    UpdateMapperColoring();
    vtkPolyData *mesh = GetMesh();
    if (!on && mesh)
        if (auto *distances = vtkDoubleArray::SafeDownCast(mesh->GetPointData()->GetScalars())) {
            distances->FillValue(0.0);
            distances->Modified();
            BuildDistanceColorMap();
        }
    if (GetDocumentIndex() != -1)
        if (xDocumentState *state = xDocumentState::Get())
            state->NotifyObjectEvent(nullptr, 5, GetId());
    label_display::Render(rerender);
}

void xMeshLabel::DetachFromViews()
{
    label_display::Detach(*this, m_representations);
}

void xMeshLabel::SetRenderOverlay(bool on)
{
    if (on == IsRenderOverlay())
        return;
    xVisualObject::SetRenderOverlay(on);
    DetachFromViews();
}

// ---------------------------------------------------------------- views

int xMeshLabel::GetRenderValue() const
{
    return m_texture ? 1 : 0;
}

void xMeshLabel::UpdateRender(xViewWidget *view, int mode)
{
    if (!view)
        return;
    // The CAD views show the standard view mode 0.
    const bool modesMatch = GetViewMode() == 0;
    if (!view->Is3DView()) {
        if (mode == 3) {
            m_representations.Remove(view);
            if (modesMatch)
                view->RemoveProp(GetActor());
            return;
        }
        label_display::UpdateOutline(*this, m_representations, view, mode);
    }
    if (mode == 2 && modesMatch && (GetRenderFlags() & 1))
        view->AddActor(GetActor(), IsRenderOverlay(), GetRenderValue());
    else if (mode == 3 && view->Is3DView() && modesMatch)
        view->RemoveProp(GetActor());
}

void xMeshLabel::Update2DRepresentations(xViewWidget *view)
{
    vtkPolyData *mesh = GetMesh();
    if (!mesh || mesh->GetNumberOfCells() == 0 || m_representations.Empty())
        return;
    if (view) {
        if (x2DRepresentation *representation = Get2DRepresentation(view))
            representation->UpdateKind(0);
        return;
    }
    // Serial: the representations' cutters share VTK's pipeline executives.
    m_representations.UpdateAll(0);
}

// ---------------------------------------------------------------- colouring

void xMeshLabel::UpdateMapperColoring()
{
    vtkPolyDataMapper *mapper = GetMapper();
    if (!mapper)
        return;
    if (GetComputeContacts()) {
        mapper->ScalarVisibilityOn();
        mapper->SetScalarModeToUsePointData();
        mapper->SetColorModeToMapScalars();
        mapper->SetLookupTable(m_distanceColorMap);
        mapper->InterpolateScalarsBeforeMappingOff();
        BuildDistanceColorMap();
        return;
    }
    auto *input = vtkPolyData::SafeDownCast(mapper->GetInputDataObject(0, 0));
    if (input && input->GetPointData()->GetArray("Colors")) {
        input->GetPointData()->SetActiveScalars("Colors");
        mapper->SetScalarModeToUsePointData();
        mapper->SetColorModeToDirectScalars();
        mapper->ScalarVisibilityOn();
        mapper->InterpolateScalarsBeforeMappingOff();
        return;
    }
    mapper->ScalarVisibilityOff();
}

void xMeshLabel::BuildDistanceColorMap()
{
    float range = 1.0f;
    bool twoColours = false;
    if (xComputeContact *contact = xComputeContact::Instance()->get()) {
        range = contact->GetContactRange();
        twoColours = contact->GetTwoColors() != 0;
    }
    const Color colour = GetColor();
    vtkColorTransferFunction *map = m_distanceColorMap;
    map->RemoveAllPoints();
    map->AddRGBPoint(-range, 1, 0, 0);
    if (twoColours) {
        map->AddRGBPoint(-0.15, 1, 0, 0);
    } else {
        map->AddRGBPoint(-0.75 * range, 1, 1, 0);
        map->AddRGBPoint(-0.5 * range, 0, 1, 0);
        map->AddRGBPoint(-0.25 * range, 0, 1, 1);
        map->AddRGBPoint(0, 0, 0, 1);
    }
    map->AddRGBPoint(0.15, colour[0], colour[1], colour[2]);
    map->SetAlpha(std::clamp(GetOpacity(), 0.0, 1.0));
    map->SetAboveRangeColor(colour[0], colour[1], colour[2]);
    map->SetBelowRangeColor(1, 0, 0);
    map->UseAboveRangeColorOn();
    map->UseBelowRangeColorOn();
    if (vtkPolyDataMapper *mapper = GetMapper())
        mapper->SetScalarRange(-range, 0);
}

// ---------------------------------------------------------------- texture

void xMeshLabel::SetTexture(vtkFloatArray *coords, vtkImageData *image)
{
    using namespace mesh_label_display_detail;
    vtkPolyData *mesh = GetMesh();
    if (coords && image) {
        ClearTexture();
        if (!mesh || coords->GetNumberOfComponents() != 2 || coords->GetNumberOfTuples() != mesh->GetNumberOfPoints() ||
            image->GetNumberOfPoints() < 1)
            return;
        m_textureImage = vtkSmartPointer<vtkImageData>::New();
        m_textureImage->DeepCopy(image);
        m_textureCoords = vtkSmartPointer<vtkFloatArray>::New();
        m_textureCoords->SetName("TextureCoordinates2D");
        m_textureCoords->SetNumberOfComponents(2);
        m_textureCoords->SetNumberOfTuples(coords->GetNumberOfTuples());
        const float *from = coords->GetPointer(0);
        float *to = m_textureCoords->GetPointer(0);
        vtkSMPTools::For(0, 2 * coords->GetNumberOfTuples(), [&](vtkIdType begin, vtkIdType end) {
            std::memcpy(to + begin, from + begin, static_cast<std::size_t>(end - begin) * sizeof(float));
        });
    } else {
        UpdateMapperColoring();
    }
    if (!m_textureCoords || !m_textureImage || !mesh ||
        m_textureCoords->GetNumberOfTuples() != mesh->GetNumberOfPoints() ||
        m_textureCoords->GetNumberOfComponents() != 2 || m_textureImage->GetNumberOfPoints() < 1) {
        ClearTexture();
        return;
    }
    m_texture = vtkSmartPointer<vtkOpenGLTexture>::New();
    m_texture->SetInputData(m_textureImage);
    m_texture->EdgeClampOn();
    m_texture->SetBlendingMode(vtkTexture::VTK_TEXTURE_BLENDING_MODE_REPLACE);
    mesh->GetPointData()->AddArray(m_textureCoords);
    mesh->GetPointData()->SetActiveTCoords("TextureCoordinates2D");
    if (m_splitMesh && m_displayMesh->GetNumberOfPoints() == mesh->GetNumberOfPoints()) {
        m_displayMesh->GetPointData()->AddArray(m_textureCoords);
        m_displayMesh->GetPointData()->SetActiveTCoords("TextureCoordinates2D");
    }
    GetActor()->SetTexture(m_texture);
    const double white[3] = {1, 1, 1};
    SetActorColor(GetActor(), white);
}

void xMeshLabel::ClearTexture()
{
    using namespace mesh_label_display_detail;
    if (GetActor())
        GetActor()->SetTexture(nullptr);
    if (m_textureCoords)
        for (vtkPolyData *mesh : {GetMesh(), m_displayMesh.Get()})
            if (mesh)
                mesh->GetPointData()->RemoveArray("TextureCoordinates2D");
    const bool hadTexture = m_texture != nullptr;
    m_texture = nullptr;
    m_textureImage = nullptr;
    m_textureCoords = nullptr;
    if (hadTexture && GetActor()) {
        const Color colour = GetColor();
        const double own[3] = {colour[0], colour[1], colour[2]};
        SetActorColor(GetActor(), own);
    }
}
