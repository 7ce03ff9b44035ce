// A folder of a target's own for the files it makes, in the sandbox (in
// TMPDIR, which a campaign points at memory), removed with everything in it
// when the process ends.
#pragma once

#include <cstdlib>
#include <string>

#include "support/sandbox.h"

// `name` names the folder. Aborts when no folder can be made: the target
// cannot run without one.
inline const std::string& MakeScratchFolder(const char* name) {
  static Sandbox sandbox;
  sandbox.ForCampaign();
  static const std::string folder = sandbox.Folder(name);
  if (folder.empty()) std::abort();
  return folder;
}
