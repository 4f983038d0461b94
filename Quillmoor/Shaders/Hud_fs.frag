#version 330 core
// Overlay text: the glyph's coverage (red channel) becomes the opacity of a flat colour.
in vec2 glyphCoord;

uniform sampler2D glyph;  // texture unit 0
uniform vec3 text_colour;

out vec4 fragment_color;

void main() {
  float coverage = texture(glyph, glyphCoord).r;
  fragment_color = vec4(text_colour, coverage);
}
