#version 330 core
// Depth pass into the sun's shadow map. Position at location 0, where the mesh
// vertex arrays deliver it; this program binds no locations by name.

layout(location = 0) in vec3 position;

uniform mat4 light_view_proj;  // world to the sun's clip space
uniform mat4 model;            // model to world

void main() {
  gl_Position = light_view_proj * model * vec4(position, 1.0);
}
