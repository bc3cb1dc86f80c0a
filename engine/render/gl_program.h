#pragma once

// Shader programs of the drawing side. Private to the render library.

#include <GLES3/gl3.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace Engine::Gl
{
class Program
{
public:
    Program() = default;
    // Compiles both stages with a_defines put after the version line; logs and leaves the
    // program empty when either fails.
    bool Build(std::string_view a_name, std::string_view a_vertex, std::string_view a_fragment,
               std::string_view a_defines = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    GLuint Id() const { return m_id; }
    // -1 for a uniform the compiler removed; setting it is then harmless.
    GLint Uniform(const char* a_name);
    void Use() const { glUseProgram(m_id); }

private:
    GLuint m_id = 0;
    std::unordered_map<std::string, GLint> m_uniforms;
};
} // namespace Engine::Gl
