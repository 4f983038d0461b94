#version 330 core
// Lit scene pass: meshes and cubes in world space, with the sun's shadow-map
// coordinates. Inputs sit where the mesh and cube vertex arrays deliver them.

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;

uniform mat4 model;            // model to world
uniform mat4 view_proj;        // world to the camera's clip space
uniform mat4 light_view_proj;  // world to shadow-map texture space (bias included)

out vec3 world_position;
out vec3 world_normal;
out vec2 tex_coords;
out vec4 shadow_coords;

void main() {
  vec4 world = model * vec4(position, 1.0);
  world_position = world.xyz;
  // Normal matrix: keeps normals perpendicular under the cubes' non-uniform scales.
  world_normal = mat3(transpose(inverse(model))) * normal;
  tex_coords = uv;
  shadow_coords = light_view_proj * world;
  gl_Position = view_proj * world;
}
