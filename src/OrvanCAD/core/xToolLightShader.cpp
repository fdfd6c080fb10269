#include "OrvanCAD/core/xToolLightShader.h"

#include <vtkActor.h>
#include <vtkOpenGLShaderProperty.h>
#include <vtkShader.h>

void xSetToolLightShader(vtkActor *actor)
{
    if (!actor)
        return;
    auto *shader = vtkOpenGLShaderProperty::SafeDownCast(actor->GetShaderProperty());
    if (!shader)
        return;
    // Runs after VTK's own lighting (its tag is kept) and overrides the colour it wrote.
    shader->AddFragmentShaderReplacement("//VTK::Light::Impl", true,
                                         "//VTK::Light::Impl\n"
                                         "  {\n"
                                         "    float toolDiffuse = max(0.0, normalize(normalVCVSOutput).z);\n"
                                         "    float toolSpecular = toolDiffuse > 0.0 ? pow(toolDiffuse, specularPower) : 0.0;\n"
                                         "    fragOutput0 = vec4(ambientColor + diffuseColor * toolDiffuse +\n"
                                         "                       specularColor * toolSpecular, opacity);\n"
                                         "  }\n",
                                         false);
}
