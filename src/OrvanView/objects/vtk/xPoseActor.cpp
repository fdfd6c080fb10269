#include "OrvanView/objects/vtk/xPoseActor.h"

#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>
#include <vtkTransform.h>

#include <algorithm>

vtkStandardNewMacro(xPoseActor);

xPoseActor::Pose xPoseActor::GetPose()
{
    Pose pose;
    std::copy(Position, Position + 3, pose.position.begin());
    std::copy(Origin, Origin + 3, pose.origin.begin());
    std::copy(Scale, Scale + 3, pose.scale.begin());
    std::copy(Orientation, Orientation + 3, pose.orientation.begin());
    vtkMatrix4x4::DeepCopy(pose.rotation.data(), Transform->GetMatrix());
    return pose;
}

void xPoseActor::SetPose(const Pose &pose)
{
    std::copy(pose.position.begin(), pose.position.end(), Position);
    std::copy(pose.origin.begin(), pose.origin.end(), Origin);
    std::copy(pose.scale.begin(), pose.scale.end(), Scale);
    std::copy(pose.orientation.begin(), pose.orientation.end(), Orientation);
    Transform->SetMatrix(pose.rotation.data());
    IsIdentity = 0;
    Modified();
}
