#pragma once
// Running a helper program (xdotool, ImageMagick, tesseract, the asset builder) the
// way the tests need it: by its argument list, never through a shell, so that no path
// or name needs quoting.
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tm_test {

// Runs argv[0] (looked up on PATH) with the rest of `argv` and `environment` added to
// this process's, and waits for it. Standard output goes to `output` when given,
// otherwise it is dropped, as is standard error. Returns the exit status, or -1 when
// the program could not be started or did not exit normally.
int runProgram(const std::vector<std::string>& argv, std::string* output = nullptr,
               const std::map<std::string, std::string>& environment = {});

// For a child just forked from `parent`, before it runs its program: the kernel ends
// it (SIGTERM) when `parent` ends, however that ends (a signal, a closed pipe, a kill),
// so that no game, display server or helper outlives what started it. Exits at once
// when `parent` has already gone. Linux only; `parent` must be single-threaded or the
// forking thread must live as long as the child should.
void endWithParent(pid_t parent);

}  // namespace tm_test
