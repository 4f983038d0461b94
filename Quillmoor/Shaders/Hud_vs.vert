#version 330 core
// Overlay text: one glyph quad in window pixels.
layout(location = 0) in vec4 vertex;  // xy: position in pixels, zw: texture coordinate

uniform mat4 projection;  // window pixels to clip space, fixed when the overlay is made

out vec2 glyphCoord;

void main() {
  gl_Position = projection * vec4(vertex.xy, 0.0, 1.0);
  glyphCoord = vertex.zw;
}
