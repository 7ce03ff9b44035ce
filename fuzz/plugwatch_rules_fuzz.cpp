// plugwatch's other outside inputs: its command line (as words, and as the
// one text a Windows program gets), the control messages another copy sends
// it, and the product strings of whatever USB devices come and go, checked
// against the configured model; the arrival rule must post a start only on
// an arrival.
//
// Input: words separated by NUL bytes; the first is the configured model,
// the rest are both the command line and the product strings the checks see
// (an empty word is a device without one). Every four bytes of the input are
// also a control message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "monitor/monitor_arguments.h"
#include "monitor/presence.h"
#include "nul_separated.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> words =
      NulSeparatedWords(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string_view model = words.front();
  const std::vector<std::string_view> arguments(words.begin() + 1, words.end());

  for (const MonitorArguments& parsed :
       {ParseMonitorArguments(arguments), ParseMonitorArgumentText(std::string_view(
                                              reinterpret_cast<const char*>(data), size))}) {
    if (parsed.check_interval_ms < 1 || parsed.check_interval_ms > 3600000) std::abort();
  }

  for (std::size_t at = 0; at + 4 <= size; at += 4) {
    uint32_t identifier;
    std::memcpy(&identifier, data + at, sizeof identifier);
    const MonitorAction action = ActionForCommand(identifier);
    const uint16_t command = static_cast<uint16_t>(identifier);
    const bool closes = command == MONCMD_EXIT || command == MONCMD_CLOSE;
    if ((action == MonitorAction::kClose) != closes) std::abort();
    if ((action == MonitorAction::kStartCommand) != (command == MONCMD_DEVICE_ARRIVED)) std::abort();
  }

  PresenceState state;
  for (const std::string_view product : arguments) {
    const std::optional<std::string_view> description =
        product.empty() ? std::nullopt : std::optional<std::string_view>(product);
    const bool found = DescriptionMatches(description, model);
    if (found && !model.empty() && product.substr(0, model.size()) != model) std::abort();
    const bool was_present = state.present;
    const uint16_t posted = UpdatePresence(state, found);
    if ((posted == MONCMD_DEVICE_ARRIVED) != (found && !was_present)) std::abort();
  }
  return 0;
}
