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
