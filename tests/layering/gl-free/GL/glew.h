// Stands in for <GL/glew.h> on the include path of the GL-free rules and their unit
// tests, ahead of the system's headers: any include of it, direct or through a
// header that draws, stops the build here.
#error "GL-free code includes a GL, GLFW or X11 header: <GL/glew.h>"
