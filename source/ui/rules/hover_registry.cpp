/*
 * A fixed-capacity list of controls and their hover flags, with entries packed at the front and
 * count marking their end. Every lookup is a linear search by control pointer.
 */
#include "ui/rules/hover_registry.h"

namespace {

int FindEntry(const HoverRegistry& registry, const void* control) {
  for (int i = 0; i < registry.count; ++i) {
    if (registry.entries[i].control == control) return i;
  }
  return -1;
}

}  // namespace

bool TrackHover(HoverRegistry& registry, const void* control) {
  // A null control, a full list or a control already in it is refused, so each control appears at
  // most once.
  if (control == nullptr || registry.count >= kMaxTrackedControls) return false;
  if (FindEntry(registry, control) >= 0) return false;
  registry.entries[registry.count++] = HoverEntry{control, false};
  return true;
}

bool UntrackHover(HoverRegistry& registry, const void* control) {
  const int at = FindEntry(registry, control);
  if (at < 0) return false;
  // Later entries shift down to keep the list packed, and the freed last slot is cleared.
  for (int i = at; i + 1 < registry.count; ++i) registry.entries[i] = registry.entries[i + 1];
  registry.entries[--registry.count] = HoverEntry{};
  return true;
}

bool IsTracked(const HoverRegistry& registry, const void* control) {
  return control != nullptr && FindEntry(registry, control) >= 0;
}

bool IsHovered(const HoverRegistry& registry, const void* control) {
  const int at = FindEntry(registry, control);
  // Null is answered false even without a match, and an untracked control is never hovered.
  return control != nullptr && at >= 0 && registry.entries[at].hovered;
}

bool SetHovered(HoverRegistry& registry, const void* control, bool hovered) {
  const int at = FindEntry(registry, control);
  // True only when the flag actually changes, so the caller can act on changes alone.
  if (control == nullptr || at < 0 || registry.entries[at].hovered == hovered) return false;
  registry.entries[at].hovered = hovered;
  return true;
}
