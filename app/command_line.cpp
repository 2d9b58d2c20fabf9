// Parsing the command line with QCommandLineParser.
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>
#include <memory>

#include "batch/name_pattern_text.h"
#include "platform/file_uri.h"
#include "res/version.h"

namespace {

QString Text(const char* japanese) {
    return QString::fromUtf8(japanese);
}

// The options, each described in the program's language.
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            Text("使い方を表示して終了します。")};
    QCommandLineOption version{QStringLiteral("version"), Text("バージョンを表示して終了します。")};
    QCommandLineOption exportMovies{
        QStringLiteral("export"),
        Text("ウィンドウを開かずに、指定した動画を連続書出しと同じ方法で画像に書き出します。")};
    QCommandLineOption every{QStringLiteral("every"),
                             Text("N フレームごとに書き出します (既定 60)。"), QStringLiteral("N")};
    QCommandLineOption everySeconds{
        QStringLiteral("every-seconds"),
        Text("S 秒ごとに書き出します (フレームの間隔が一定の動画ではフレームレートでフレーム数に"
             "換算、一定でない動画では S 秒ごとの時刻に表示されているフレーム)。"),
        QStringLiteral("S")};
    QCommandLineOption from{QStringLiteral("from"),
                            Text("このフレームから書き出します (0 から数えて、含む。既定 0)。"),
                            QStringLiteral("F")};
    QCommandLineOption to{QStringLiteral("to"),
                          Text("このフレームまで書き出します (含む。既定は最後のフレーム)。"),
                          QStringLiteral("T")};
    QCommandLineOption fast{QStringLiteral("fast"),
                            Text("コマ送り再生（高速処理）: 書き出すフレームだけを読みます。")};
    QCommandLineOption format{
        QStringLiteral("format"),
        Text("画像の形式 jpg または png (既定は settings.ini の指定、なければ jpg)。"),
        QStringLiteral("jpg|png")};
    QCommandLineOption out{QStringLiteral("out"),
                           Text("出力先フォルダ (既定は動画ごとに、動画の横の「<名前>_images」)。"),
                           QStringLiteral("DIR")};
    QCommandLineOption replace{
        QStringLiteral("replace"),
        Text("出力先フォルダに既存の画像があれば削除してから書き出します。")};
    QCommandLineOption keep{QStringLiteral("keep"),
                            Text("出力先フォルダに既存の画像があっても残したまま書き出します。")};
    QCommandLineOption jobs{QStringLiteral("jobs"),
                            Text("同時に書き出す動画の数 (既定はコア数の半分、最低 1)。"),
                            QStringLiteral("N")};
    QCommandLineOption list{
        QStringLiteral("list"),
        Text("書き出した画像の一覧 (フレーム番号、最初のフレームからの秒数、キーフレームか、"
             "ファイル名) を画像の横の「<名前>_frames.csv」に書き出します。")};
    QCommandLineOption name{
        QStringLiteral("name"),
        Text("画像の名前の型: {name} 動画の名前、{frame} フレーム番号 ({frame:06} で 6 桁)、"
             "{time} 時刻 (HH-MM-SS.mmm)。既定は {name}_{frame:06}。"),
        QStringLiteral("PATTERN")};
    QCommandLineOption pick{
        QStringLiteral("pick"),
        Text("写っているもので選びます (すべてのフレームを読みます。--fast とは併用不可): "
             "sharpest 間隔ごとに最もくっきりしたフレーム、shots[=T] 場面の切り替わりごとに最初の"
             "フレーム (T は 0〜1 のしきい値、既定 0.35)、distinct[=D] 最後に書き出した画像とほぼ"
             "同じフレームを飛ばす (D は 0〜64 の違いの大きさ、既定 6)。"),
        QStringLiteral("MODE")};
    QCommandLineOption quiet{QStringLiteral("quiet"), Text("エラーだけを表示します。")};

    // The options that only a batch export takes.
    std::vector<const QCommandLineOption*> ExportOnly() const {
        return {&every,   &everySeconds, &from, &to,   &fast, &format, &out,
                &replace, &keep,         &jobs, &list, &name, &pick,   &quiet};
    }
};

void Define(QCommandLineParser& parser, const Options& options) {
    parser.setApplicationDescription(Text("動画ファイルから静止画を書き出します。"));
    parser.addOption(options.help);
    parser.addOption(options.version);
    parser.addOption(options.exportMovies);
    for (const QCommandLineOption* option : options.ExportOnly()) {
        parser.addOption(*option);
    }
    parser.addPositionalArgument(
        QStringLiteral("MOVIE"),
        Text("動画ファイル (パスまたは file:// の URI)。ウィンドウでは 1 つを開き、--export では "
             "1 つ以上を書き出します。"),
        Text("[MOVIE…]"));
}

std::string Name(const QCommandLineOption& option) {
    return "--" + option.names().constLast().toStdString();
}

