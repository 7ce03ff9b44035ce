/*
 * Holds the pure parts of the arrival rule: change detection between checks, the mapping from
 * identifiers to actions, and the description match.
 */
#include "monitor/presence.h"

uint16_t UpdatePresence(PresenceState& state, bool found) {
  // Only a change posts a command, so a camera found by every check starts the launcher once.
  if (found == state.present) return 0;
  state.present = found;
  return found ? MONCMD_DEVICE_ARRIVED : MONCMD_DEVICE_REMOVED;
}

MonitorAction ActionForCommand(uint32_t identifier) {
  switch (static_cast<uint16_t>(identifier & 0xFFFF)) {
    case MONCMD_EXIT:
    case MONCMD_CLOSE:
      return MonitorAction::kClose;
    case MONCMD_DEVICE_ARRIVED:
      return MonitorAction::kStartCommand;
    default:
      return MonitorAction::kNone;
  }
}

bool DescriptionMatches(std::optional<std::string_view> description, std::string_view item0) {
  return description && description->starts_with(item0);
}
