#pragma once

namespace zv {

class ShaderProgram;
struct FogFrame;

// Where one program keeps the fog's uniforms, looked up once when it is built.
struct FogUniforms {
    int eye = -1;
    int shape = -1;
    int colour = -1;
    int drift = -1;
    int time = -1;

    static FogUniforms Of(const ShaderProgram& program);
    // On the program in use.
    void Set(const FogFrame& frame) const;
};

} // namespace zv
