// Must not compile: a GL-free rule that includes a header of code that draws.
// Built only by the layering test, which expects the GL-free include path to refuse it.
#include "render/Mesh.h"
