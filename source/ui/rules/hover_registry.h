// The controls that show the hand, light up under the pointer and turn a
// right click into Command::kViewPicture. Each window keeps its own: the main
// window its 17 controls, the adjustment dialog its two buttons while it is
// open. Controls are opaque keys here; the toolkit side feeds it enter and
// leave. Qt-free.
#pragma once

constexpr int kMaxTrackedControls = 20;

struct HoverEntry {
  const void* control;
  bool hovered;
};

struct HoverRegistry {
  HoverEntry entries[kMaxTrackedControls] = {};
  int count = 0;
};

// Adds the control at the end, not hovered. False when it is already tracked,
// null, or the registry is full.
bool TrackHover(HoverRegistry& registry, const void* control);

// Takes exactly that entry out, keeping the order of the others. False when
// the control was not tracked.
bool UntrackHover(HoverRegistry& registry, const void* control);

bool IsTracked(const HoverRegistry& registry, const void* control);

// The entry's hovered flag; false for a control not in the registry.
bool IsHovered(const HoverRegistry& registry, const void* control);

// The pointer came onto or left the control; ignored for untracked controls.
// True when the flag changed (the control is drawn again).
bool SetHovered(HoverRegistry& registry, const void* control, bool hovered);
