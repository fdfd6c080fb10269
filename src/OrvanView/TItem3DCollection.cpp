#include "OrvanView/TItem3DCollection.h"

int TItem3DCollection::AddObject(int objectType, int flag)
{
    Q_UNUSED(flag);
    m_types.append(objectType);
    return m_types.size() - 1;
}

void TItem3DCollection::CheckCollisions(void *item, int flag, int mode)
{
    Q_UNUSED(item);
    Q_UNUSED(flag);
    Q_UNUSED(mode);
    // Only spheres exist so far: nothing can collide.
    ++m_collisionChecks;
}

void TItem3DCollection::OnViewState(xViewWidgetBase *, int)
{}

TObject3D *TItem3DCollection::FindObjectOfProp(vtkProp *) const
{
    return nullptr;
}

void TItem3DCollection::DeleteObjectOrPoint(TObject3D *, const QPoint &)
{}

void TItem3DCollection::AddToothMarker(const double point[3], const QString &name, int)
{
    m_toothMarkers.append(ToothMarker{name, {point[0], point[1], point[2]}});
    if (!pendingToothNames.isEmpty() && pendingToothNames.first() == name)
        pendingToothNames.removeFirst();
}

void TItem3DCollection::TranslateObjects(const double shift[3])
{
    // Tooth markers are the only positioned objects held so far.
    for (ToothMarker &marker : m_toothMarkers)
        for (int a = 0; a < 3; ++a)
            marker.point[std::size_t(a)] -= shift[a];
}

void TItem3DCollection::SaveImageReferences(CXml &, const QString &, xViewWidgetBase *, int)
{
    // No object of the kinds that reference saved images (implants, anatomy) exists yet.
}

void TItem3DCollection::ClearSelection(bool)
{
    // None of the items held so far can be selected.
}
