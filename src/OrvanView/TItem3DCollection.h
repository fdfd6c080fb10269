// TItem3DCollection: the main form's collection of 3D items (implants, pins, spheres,
// ...), addressed by object type code. GUI thread only.
#pragma once

#include <QVector>

class TItem3DCollection
{
public:
    static constexpr int kSphere = 37;

    // Creates a 3D item of the type and adds it; returns its index.
    int AddObject(int objectType, int flag);
    // Collision check of implants and pins against nerves, sleeves, other implants and the
    // anatomy meshes (mode 2: only the messages the settings allow).
    void CheckCollisions(void *item, int flag, int mode);

    int count() const { return m_types.size(); }
    int typeAt(int index) const { return m_types.value(index, -1); }
    int collisionChecks() const { return m_collisionChecks; }

private:
    QVector<int> m_types;
    int m_collisionChecks = 0;
};
