/*
 * Looks up a program's fog uniforms by name and later writes a frame's values to them.
 */
#include "platform/render/gl/FogUniforms.h"

#include "platform/render/gl/FogFrame.h"
#include "platform/render/gl/ShaderProgram.h"

#include <epoxy/gl.h>

namespace zv {

FogUniforms FogUniforms::Of(const ShaderProgram& program)
{
    // The order follows the struct's fields, since they are filled by position.
    return {program.Uniform("uEye"), program.Uniform("uFog"), program.Uniform("uFogColour"),
            program.Uniform("uFogNoise"), program.Uniform("uTime")};
}

// OpenGL ignores a write to location -1.
void FogUniforms::Set(const FogFrame& frame) const
{
    glUniform3f(eye, frame.eye.x, frame.eye.y, frame.eye.z);
    glUniform4fv(shape, 1, frame.shape.data());
    glUniform3fv(colour, 1, frame.colour.data());
    glUniform1f(drift, frame.drift);
    glUniform1f(time, frame.time);
}

} // namespace zv
