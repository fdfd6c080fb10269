// xPoseActor: a vtkActor whose whole pose (position, origin, scale, orientation angles and
// the accumulated rotation they came from) can be read and set back bit for bit, so that
// an undo snapshot restores exactly the matrix the actor had. Not thread-safe (as
// vtkActor).
#pragma once

#include <vtkActor.h>

#include <array>

class xPoseActor : public vtkActor
{
public:
    struct Pose {
        std::array<double, 3> position{};
        std::array<double, 3> origin{};
        std::array<double, 3> scale{{1, 1, 1}};
        std::array<double, 3> orientation{};
        std::array<double, 16> rotation{};
    };

    static xPoseActor *New();
    vtkTypeMacro(xPoseActor, vtkActor);

    Pose GetPose();
    void SetPose(const Pose &pose);

protected:
    xPoseActor() = default;
    ~xPoseActor() override = default;

private:
    xPoseActor(const xPoseActor &) = delete;
    void operator=(const xPoseActor &) = delete;
};