// The error text when an option is given more than once: which value would count is not
// the user's to guess.
std::string RepeatedOption(const QCommandLineParser& parser, const Options& options) {
    const QStringList given = parser.optionNames();
    for (const QCommandLineOption* option : options.ExportOnly()) {
        const auto times = std::count_if(given.begin(), given.end(), [&](const QString& name) {
            return option->names().contains(name);
        });
        if (times > 1) {
            return Name(*option) + " は 1 回だけ指定してください";
        }
    }
    return "";
}

// Fills `batch` from the parsed options; the error text when a value is wrong.
std::string ReadBatchOptions(const QCommandLineParser& parser, const Options& options,
                             BatchOptions& batch) {
    if (std::string error = RepeatedOption(parser, options); !error.empty()) {
        return error;
    }
    const auto value = [&](const QCommandLineOption& option) {
        return parser.value(option).toStdString();
    };
    const auto wholeNumber = [&](const QCommandLineOption& option, int minimum,
                                 std::optional<int>& target) -> std::string {
        if (!parser.isSet(option)) {
            return "";
        }
        target = ParseWholeNumber(value(option), minimum);
        return target ? ""
                      : Name(option) + " には " + std::to_string(minimum) +
                            " 以上の整数を指定してください: " + value(option);
    };
    for (const std::string& error : {wholeNumber(options.every, 1, batch.everyFrames),
                                     wholeNumber(options.from, 0, batch.fromFrame),
                                     wholeNumber(options.to, 0, batch.toFrame)}) {
        if (!error.empty()) {
            return error;
        }
    }
    if (parser.isSet(options.everySeconds)) {
        batch.everySeconds = ParsePositiveSeconds(value(options.everySeconds));
        if (!batch.everySeconds) {
            return "--every-seconds には 0 より大きい数を指定してください: " +
                   value(options.everySeconds);
        }
    }
    if (parser.isSet(options.jobs)) {
        std::optional<int> jobs;
        if (const std::string error = wholeNumber(options.jobs, 1, jobs); !error.empty()) {
            return error;
        }
        batch.jobs = *jobs;
    } else {
        batch.jobs = DefaultJobCount();
    }
    if (parser.isSet(options.format)) {
        batch.extension = ParseImageFormat(value(options.format));
        if (!batch.extension) {
            return "--format には jpg か png を指定してください: " + value(options.format);
        }
    }
    if (parser.isSet(options.out)) {
        batch.outFolder = platform::LocalPathFromArgument(parser.value(options.out));
        if (batch.outFolder->empty()) {
            return "--out にはフォルダを指定してください";
        }
    }
    if (parser.isSet(options.replace) && parser.isSet(options.keep)) {
        return "--replace と --keep は一緒に指定できません";
    }
    batch.earlierImages = parser.isSet(options.replace) ? EarlierImages::Replace
                          : parser.isSet(options.keep)  ? EarlierImages::Keep
                                                        : EarlierImages::Refuse;
    if (parser.isSet(options.name)) {
        auto parsed = NamePattern::Parse(value(options.name));
        if (const NamePatternProblem* problem = std::get_if<NamePatternProblem>(&parsed)) {
            return "--name: " + NamePatternProblemText(value(options.name), *problem);
        }
        batch.names = std::get<NamePattern>(std::move(parsed));
    }
    if (parser.isSet(options.pick)) {
        const std::optional<FramePick> pick = ParsePick(value(options.pick));
        if (!pick) {
            return "--pick には sharpest、shots[=0〜1]、distinct[=0〜64] "
                   "のどれかを指定してください: " +
                   value(options.pick);
        }
        batch.pick = *pick;
    }
    batch.listFrames = parser.isSet(options.list);
    batch.fastMode = parser.isSet(options.fast);
    batch.quiet = parser.isSet(options.quiet);
    for (const QString& argument : parser.positionalArguments()) {
        const std::string path = platform::LocalPathFromArgument(argument);
        if (path.empty()) {
            return "ローカルのファイルではありません: " + argument.toStdString();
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
            return UsageError("不明なオプションです: " + (dashes + unknown.first()).toStdString());
        }
        // A missing value, the one other mistake the parser finds.
        return UsageError("オプションの指定が正しくありません: " +
                          parser.errorText().toStdString());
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
    for (const QCommandLineOption* option : options.ExportOnly()) {
        if (parser.isSet(*option)) {
            return UsageError(Name(*option) + " は --export と一緒に指定してください");
        }
    }
    const QStringList movies = parser.positionalArguments();
    if (movies.size() > 1) {
        return UsageError(
            "ウィンドウで開ける動画は 1 つだけです (複数の動画は --export で書き出せます)");
    }
    if (!movies.isEmpty()) {
        commandLine.moviePath = platform::LocalPathFromArgument(movies.first());
        if (commandLine.moviePath.empty()) {
            return UsageError("ローカルのファイルではありません: " + movies.first().toStdString());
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
    return "オプションの一覧: stillpick --help";
}

std::string VersionText() {
    return "Stillpick " STILLPICK_VERSION;
}

bool RunsWithoutWindow(const CommandLine& commandLine) {
    return commandLine.action != CommandLine::Action::Window;
}
