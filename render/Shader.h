#pragma once
#include <GL/glew.h>

#include <string>

namespace vorn {

// One GL program built from a vertex and a fragment source file, or from sources the
// game holds itself. Owns the program and both shader objects and deletes them on
// destruction. Every failure is fatal: a message on standard error, usually the console
// pause, exit status 1. Not copyable; owners keep it behind a std::unique_ptr.
// Calling order: construct, optionally glBindAttribLocation on `program`, link() once.
class Shader {
 public:
  Shader(const char* vertexPath, const char* fragmentPath);
  // GLSL texts compiled as they are: a program that needs no file of the asset tree.
  struct Sources {
    const char* vertex;
    const char* fragment;
  };
  explicit Shader(Sources sources);
  // A vertex stage for a pass over the whole viewport: one triangle, drawn with
  // glDrawArrays(GL_TRIANGLES, 0, 3) from an empty vertex array, at the far plane; it
  // hands the fragment stage `clip_xy`, the fragment's place in clip space (-1..1).
  static const char* const wholeViewVertexSource;
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  // Attaches both shaders, binds the fragment output (facts::fragmentOutput) to colour 0, links.
  void link();

  GLuint program = 0;
  GLuint vertexShader = 0;
  GLuint fragmentShader = 0;

 private:
  void createProgram();
  GLuint compileFile(const char* path, GLenum shaderType);
  GLuint compileSource(const std::string& source, GLenum shaderType);
};

}  // namespace vorn
