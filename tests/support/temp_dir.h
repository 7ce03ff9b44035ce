// A private temporary directory that is removed with everything in it.
#pragma once

#include <string>
#include <vector>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The environment variables that name the user's temporary folder, where
// the source keeps its picture store: TMPDIR on Linux, TMP and TEMP on Windows.
std::vector<std::string> TemporaryFolderVariables();
// The file that takes everything and keeps nothing.
std::string NullDevice();
// The names of what is in `folder`, none when it cannot be read.
std::vector<std::string> FolderListing(const std::string& folder);

void WriteTextFile(const std::string& path, const std::string& text);
std::string ReadTextFile(const std::string& path);
// The file's lines without their line ends; none when the file is missing.
std::vector<std::string> ReadTextLines(const std::string& path);
// How many of the file's lines are exactly `line`.
int CountTextLines(const std::string& path, const std::string& line);
