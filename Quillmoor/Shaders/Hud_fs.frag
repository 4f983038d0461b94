#version 330 core
// Overlay text and shapes: the glyph's coverage (red channel), times the opacity, becomes
// the opacity of a flat colour. A shape's "glyph" is one texel of full coverage.
in vec2 glyphCoord;

uniform sampler2D glyph;  // texture unit 0
uniform vec3 text_colour;
uniform float opacity;

out vec4 fragment_color;

void main() {
  float coverage = texture(glyph, glyphCoord).r;
  fragment_color = vec4(text_colour, coverage * opacity);
}
