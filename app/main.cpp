// maze-escape: the game. See README.md for the flags.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.hpp"
#include "app/Program.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::Options options;
  std::string error;
  if (!app::ParseOptions(args, options, error)) {
    std::fprintf(stderr, "maze-escape: %s\n%s", error.c_str(), app::Usage());
    return 2;
  }
  if (options.help) {
    std::fputs(app::Usage(), stdout);
    return 0;
  }
  return app::Run(options);
}
