// Qt's own texts (the buttons of message boxes, the save dialog) in the
// language the source's windows speak, from the translations installed with
// Qt. Held while the main window lives; a host's own translators stay.
#pragma once

// Loads Qt's translation for the language offset (none for English),
// replacing the one loaded before. False when the language needs one and it
// is not installed: Qt's texts then stay English.
bool LoadQtTranslations(int language_offset);
void UnloadQtTranslations();
