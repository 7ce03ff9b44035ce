/*
 * Removes a TempDir's tree and offers small file helpers for tests. Reading a missing or
 * unreadable file yields empty results instead of errors, and writes overwrite whole files.
 */
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> FolderListing(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // Stops at the first error and keeps the names gathered so far, in the iterator's unspecified
  // order.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  return names;
}

void WriteTextFile(const std::string& path, const std::string& text) {
  // Binary mode writes the text byte for byte, replacing any earlier contents.
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> ReadTextLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream text(ReadTextFile(path));
  // getline drops each '\n' but leaves a '\r'.
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

int CountTextLines(const std::string& path, const std::string& line) {
  int count = 0;
  // Lines "a", "b", "a" with line "a" give 2.
  for (const std::string& each : ReadTextLines(path)) count += each == line;
  return count;
}
