#include "render/Texture.h"

#include <IL/il.h>
#include <IL/ilu.h>

#include <iostream>
#include <string>

#include "render/WidePath.h"

namespace vorn {

namespace {

void reportLoadFailure() {
  const ILenum error = ilGetError();
  // iluErrorString reads a message table that only iluInit sets up: model textures
  // can fail to load before any Texture has initialised the utility library, and the
  // lookup then dereferences a null table. Initialising again is harmless.
  iluInit();
  std::cout << "IMAGE loading failed - IL reports error: " << static_cast<unsigned>(error) << ","
            << iluErrorString(error) << std::endl;
}

void reportConversionFailure() {
  std::cout << "IMAGE cinversion failed - IL reoisrts error: " << static_cast<unsigned>(ilGetError())
            << std::endl;
}

// Loads the path into the bound image and converts it to RGBA bytes. False when
// nothing could be loaded; a failed conversion is reported and the image kept as is.
bool loadBoundImage(const wchar_t* path) {
  if (!ilLoadImage(narrowPath(path).c_str())) {
    reportLoadFailure();
    return false;
  }
  if (!ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE)) reportConversionFailure();
  return true;
}

// Uploads the bound image to level 0 of the texture bound to GL_TEXTURE_2D, with the
// image's own format as internal and pixel format. An image left unconverted is
// uploaded only when GL can read it as bytes of a format it accepts for both, with
// byte-aligned rows; anything else would make GL read past the image or fail.
// Returns whether level 0 was filled.
bool uploadBoundImage() {
  const ILint format = ilGetInteger(IL_IMAGE_FORMAT);
  const ILint type = ilGetInteger(IL_IMAGE_TYPE);
  const bool readable = type == IL_UNSIGNED_BYTE && (format == IL_RGBA || format == IL_RGB);
  if (!readable) return false;
  GLint savedAlignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &savedAlignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, format, ilGetInteger(IL_IMAGE_WIDTH), ilGetInteger(IL_IMAGE_HEIGHT),
               0, static_cast<GLenum>(format), GL_UNSIGNED_BYTE, ilGetData());
  glPixelStorei(GL_UNPACK_ALIGNMENT, savedAlignment);
  return true;
}

}  // namespace

Texture::Texture(const wchar_t* path) {
  ilInit();
  iluInit();
  ILuint image = 0;
  ilGenImages(1, &image);
  ilBindImage(image);
  if (loadBoundImage(path)) {
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (uploadBoundImage()) glGenerateMipmap(GL_TEXTURE_2D);
  }
  // Nothing reads the decoded image again once it is on the GPU.
  ilDeleteImages(1, &image);
}

Texture::~Texture() { glDeleteTextures(1, &id); }

GLuint loadTextureFile(const wchar_t* path) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  ilInit();
  ILuint image = 0;
  ilGenImages(1, &image);
  ilBindImage(image);
  // Model textures arrive bottom row first whatever the file stores; this setting is
  // global to the image library and stays for every later load.
  ilEnable(IL_ORIGIN_SET);
  ilOriginFunc(IL_ORIGIN_LOWER_LEFT);
  if (!loadBoundImage(path)) {
    ilDeleteImages(1, &image);
    return texture;
  }
  glBindTexture(GL_TEXTURE_2D, texture);
  if (uploadBoundImage()) glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, 0);
  ilDeleteImages(1, &image);
  return texture;
}

}  // namespace vorn
