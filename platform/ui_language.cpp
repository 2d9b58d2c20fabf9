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

// The texts of Qt's file dialog that Qt's own Japanese translation lacks (it has them under the
// file dialog's older context only): the Type column's words.
class QtJapaneseGaps final : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) {
            return {};
        }
        static const struct {
            const char* english;
            const char* japanese;
        } kWords[] = {
            {"Folder", "フォルダ"}, {"File", "ファイル"},           {"%1 File", "%1 ファイル"},
            {"Drive", "ドライブ"},  {"Shortcut", "ショートカット"}, {"Unknown", "不明"},
        };
        for (const auto& word : kWords) {
            if (qstrcmp(source, word.english) == 0) {
                return QString::fromUtf8(word.japanese);
            }
        }
        return {};
    }
};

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

bool IsCLocale(const QByteArray& locale) {
    return locale.isEmpty() || locale == "C" || locale == "POSIX" || locale.startsWith("C.");
}

UiLanguage SystemUiLanguage() {
    // As gettext has it: LANGUAGE counts only when the locale is not the C locale, which asks
    // for the program's own texts.
    QByteArray locale = qgetenv("LC_ALL");
    if (locale.isEmpty()) {
        locale = qgetenv("LC_MESSAGES");
    }
    if (locale.isEmpty()) {
        locale = qgetenv("LANG");
    }
    if (IsCLocale(locale)) {
        return UiLanguage::Japanese;
    }
    return UiLanguageFor(QLocale::system().uiLanguages());
}

void InstallTranslations(UiLanguage language) {
    // The program's texts are Japanese: only English needs a translator of ours. Qt's own texts
    // are English: only Japanese needs Qt's.
    static QTranslator english;
    static QTranslator qtJapanese;
    static QtJapaneseGaps qtJapaneseGaps;
    QCoreApplication::removeTranslator(&english);
    QCoreApplication::removeTranslator(&qtJapanese);
    QCoreApplication::removeTranslator(&qtJapaneseGaps);
    if (language == UiLanguage::English) {
        if (english.isEmpty() && !english.load(QStringLiteral(":/i18n/stillpick_en.qm"))) {
            return;
        }
        QCoreApplication::installTranslator(&english);
        return;
    }
    QCoreApplication::installTranslator(&qtJapaneseGaps);
    if (qtJapanese.isEmpty() &&
        !qtJapanese.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return;
    }
    QCoreApplication::installTranslator(&qtJapanese);
}
