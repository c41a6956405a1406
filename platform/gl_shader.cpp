/*
 * Compiles shader bodies and links them into GL programs, either as a vertex and fragment pair or
 * as one separable stage. The pair goes through compileShader, which puts the version header in
 * front of each body, and is then linked; a stage leaves compiling and linking to one GL call. On
 * failure GL's log goes to err and the result is 0. A GL context has to be current.
 */
#include "platform/gl_shader.hpp"

#include <epoxy/gl.h>

#include <ostream>
#include <string>

namespace engine {

namespace {

std::string shaderHeader()
{
    // The newline ends the #version line before the body starts. GLES gives floats in fragment
    // shaders no default precision, so its header sets one.
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
}

GLuint compileShader(GLenum type, const char* body, const char* who, std::ostream& err)
{
    const std::string full = shaderHeader() + body;
    const char* text = full.c_str();
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        err << who << ": " << (type == GL_VERTEX_SHADER ? "vertex" : "fragment") << " shader failed to compile: " << log
            << "\n";
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

unsigned buildShaderProgram(const char* vertexBody, const char* fragmentBody, const char* who, std::ostream& err)
{
    // Both stages are compiled before either is checked, so one run reports the errors of both.
    const GLuint vs = compileShader(GL_VERTEX_SHADER, vertexBody, who, err);
    const GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragmentBody, who, err);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here and goes when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        err << who << ": shader program failed to link: " << log << "\n";
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

bool separateStagesAvailable()
{
    // epoxy gives the version as ten times major plus minor, so 4.1 is 41.
    return epoxy_is_desktop_gl() &&
           (epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_separate_shader_objects"));
}

unsigned buildShaderStage(bool vertex, const char* body, const char* who, std::ostream& err)
{
    const std::string full = "#version 330 core\n#extension GL_ARB_separate_shader_objects : require\n" + std::string(body);
    const char* text = full.c_str();
    const GLuint program = glCreateShaderProgramv(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, 1, &text);
    // Stays 0 when no program could be made, so that case fails below too, with an empty log.
    GLint ok = 0;
    if (program) glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        if (program) glGetProgramInfoLog(program, sizeof log, nullptr, log);
        err << who << ": separable " << (vertex ? "vertex" : "fragment") << " stage failed to build: " << log << "\n";
        if (program) glDeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace engine
