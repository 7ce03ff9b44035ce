/*
 * Installs at most one Qt translator for the chosen language, held in a function-local static so
 * it outlives the call. Each load first removes the one installed before, and unloading removes it
 * from the application and then destroys it.
 */
#include "ui/qt/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

#include "resources/dialog_templates.h"

namespace {

std::unique_ptr<QTranslator>& Loaded() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

}  // namespace

bool LoadQtTranslations(int language_offset) {
  // Unloading first means a failed load below leaves no translation installed, not the previous
  // one.
  UnloadQtTranslations();
  // Indexed like the templates' texts: English, Traditional, Simplified Chinese.
  constexpr const char* kQtTranslation[] = {nullptr, "qtbase_zh_TW", "qtbase_zh_CN"};
  const char* name = kQtTranslation[LanguageIndex(language_offset)];
  if (name == nullptr) return true;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
  // installTranslator keeps only the pointer, so the translator is kept alive in Loaded() for as
  // long as it is installed.
  QCoreApplication::installTranslator(translator.get());
  Loaded() = std::move(translator);
  return true;
}

void UnloadQtTranslations() {
  if (!Loaded()) return;
  // Removed from the application before it is destroyed, so Qt never holds a pointer to a deleted
  // translator.
  QCoreApplication::removeTranslator(Loaded().get());
  Loaded().reset();
}
