/*
 * Turns the command line into HostOptions in one left-to-right pass and decides the mode only
 * after every argument is read. It wraps that parse so that errors, help and version are answered
 * before any session starts. It also builds the usage text and picks where windows go from facts
 * the platform shell supplies.
 */
#include "host_options.h"

#include <cstdio>
#include <string_view>

namespace {

// Accepts exactly the three lower-case names; anything else leaves *xfer unchanged and reports
// false.
bool ParseXfer(std::string_view text, XferMechanism* xfer) {
  if (text == "native") *xfer = XferMechanism::kNative;
  else if (text == "memory") *xfer = XferMechanism::kMemory;
  else if (text == "file") *xfer = XferMechanism::kFile;
  else return false;
  return true;
}

}  // namespace

bool ParseHostCommandLine(int argc, const char* const* argv, HostOptions& options, std::string* error) {
  bool acquire = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view value;
    bool has_value = false;
    // Only long options split at '=': "--xfer=file" gives arg "--xfer" and value "file", while
    // "-h=x" stays whole and is rejected as an unknown option.
    if (arg.starts_with("--")) {
      if (auto eq = arg.find('='); eq != std::string_view::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        has_value = true;
      }
    }
    // Uses the value after '=' when there is one, else consumes the next argument and advances i
    // so the loop skips it; false when the line ends first.
    auto take_value = [&]() {
      if (has_value) return true;
      if (i + 1 >= argc) return false;
      value = argv[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--acquire") {
      acquire = true;
    } else if (arg == "--demo") {
      options.demo = true;
    } else if (arg == "--xfer") {
      if (!take_value() || !ParseXfer(value, &options.xfer)) {
        *error = "--xfer takes native, memory or file";
        return false;
      }
    } else if (arg == "--out" || arg == "--dsm") {
      // An empty value, as in "--out=", is refused like a missing one.
      if (!take_value() || value.empty()) {
        *error = std::string(arg) + " takes a path";
        return false;
      }
      (arg == "--out" ? options.out_dir : options.dsm_path) = std::string(value);
    } else if (arg.starts_with("-")) {
      *error = "unknown option " + std::string(arg);
      return false;
    } else if (options.model.empty()) {
      options.model = std::string(arg);
    } else {
      *error = "one camera model only";
      return false;
    }
  }
  // Help and version skip the mode checks below, so --help alone succeeds with no model.
  if (options.help || options.version) return true;
  if (acquire && !options.model.empty()) {
    *error = "a camera model starts the launcher; --acquire takes none";
    return false;
  }
  if (!acquire && !options.demo && options.model.empty()) {
    *error = "name a camera model (launcher) or give --acquire";
    return false;
  }
  // The mode follows the model alone, so "MODEL --demo" is a launcher and "--acquire --demo" or a
  // bare "--demo" is acquire.
  options.mode = options.model.empty() ? HostMode::kAcquire : HostMode::kLauncher;
  return true;
}

bool ParseOrAnswerCommandLine(int argc, const char* const* argv, std::string_view platform_notes, HostOptions& options,
                              int* exit_code) {
  std::string error;
  *exit_code = 0;
  // A parse error prints the usage to stderr and exits with 2; help and version print to stdout
  // and return false with exit code 0.
  if (!ParseHostCommandLine(argc, argv, options, &error)) {
    std::fprintf(stderr, "snapgrab: %s\n%s", error.c_str(), HostUsage(platform_notes).c_str());
    *exit_code = 2;
    return false;
  }
  if (options.help) {
    std::printf("%s", HostUsage(platform_notes).c_str());
    return false;
  }
  if (options.version) {
    std::printf("snapgrab (snapsrc) %s\n", SNAPSRC_VERSION);
    return false;
  }
  return true;
}

const char* XferMechanismName(XferMechanism xfer) {
  switch (xfer) {
    case XferMechanism::kNative: return "native";
    case XferMechanism::kMemory: return "memory";
    case XferMechanism::kFile: return "file";
  }
  return "?";
}

std::string HostUsage(std::string_view platform_notes) {
  return "usage: snapgrab MODEL [--demo] [--dsm PATH]\n"
         "       snapgrab --acquire [--xfer native|memory|file] [--out DIR] [--dsm PATH] [--demo]\n"
         "\n"
         "MODEL (such as KX3300) starts the launcher: the source downloads by itself and\n"
         "saves with its own save button. --acquire receives the pictures as\n"
         "DIR/imageNNN.png. --demo plays a person clicking the source's window.\n" +
         std::string(platform_notes) + "--version prints the version.\n";
}

DisplayChoice ChooseDisplay(const HostOptions& options, bool platform_named, bool display_present) {
  // With neither a named platform nor a display, only a demo goes offscreen; anything else reports
  // that there is no display.
  if (platform_named || display_present) return DisplayChoice::kAsConfigured;
  return options.demo ? DisplayChoice::kOffscreen : DisplayChoice::kNoDisplay;
}
