// What in a plugwatch.ini the monitor cannot use, told to the person who wrote
// it. The file is still read the lenient way the profile API reads it
// (profile_reader.h); these are only the reasons it may not say what was meant.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One message per problem, such as "line 3: neither [section] nor key=value",
// at most `limit` of them and then a count of the rest.
std::vector<std::string> CheckMonitorConfigText(std::string_view file_text, size_t limit = 5);
