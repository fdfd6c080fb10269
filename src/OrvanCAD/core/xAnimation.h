// xAnimation: what the animator of the CAD views runs. Start is called once when the
// animator takes the animation over, Update(dt) once per tick with the step in seconds
// (answering whether more updates are wanted), Finish once at the end to put the end
// state in place.
//
// Thread safety: GUI thread only.
#pragma once

class xAnimation
{
public:
    virtual ~xAnimation() = default;
    virtual void Start() = 0;
    virtual void Finish() = 0;
    virtual bool Update(float dt) = 0;
};
