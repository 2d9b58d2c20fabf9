// The language the program speaks: its own Japanese texts, or their English translation.
#pragma once

#include <QByteArray>
#include <QStringList>

enum class UiLanguage { Japanese, English };

// The language for the user's interface languages, most preferred first, as QLocale's
// uiLanguages() gives them ("ja-JP", "en-US", "C"): the first that is Japanese or the C locale
// ("C", "POSIX": no language chosen) gives Japanese, the first that is English gives English.
// A list with neither gives English, which more readers know than Japanese; an empty one
// Japanese.
UiLanguage UiLanguageFor(const QStringList& uiLanguages);

// Whether a locale name (the first of LC_ALL, LC_MESSAGES and LANG that is set) is the C locale:
// none, "C", "POSIX" or "C.<codeset>".
bool IsCLocale(const QByteArray& locale);

// The language for the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) as Qt reads it, except
// that in the C locale LANGUAGE is left aside, as gettext leaves it: Japanese.
UiLanguage SystemUiLanguage();

// Makes `language` the one that every text of the program and of Qt's own dialogs is shown in
// from now on, in place of the one set before. Needs the application object.
void InstallTranslations(UiLanguage language);
