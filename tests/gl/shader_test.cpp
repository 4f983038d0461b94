#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "render/Shader.h"
#include "support/GlTest.h"
#include "support/ScratchDir.h"

namespace {

using tm_test::ScratchDir;

// Fatal paths run in a re-executed child of this binary. The child finds the
// parent's fixture directory through the environment, so both see the same files
// and the directory is removed once, by the parent.
constexpr const char* kFixtureDirVariable = "TM_SHADER_TEST_DIR";

class ShaderTest : public tm_test::GlTest {
 protected:
  static void SetUpTestSuite() {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (const char* inherited = std::getenv(kFixtureDirVariable)) {
      fixtureDir = inherited;
    } else {
      scratch = std::make_unique<ScratchDir>();
      fixtureDir = scratch->path();
      setenv(kFixtureDirVariable, fixtureDir.c_str(), 1);
    }
    tm_test::GlTest::SetUpTestSuite();
  }
  static void TearDownTestSuite() {
    tm_test::GlTest::TearDownTestSuite();
    if (scratch) unsetenv(kFixtureDirVariable);
    scratch.reset();
  }

  static std::string write(const std::string& name, const std::string& text) {
    const auto file = fixtureDir / name;
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }

  static std::unique_ptr<ScratchDir> scratch;
  static std::filesystem::path fixtureDir;
};
std::unique_ptr<ScratchDir> ShaderTest::scratch;
std::filesystem::path ShaderTest::fixtureDir;

constexpr const char* kVertex = R"(#version 330 core
in vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
)";
constexpr const char* kFragment = R"(#version 330 core
out vec4 fragment_color;
void main() { fragment_color = vec4(1.0); }
)";
constexpr const char* kBrokenVertex = "#version 330 core\nvoid main() { gl_Position = nothing; }\n";
constexpr const char* kBrokenFragment = "#version 330 core\nvoid main() { undefined_call(); }\n";
// Calls a function that is declared but defined nowhere: compiles, fails to link.
constexpr const char* kUnresolvedFragment = R"(#version 330 core
out vec4 fragment_color;
vec4 defined_nowhere();
void main() { fragment_color = defined_nowhere(); }
)";

// Who sits at the console of a child that hits a fatal error.
enum class Console {
  Absent,  // end of input at once: a console pause returns immediately
  Silent,  // never answers: a console pause waits until the alarm ends the child
};
constexpr unsigned kSilentConsoleSeconds = 2;
// The status of a child that sat at a silent console until the alarm.
constexpr int kWaitedAtPause = 42;

void onSilentConsoleAlarm(int) {
  // std::exit, not _exit: the child's private X server is stopped by a static
  // destructor and would otherwise hold the death test's output pipe open.
  std::exit(kWaitedAtPause);
}

// Runs in the child only. The driver's own error reports of the intended failures
// are switched off so that the child's output is the game's alone.
void attachConsole(Console console) {
  glDisable(GL_DEBUG_OUTPUT);
  if (console == Console::Absent) {
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
    return;
  }
  int fds[2];
  if (pipe(fds) != 0) std::exit(2);
  dup2(fds[0], STDIN_FILENO);  // the write end stays open and silent
  std::signal(SIGALRM, onSilentConsoleAlarm);
  alarm(kSilentConsoleSeconds);
}

// Builds something the driver rejects without the fixture counting it as an error.
class ExpectedDriverErrors {
 public:
  ExpectedDriverErrors() { glDisable(GL_DEBUG_OUTPUT); }
  ~ExpectedDriverErrors() { glEnable(GL_DEBUG_OUTPUT); }
};

// The info log the driver writes for compiling `source`, as the parent sees it.
std::string compileLog(GLenum type, const char* source) {
  ExpectedDriverErrors quiet;
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  glDeleteShader(shader);
  return log.data();
}

