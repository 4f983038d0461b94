/*
 * Compiles a vertex and a fragment source and links them into one program; the file and in-memory
 * constructors meet in compileSource(). A failed step ends the process instead of returning, so
 * callers need no error check after a constructor or link(). Linking is a separate call because
 * attribute locations have to be bound before it.
 */
#include "render/Shader.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "base/Console.h"
#include "base/Facts.h"

namespace vorn {

namespace {

// Writes an info log alone on standard error, then ends the process with the pause.
// `fetchLog` fills a buffer of the given size (which includes the terminating NUL).
template <class FetchLog>
[[noreturn]] void failWithLog(GLint logLength, FetchLog fetchLog) {
  // A driver may report no log at all; the buffer still holds the terminating NUL.
  std::vector<GLchar> log(static_cast<std::size_t>(logLength > 0 ? logLength : 1), '\0');
  fetchLog(static_cast<GLsizei>(log.size()), log.data());
  log.back() = '\0';
  std::cerr << log.data() << std::endl;
  exitFatal();
}

}  // namespace

// Vertex ids 0, 1 and 2 give corners (0,0), (2,0) and (0,2), hence clip positions (-1,-1), (3,-1)
// and (-1,3). That triangle contains the whole -1..1 square, and clipping removes the rest.
const char* const Shader::wholeViewVertexSource = R"(#version 330 core
out vec2 clip_xy;
void main() {
  vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  clip_xy = corner * 2.0 - 1.0;
  gl_Position = vec4(clip_xy, 1.0, 1.0);
}
)";

Shader::Shader(const char* vertexPath, const char* fragmentPath) {
  createProgram();
  vertexShader = compileFile(vertexPath, GL_VERTEX_SHADER);
  fragmentShader = compileFile(fragmentPath, GL_FRAGMENT_SHADER);
}

Shader::Shader(Sources sources) {
  createProgram();
  vertexShader = compileSource(sources.vertex, GL_VERTEX_SHADER);
  fragmentShader = compileSource(sources.fragment, GL_FRAGMENT_SHADER);
}

void Shader::createProgram() {
  program = glCreateProgram();
  if (program == 0) {
    std::cerr << "ERROR: Could not create Programm." << std::endl;
    exitFatal();
  }
}

// GL only marks a shader for deletion while it is attached. Deleting the program first detaches
// both, unless it is still current; then all three go once another program is used.
Shader::~Shader() {
  glDeleteProgram(program);
  glDeleteShader(vertexShader);
  glDeleteShader(fragmentShader);
}

GLuint Shader::compileFile(const char* path, GLenum shaderType) {
  std::ifstream file(path);
  if (!file) {
    // A missing source is a broken installation: no pause, the player cannot fix it.
    std::cerr << "ERROR: Loadfile '" << path << "'," << std::endl;
    std::exit(1);
  }
  const std::string source{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  file.close();
  return compileSource(source, shaderType);
}

GLuint Shader::compileSource(const std::string& source, GLenum shaderType) {
  // The new name goes straight into the member, and the constructors then assign the same value
  // again. A type other than GL_VERTEX_SHADER lands in fragmentShader.
  GLuint& target = shaderType == GL_VERTEX_SHADER ? vertexShader : fragmentShader;
  target = glCreateShader(shaderType);
  if (target == 0) {
    std::cerr << "ERROR: Could not create Shader." << std::endl;
    exitFatal();
  }
  const GLchar* text = source.c_str();
  // With no lengths given, GL reads up to the first NUL. It copies the text, so `source` need not
  // outlive the call.
  glShaderSource(target, 1, &text, nullptr);
  glCompileShader(target);

  GLint compiled = GL_FALSE;
  glGetShaderiv(target, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_FALSE || glIsShader(target) == GL_FALSE) {
    GLint logLength = 0;
    glGetShaderiv(target, GL_INFO_LOG_LENGTH, &logLength);
    const GLuint shader = target;
    failWithLog(logLength, [shader](GLsizei size, GLchar* log) {
      glGetShaderInfoLog(shader, size, nullptr, log);
    });
  }
  return target;
}

void Shader::link() {
  glAttachShader(program, vertexShader);
  glAttachShader(program, fragmentShader);
  // Output locations take effect at the next link, so this has to stand before glLinkProgram.
  glBindFragDataLocation(program, 0, facts::fragmentOutput);
  glLinkProgram(program);

  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked == GL_FALSE) {
    GLint logLength = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    const GLuint linkedProgram = program;
    failWithLog(logLength, [linkedProgram](GLsizei size, GLchar* log) {
      glGetProgramInfoLog(linkedProgram, size, nullptr, log);
    });
  }
}

}  // namespace vorn
