#pragma once
#include <GL/glew.h>
#include <string>

namespace vorn {

// An owning 2D texture made from one image file through DevIL.
// `id` is 0 when the image failed to load. The texture stays bound after construction.
// Paths are wide strings; they are converted to UTF-8 at the image library call.
class Texture {
 public:
  explicit Texture(const wchar_t* path);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  GLuint id = 0;
};

// Loads a model texture and returns a bare texture name that the caller keeps for
// the whole process (never deleted). Sets the image library's origin to lower left,
// globally and for good. On a load failure the name exists without an image.
GLuint loadTextureFile(const wchar_t* path);

}  // namespace vorn
