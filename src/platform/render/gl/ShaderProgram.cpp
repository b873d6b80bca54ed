#include "platform/render/gl/ShaderProgram.h"

#include <epoxy/gl.h>

#include <vector>

namespace zv {
namespace {

// One source serves both kinds of context: the version line is the current context's, and the
// precisions, which ES needs and desktop GL takes and ignores, are the same for both. Samplers too:
// at ES's default low precision the glyphs' edges come out a shade off the desktop picture.
std::string_view VersionLine() { return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\n"; }

constexpr std::string_view kPrecision = "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";

std::string InfoLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)));
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    return std::string(text.data());
}

GLuint Compile(GLenum stage, std::string_view prelude, std::string_view body, std::string& log)
{
    const GLuint shader = glCreateShader(stage);
    const std::string_view version = VersionLine();
    const char* parts[] = {version.data(), kPrecision.data(), prelude.empty() ? "" : prelude.data(), body.data()};
    const GLint lengths[] = {static_cast<GLint>(version.size()), static_cast<GLint>(kPrecision.size()),
                             static_cast<GLint>(prelude.size()), static_cast<GLint>(body.size())};
    glShaderSource(shader, 4, parts, lengths);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        log = InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

ShaderProgram::~ShaderProgram() { Release(); }

bool ShaderProgram::Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                          std::string& error, std::string_view fragmentPrelude)
{
    Release();
    std::string log;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, {}, vertexBody, log);
    if (vertex == 0) {
        error = "shader " + std::string(name) + ", vertex stage: " + log;
        return false;
    }
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentPrelude, fragmentBody, log);
    if (fragment == 0) {
        glDeleteShader(vertex);
        error = "shader " + std::string(name) + ", fragment stage: " + log;
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    // Detached, the stages are freed now rather than with the program: the driver keeps each stage's
    // compiled form for as long as a program holds it, and the linked program no longer needs it.
    glDetachShader(program_, vertex);
    glDetachShader(program_, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "shader " + std::string(name) + ", link: " + InfoLog(program_, true);
        Release();
        return false;
    }
    return true;
}

void ShaderProgram::Release()
{
    if (program_ != 0) {
        glDeleteProgram(program_);
        program_ = 0;
    }
}

void ShaderProgram::Use() const { glUseProgram(program_); }

int ShaderProgram::Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

} // namespace zv
