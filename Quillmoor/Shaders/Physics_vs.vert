#version 330 core
// Physics view: the collision shapes' lines in world space.
layout(location = 0) in vec3 position;

uniform mat4 view_proj;

void main() {
  gl_Position = view_proj * vec4(position, 1.0);
  // The lines lie on the very surfaces they outline: a small pull towards the eye keeps
  // them in front of those surfaces while nearer geometry still hides them.
  gl_Position.z -= 0.0005 * gl_Position.w;
}
