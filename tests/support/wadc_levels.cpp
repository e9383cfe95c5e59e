#include "support/wadc_levels.h"

#include <filesystem>

#include "support/run_program.h"

namespace maplog::test {

std::optional<std::string> compileWadcExample(const std::string& name, const std::string& folder) {
  const std::string compiler = "/usr/bin/wadccli";
  const std::string source = "/usr/share/doc/wadc/examples/" + name + ".wl";
  if (!std::filesystem::exists(compiler) || !std::filesystem::exists(source)) return std::nullopt;
  const std::string wad = folder + "/" + name + ".wad";
  // The seed fixes the examples' random choices, so the levels are the same on every run.
  const ProgramRun run = runProgram(compiler, "", folder, 120.0, {"--seed=1", "-o=" + wad, source});
  if (run.exitStatus != 0 || !std::filesystem::exists(wad)) return std::nullopt;
  return wad;
}

}  // namespace maplog::test
