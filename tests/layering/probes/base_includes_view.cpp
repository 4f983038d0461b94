// Must not compile: the base module reaching up into a folder above it. Built only by
// the layering test, which expects the base's include path not to hold the folder.
#include "view/Camera.h"
