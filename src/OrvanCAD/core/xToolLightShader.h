// The tool light of the CAD views: one white headlight. Replaces the lighting part of an
// actor's fragment shader so that the surface is lit by the diffuse term from its view-
// space normal's z and a specular term, whatever lights the renderer holds.
//
// Thread safety: GUI thread, like the actor.
#pragma once

class vtkActor;

// Sets the replacement on the actor's shader property (nothing for a null actor). The
// actor must be lit (its property's lighting on), as every surface actor is by default.
void xSetToolLightShader(vtkActor *actor);
