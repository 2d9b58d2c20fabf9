// The choice of the language and its translators.
#include "platform/ui_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The language part of a name such as "ja-JP", "en_US.UTF-8" or "C", lower case.
QString LanguagePart(const QString& name) {
    qsizetype end = 0;
    while (end < name.size() && name[end].isLetter()) {
        ++end;
    }
    return name.left(end).toLower();
}

}  // namespace

UiLanguage UiLanguageFor(const QStringList& uiLanguages) {
    if (uiLanguages.isEmpty()) {
        return UiLanguage::Japanese;
    }
    for (const QString& name : uiLanguages) {
        const QString language = LanguagePart(name);
        if (language == u"ja" || language == u"c" || language == u"posix") {
            return UiLanguage::Japanese;
        }
        if (language == u"en") {
            return UiLanguage::English;
        }
    }
    return UiLanguage::English;
}

UiLanguage SystemUiLanguage() {
    return UiLanguageFor(QLocale::system().uiLanguages());
}

void InstallTranslations(UiLanguage language) {
    // The program's texts are Japanese: only English needs a translator of ours. Qt's own texts
    // are English: only Japanese needs Qt's.
    static QTranslator english;
    static QTranslator qtJapanese;
    QCoreApplication::removeTranslator(&english);
    QCoreApplication::removeTranslator(&qtJapanese);
    if (language == UiLanguage::English) {
        if (english.isEmpty() && !english.load(QStringLiteral(":/i18n/stillpick_en.qm"))) {
            return;
        }
        QCoreApplication::installTranslator(&english);
        return;
    }
    if (qtJapanese.isEmpty() &&
        !qtJapanese.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return;
    }
    QCoreApplication::installTranslator(&qtJapanese);
}
