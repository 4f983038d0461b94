#version 330 core
// The cheapest honest lit-scene shader: the material colour alone, no texture, no
// lights, no shadow lookup. The lit-pass benchmark prices the game's own fragment
// shader against it; the geometry, the draws and the blending stay the game's.

struct Material {
  vec3 ambient;
  vec3 diffuse;
  vec3 specular;
  float shininess;
};

uniform Material material;

out vec4 fragment_color;

void main() {
  fragment_color = vec4(material.diffuse, 1.0);
}
