// Parsing the command line with QCommandLineParser, the batch export's options from their table.
#include "batch/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>
#include <memory>
#include <vector>

#include "batch/batch_option_table.h"
#include "platform/file_uri.h"
#include "platform/path_text.h"
#include "res/version.h"

namespace {

// A text of the command line in the user's language.
std::string Translated(const char* text) {
    return QCoreApplication::translate("batch", text).toStdString();
}

// The options, each described in the user's language (once the translators are installed):
// the program's own, then the batch export's, one for each row of its table.
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QCoreApplication::translate("batch", "使い方を表示して終了します。")};
    QCommandLineOption version{
        QStringLiteral("version"),
        QCoreApplication::translate("batch", "バージョンを表示して終了します。")};
    QCommandLineOption exportMovies{
        QStringLiteral("export"),
        QCoreApplication::translate(
            "batch",
            "ウィンドウを開かずに、指定した動画を連続書出しと同じ方法で画像に書き出します。")};
    // The batch export's, in the order of BatchOptionTable().
    std::vector<QCommandLineOption> exportOnly;

    Options() {
        for (const BatchOptionRow& row : BatchOptionTable()) {
            const QString description = QCoreApplication::translate("batch", row.description);
            exportOnly.push_back(
                row.valueName != nullptr
                    ? QCommandLineOption(QString::fromUtf8(row.name), description,
                                         QString::fromUtf8(row.valueName))
                    : QCommandLineOption(QString::fromUtf8(row.name), description));
        }
    }
};

void Define(QCommandLineParser& parser, const Options& options) {
    parser.setApplicationDescription(
        QCoreApplication::translate("batch", "動画ファイルから静止画を書き出します。"));
    parser.addOption(options.help);
    parser.addOption(options.version);
    parser.addOption(options.exportMovies);
    for (const QCommandLineOption& option : options.exportOnly) {
        parser.addOption(option);
    }
    parser.addPositionalArgument(
        QStringLiteral("MOVIE"),
        QCoreApplication::translate(
            "batch",
            "動画ファイル (パスまたは file:// の URI)。ウィンドウでは 1 つを開き、--export では "
            "1 つ以上を書き出します (フォルダを指定すると中の動画を、内容で見分けて名前の順に)。"),
        QString::fromUtf8("[MOVIE…]"));
}

// The local path of a movie given as `argument`, or the error text: an empty argument names
// no file, and a URI of another machine's file none that can be read here.
std::string MovieArgument(const QString& argument, std::string& path) {
    if (argument.isEmpty()) {
        return Translated(QT_TRANSLATE_NOOP("batch", "動画ファイルの名前が空です"));
    }
    path = platform::LocalPathFromArgument(argument);
    if (path.empty()) {
        return QCoreApplication::translate("batch", "ローカルのファイルではありません: %1")
            .arg(argument)
            .toStdString();
    }
    return "";
}

std::string Name(const QCommandLineOption& option) {
    return "--" + option.names().constLast().toStdString();
}

// The error text when an option is given more than once: which value would count is not
// the user's to guess.
std::string RepeatedOption(const QCommandLineParser& parser, const Options& options) {
    const QStringList given = parser.optionNames();
    std::vector<const QCommandLineOption*> checked;
    for (const QCommandLineOption& option : options.exportOnly) {
        checked.push_back(&option);
    }
    checked.push_back(&options.exportMovies);
    for (const QCommandLineOption* option : checked) {
        const auto times = std::count_if(given.begin(), given.end(), [&](const QString& name) {
            return option->names().contains(name);
        });
        if (times > 1) {
            return QCoreApplication::translate("batch", "%1 は 1 回だけ指定してください")
                .arg(QString::fromStdString(Name(*option)))
                .toStdString();
        }
    }
    return "";
}

