// What either shell's window port decides alike when the TWAIN core reaches
// the window: the language the window speaks, the name it goes by, and the
// cancel command where no window takes it. A port makes, shows and destroys its toolkit's window and
// calls these. Qt-free.
#pragma once

// The language of every text the source shows while the window lives, from
// the system's language: chosen once per window, as it is made, and kept in
// language_state. The template offset (0, 2000 or 3000).
int ChooseWindowLanguage();

// The name a task bar shows for the window: the source's product name, as the
// host was told it.
const char* WindowTitle();

// Command 2 (cancel, close), what the window's own command does and what a
// port does when the TWAIN core sends it without a window: the progress
// dialog goes and the host is asked to close the source.
void CloseSourceRequest();
