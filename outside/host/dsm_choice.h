// Which TWAIN DSM snapgrab talks through. Qt-free: the rule takes a test for
// "this file exists" so it can be checked without touching the machine.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Where a distribution or a from-source build of the public DSM puts it.
std::vector<std::string> SystemDsmPaths();

// Where our own DSM lies relative to snapgrab: beside it in a build tree,
// lib/snapsrc/ in an installed one.
std::vector<std::string> OwnDsmPaths(const std::string& program_dir);

// The DSM to load: `override_path` when given, else the first system DSM that
// exists, else the first of our own that exists; empty when none does.
std::string ChooseDsm(const std::string& override_path, const std::string& program_dir,
                      const std::function<bool(const std::string&)>& exists);

// The same with the real file system.
std::string ChooseDsmOnThisMachine(const std::string& override_path, const std::string& program_dir);