// Fills `batch` from the parsed options, row by row; the error text when a value is wrong.
std::string ReadBatchOptions(const QCommandLineParser& parser, const Options& options,
                             BatchOptions& batch) {
    if (std::string error = RepeatedOption(parser, options); !error.empty()) {
        return error;
    }
    const auto isSet = [&](const char* name) { return parser.isSet(QString::fromUtf8(name)); };
    batch.jobs = DefaultJobCount();
    for (const BatchOptionRow& row : BatchOptionTable()) {
        if (!isSet(row.name)) {
            continue;
        }
        if (row.notWith != nullptr && isSet(row.notWith)) {
            return Translated(row.notWithText);
        }
        const std::string value =
            row.valueName != nullptr
                ? platform::PathBytes(parser.value(QString::fromUtf8(row.name)))
                : "";
        if (std::string error = row.read(value, batch); !error.empty()) {
            return error;
        }
    }
    for (const QString& argument : parser.positionalArguments()) {
        std::string path;
        if (std::string error = MovieArgument(argument, path); !error.empty()) {
            return error;
        }
        batch.movies.push_back(path);
    }
    return CheckBatchOptions(batch);
}

CommandLine UsageError(std::string error) {
    CommandLine commandLine;
    commandLine.action = CommandLine::Action::UsageError;
    commandLine.error = std::move(error);
    return commandLine;
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
    const Options options;
    QCommandLineParser parser;
    Define(parser, options);
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString dashes =
                unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
            return UsageError(QCoreApplication::translate("batch", "不明なオプションです: %1")
                                  .arg(dashes + unknown.first())
                                  .toStdString());
        }
        // A missing value, the one other mistake the parser finds.
        return UsageError(
            QCoreApplication::translate("batch", "オプションの指定が正しくありません: %1")
                .arg(parser.errorText())
                .toStdString());
    }
    CommandLine commandLine;
    if (parser.isSet(options.help)) {
        commandLine.action = CommandLine::Action::Help;
        return commandLine;
    }
    if (parser.isSet(options.version)) {
        commandLine.action = CommandLine::Action::Version;
        return commandLine;
    }
    if (parser.isSet(options.exportMovies)) {
        commandLine.action = CommandLine::Action::Export;
        const std::string error = ReadBatchOptions(parser, options, commandLine.batch);
        return error.empty() ? commandLine : UsageError(error);
    }
    for (const QCommandLineOption& option : options.exportOnly) {
        if (parser.isSet(option)) {
            return UsageError(
                QCoreApplication::translate("batch", "%1 は --export と一緒に指定してください")
                    .arg(QString::fromStdString(Name(option)))
                    .toStdString());
        }
    }
    const QStringList movies = parser.positionalArguments();
    if (movies.size() > 1) {
        return UsageError(Translated(QT_TRANSLATE_NOOP(
            "batch",
            "ウィンドウで開ける動画は 1 つだけです (複数の動画は --export で書き出せます)")));
    }
    if (!movies.isEmpty()) {
        if (std::string error = MovieArgument(movies.first(), commandLine.moviePath);
            !error.empty()) {
            return UsageError(std::move(error));
        }
    }
    return commandLine;
}

std::string UsageText() {
    const Options options;
    QCommandLineParser parser;
    Define(parser, options);
    QString text = parser.helpText();
    // The parser names the program by the path it was started with (a build folder's, say);
    // the usage names it as the user types it.
    if (QCoreApplication::instance() != nullptr && !QCoreApplication::arguments().isEmpty()) {
        const QString started = QCoreApplication::arguments().constFirst();
        const qsizetype at = text.indexOf(started);
        if (at >= 0 && at < text.indexOf(QLatin1Char('\n'))) {
            text.replace(at, started.size(), QStringLiteral("stillpick"));
        }
    }
    return text.toStdString();
}

std::string UsageHint() {
    return Translated(QT_TRANSLATE_NOOP("batch", "オプションの一覧: stillpick --help"));
}

std::string VersionText() {
    return "Stillpick " STILLPICK_VERSION;
}

bool RunsWithoutWindow(const CommandLine& commandLine) {
    return commandLine.action != CommandLine::Action::Window;
}