std::string linkLog(const char* vertex, const char* fragment) {
  ExpectedDriverErrors quiet;
  const GLuint program = glCreateProgram();
  const char* sources[] = {vertex, fragment};
  const GLenum types[] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
  for (int i = 0; i < 2; ++i) {
    const GLuint shader = glCreateShader(types[i]);
    glShaderSource(shader, 1, &sources[i], nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
    glDeleteShader(shader);
  }
  glLinkProgram(program);
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
  glGetProgramInfoLog(program, length, nullptr, log.data());
  glDeleteProgram(program);
  return log.data();
}

TEST_F(ShaderTest, MissingVertexFileExitsWithoutPauseBeforeTheFragmentFile) {
  const std::string vertex = (fixtureDir / "absent.vert").string();
  const std::string fragment = (fixtureDir / "also_absent.frag").string();
  // The silent console proves there is no pause: a pause would wait for the alarm.
  EXPECT_EXIT(
      {
        attachConsole(Console::Silent);
        vorn::Shader shader(vertex.c_str(), fragment.c_str());
      },
      testing::ExitedWithCode(1), testing::Eq("ERROR: Loadfile '" + vertex + "',\n"));
}

TEST_F(ShaderTest, CompileErrorWritesOnlyTheFirstLogAndExits) {
  const std::string vertex = write("broken.vert", kBrokenVertex);
  const std::string fragment = write("broken.frag", kBrokenFragment);
  const std::string log = compileLog(GL_VERTEX_SHADER, kBrokenVertex);
  ASSERT_FALSE(log.empty());
  EXPECT_EXIT(
      {
        attachConsole(Console::Absent);
        vorn::Shader shader(vertex.c_str(), fragment.c_str());
      },
      testing::ExitedWithCode(1), testing::Eq(log + "\n"));
}

TEST_F(ShaderTest, CompileErrorWaitsAtTheConsolePause) {
  const std::string vertex = write("ok.vert", kVertex);
  const std::string fragment = write("broken.frag", kBrokenFragment);
  EXPECT_EXIT(
      {
        attachConsole(Console::Silent);
        vorn::Shader shader(vertex.c_str(), fragment.c_str());
      },
      testing::ExitedWithCode(kWaitedAtPause), testing::Eq(compileLog(GL_FRAGMENT_SHADER, kBrokenFragment) + "\n"));
}

TEST_F(ShaderTest, LinkErrorWritesTheProgramLogAndExits) {
  const std::string vertex = write("ok.vert", kVertex);
  const std::string fragment = write("unresolved.frag", kUnresolvedFragment);
  const std::string log = linkLog(kVertex, kUnresolvedFragment);
  ASSERT_FALSE(log.empty());
  EXPECT_EXIT(
      {
        attachConsole(Console::Absent);
        vorn::Shader shader(vertex.c_str(), fragment.c_str());
        shader.link();
      },
      testing::ExitedWithCode(1), testing::Eq(log + "\n"));
}

TEST_F(ShaderTest, LinksWithFragmentColorAtZeroAndWithoutIt) {
  const std::string vertex = write("ok.vert", kVertex);
  const std::string fragment = write("ok.frag", kFragment);
  const std::string otherOutput =
      write("other.frag", "#version 330 core\nout vec4 colour;\nvoid main() { colour = vec4(0.5); }\n");

  vorn::Shader shader(vertex.c_str(), fragment.c_str());
  EXPECT_NE(shader.vertexShader, 0u);
  EXPECT_NE(shader.fragmentShader, 0u);
  shader.link();
  GLint linked = GL_FALSE;
  glGetProgramiv(shader.program, GL_LINK_STATUS, &linked);
  EXPECT_EQ(linked, GL_TRUE);
  EXPECT_EQ(glGetFragDataLocation(shader.program, "fragment_color"), 0);

  vorn::Shader other(vertex.c_str(), otherOutput.c_str());
  other.link();
  glGetProgramiv(other.program, GL_LINK_STATUS, &linked);
  EXPECT_EQ(linked, GL_TRUE);
  EXPECT_EQ(glGetFragDataLocation(other.program, "fragment_color"), -1);
}

TEST_F(ShaderTest, DestroyingAnUnlinkedShaderDeletesAllThreeObjects) {
  const std::string vertex = write("ok.vert", kVertex);
  const std::string fragment = write("ok.frag", kFragment);
  auto shader = std::make_unique<vorn::Shader>(vertex.c_str(), fragment.c_str());
  const GLuint names[] = {shader->program, shader->vertexShader, shader->fragmentShader};
  shader.reset();
  EXPECT_FALSE(glIsProgram(names[0]));
  EXPECT_FALSE(glIsShader(names[1]));
  EXPECT_FALSE(glIsShader(names[2]));
}

}  // namespace
