#pragma once

#include <string>
#include <string_view>

namespace zv {

// One linked vertex and fragment shader pair. Sources are written in the part of GLSL that
// OpenGL ES 3.0 shares with desktop 3.3; the current context's version line and the precisions are
// put before them here.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // False with `error` naming the program and the compiler's message. `fragmentPrelude` is put
    // before the fragment body: functions shared by several programs.
    bool Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody, std::string& error,
               std::string_view fragmentPrelude = {});
    void Release();
    void Use() const;
    // -1 when the uniform is absent or optimised away; look it up once, at build time.
    int Uniform(const char* name) const;
    unsigned Id() const { return program_; }

private:
    unsigned program_ = 0;
};

} // namespace zv
