#version 330 core
// Physics view: one bright colour that no surface of the level has.
out vec4 fragment_color;

void main() {
  fragment_color = vec4(1.0, 0.2, 1.0, 1.0);
}
