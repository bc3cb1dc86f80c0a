/*
 * Compiles and links GLSL ES 3.00 programs and remembers where their uniforms sit. Build turns two
 * sources into shader objects and links them into m_id; Uniform then looks names up in that
 * program. An id of 0 stands for an empty program. Building, use and destruction all need a
 * current OpenGL context.
 */
#include "engine/render/gl_program.h"

#include "engine/core/log.h"

#include <vector>

namespace Engine::Gl
{
namespace
{
GLuint Compile(std::string_view a_name, GLenum a_stage, std::string_view a_source, std::string_view a_defines)
{
    // The version directive must come first in the source, so the defines can only go after it.
    const std::string source = "#version 300 es\n" + std::string(a_defines) + "\n" + std::string(a_source);
    const GLuint shader = glCreateShader(a_stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing zero and may be 0; one byte at least keeps log.data()
    // a valid string.
    std::vector<char> log(std::size_t(std::max(length, 1)));
    glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    Log::Error("Shader {} ({}) does not compile: {}", a_name, a_stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
               log.data());
    glDeleteShader(shader);
    return 0;
}
} // namespace

bool Program::Build(std::string_view a_name, std::string_view a_vertex, std::string_view a_fragment,
                    std::string_view a_defines)
{
    const GLuint vertex = Compile(a_name, GL_VERTEX_SHADER, a_vertex, a_defines);
    const GLuint fragment = Compile(a_name, GL_FRAGMENT_SHADER, a_fragment, a_defines);
    // Both stages are compiled before this test, so one run logs the errors of both.
    // glDeleteShader ignores 0.
    if (!vertex || !fragment)
    {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return false;
    }
    m_id = glCreateProgram();
    glAttachShader(m_id, vertex);
    glAttachShader(m_id, fragment);
    glLinkProgram(m_id);
    // Attached shaders are only marked for deletion here and go away with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(m_id, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        std::vector<char> log(1024);
        glGetProgramInfoLog(m_id, GLsizei(log.size()), nullptr, log.data());
        Log::Error("Shader {} does not link: {}", a_name, log.data());
        glDeleteProgram(m_id);
        m_id = 0;
        return false;
    }
    return true;
}

Program::~Program()
{
    if (m_id)
        glDeleteProgram(m_id);
}

GLint Program::Uniform(const char* a_name)
{
    const auto found = m_uniforms.find(a_name);
    if (found != m_uniforms.end())
        return found->second;
    // A result of -1 is cached too, so ask for names only after Build has succeeded.
    const GLint location = m_id ? glGetUniformLocation(m_id, a_name) : -1;
    m_uniforms.emplace(a_name, location);
    return location;
}
} // namespace Engine::Gl
