#version 330 core
// Depth pass: only depth is written; the shadow framebuffer has no colour buffer.

void main() {
}
