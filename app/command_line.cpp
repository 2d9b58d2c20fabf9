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

// A text of the command line in the user's language.
std::string Translated(const char* text) {
    // Qt hands back the source text itself when no translator has the entry. Callers wrap the
    // literal in QT_TRANSLATE_NOOP, because the extraction tool cannot see a text that arrives
    // here through a variable.
    return QCoreApplication::translate("app", text).toStdString();
}

// The options, each described in the user's language (once the translators are installed).
struct Options {
    // The long name stands last, since Name() takes the last one for messages.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QCoreApplication::translate("app", "使い方を表示して終了します。")};
    QCommandLineOption version{
        QStringLiteral("version"),
        QCoreApplication::translate("app", "バージョンを表示して終了します。")};
    QCommandLineOption exportMovies{
        QStringLiteral("export"),
        QCoreApplication::translate(
            "app",
            "ウィンドウを開かずに、指定した動画を連続書出しと同じ方法で画像に書き出します。")};
    // A value name, here N, makes the parser demand a value, so a bare --every at the end of the
    // line fails in parse(). Options without a value name are flags, read with isSet().
    QCommandLineOption every{
        QStringLiteral("every"),
        QCoreApplication::translate("app", "N フレームごとに書き出します (既定 60)。"),
        QStringLiteral("N")};
    QCommandLineOption everySeconds{
        QStringLiteral("every-seconds"),
        QCoreApplication::translate(
            "app",
            "S 秒ごとに書き出します (フレームの間隔が一定の動画ではフレームレートでフレーム数に"
            "換算、一定でない動画では S 秒ごとの時刻に表示されているフレーム)。"),
        QStringLiteral("S")};
    QCommandLineOption from{
        QStringLiteral("from"),
        QCoreApplication::translate("app",
                                    "このフレームから書き出します (0 から数えて、含む。既定 0)。"),
        QStringLiteral("F")};
    QCommandLineOption to{QStringLiteral("to"),
                          QCoreApplication::translate(
                              "app", "このフレームまで書き出します (含む。既定は最後のフレーム)。"),
                          QStringLiteral("T")};
    QCommandLineOption fast{
        QStringLiteral("fast"),
        QCoreApplication::translate("app",
                                    "コマ送り再生（高速処理）: 書き出すフレームだけを読みます。")};
    QCommandLineOption format{
        QStringLiteral("format"),
        QCoreApplication::translate(
            "app", "画像の形式 jpg、png または webp (既定は settings.ini の指定、なければ jpg)。"),
        QStringLiteral("jpg|png|webp")};
    QCommandLineOption quality{
        QStringLiteral("quality"),
        QCoreApplication::translate(
            "app", "JPEG と WebP の画質 1〜100 (既定 100。WebP の 100 は劣化なし)。"),
        QStringLiteral("N")};
    QCommandLineOption size{
        QStringLiteral("size"),
        QCoreApplication::translate(
            "app", "画像を幅 W × 高さ H に収まるまで縦横比を保って縮小します (例 1280x720)。"),
        QStringLiteral("WxH")};
    QCommandLineOption width{
        QStringLiteral("width"),
        QCoreApplication::translate("app", "画像の幅を W にします (高さは縦横比を保ちます)。"),
        QStringLiteral("W")};
    QCommandLineOption out{
        QStringLiteral("out"),
        QCoreApplication::translate(
            "app", "出力先フォルダ (既定は動画ごとに、動画の横の「<名前>_images」)。"),
        QStringLiteral("DIR")};
    QCommandLineOption replace{
        QStringLiteral("replace"),
        QCoreApplication::translate(
            "app", "出力先フォルダに既存の画像があれば削除してから書き出します。")};
    QCommandLineOption keep{
        QStringLiteral("keep"),
        QCoreApplication::translate(
            "app", "出力先フォルダに既存の画像があっても残したまま書き出します。")};
    QCommandLineOption jobs{
        QStringLiteral("jobs"),
        QCoreApplication::translate("app", "同時に書き出す動画の数 (既定はコア数の半分、最低 1)。"),
        QStringLiteral("N")};
    QCommandLineOption list{
        QStringLiteral("list"),
        QCoreApplication::translate(
            "app",
            "書き出した画像の一覧 (フレーム番号、最初のフレームからの秒数、キーフレームか、"
            "ファイル名) を画像の横の「<名前>_frames.csv」に書き出します。")};
    QCommandLineOption name{
        QStringLiteral("name"),
        QCoreApplication::translate(
            "app",
            "画像の名前の型: {name} 動画の名前、{frame} フレーム番号 ({frame:06} で 6 桁)、"
            "{time} 時刻 (HH-MM-SS.mmm)。既定は {name}_{frame:06}。"),
        QStringLiteral("PATTERN")};
    QCommandLineOption pick{
        QStringLiteral("pick"),
        QCoreApplication::translate(
            "app",
            "写っているもので選びます (すべてのフレームを読みます。--fast とは併用不可): "
            "sharpest 間隔ごとに最もくっきりしたフレーム、shots[=T] 場面の切り替わりごとに最初の"
            "フレーム (T は 0〜1 のしきい値、既定 0.35)、distinct[=D] 最後に書き出した画像とほぼ"
            "同じフレームを飛ばす (D は 0〜64 の違いの大きさ、既定 6)。"),
        QStringLiteral("MODE")};
    QCommandLineOption strict{
        QStringLiteral("strict"),
        QCoreApplication::translate(
            "app", "読めないフレーム (壊れた部分) が範囲にあれば、終了コードを 1 にします。")};
    QCommandLineOption quiet{QStringLiteral("quiet"),
                             QCoreApplication::translate("app", "エラーだけを表示します。")};

    // The options that only a batch export takes.
    std::vector<const QCommandLineOption*> ExportOnly() const {
        // One list with three uses: Define() registers these options, RepeatedOption() refuses
        // them twice, and ParseCommandLine() refuses them without --export. A new batch option
        // belongs here, or the parser will not know it. The pointers lead into this object and
        // last only as long as it does.
        return {&every, &everySeconds, &from, &to,   &fast, &format, &quality, &size,   &width,
                &out,   &replace,      &keep, &jobs, &list, &name,   &pick,    &strict, &quiet};
    }
};

// Shared by ParseCommandLine() and UsageText(), so the usage lists the very options that are
// accepted.
void Define(QCommandLineParser& parser, const Options& options) {
    parser.setApplicationDescription(
        QCoreApplication::translate("app", "動画ファイルから静止画を書き出します。"));
    // Help and version are added as ordinary options: the parser only records them, and
    // ParseCommandLine() turns them into actions.
    parser.addOption(options.help);
    parser.addOption(options.version);
    parser.addOption(options.exportMovies);
    for (const QCommandLineOption* option : options.ExportOnly()) {
        parser.addOption(*option);
    }
    // This only describes the argument for the usage text. The parser does not count movies; the
    // limit of one for the window is checked in ParseCommandLine().
    parser.addPositionalArgument(
        QStringLiteral("MOVIE"),
        QCoreApplication::translate(
            "app",
            "動画ファイル (パスまたは file:// の URI)。ウィンドウでは 1 つを開き、--export では "
            "1 つ以上を書き出します。"),
        QString::fromUtf8("[MOVIE…]"));
}

// The local path of a movie given as `argument`, or the error text: an empty argument names
// no file, and a URI of another machine's file none that can be read here.
std::string MovieArgument(const QString& argument, std::string& path) {
    if (argument.isEmpty()) {
        return Translated(QT_TRANSLATE_NOOP("app", "動画ファイルの名前が空です"));
    }
    path = platform::LocalPathFromArgument(argument);
    // An empty path is how the conversion reports an argument that names no local file.
    if (path.empty()) {
        return QCoreApplication::translate("app", "ローカルのファイルではありません: %1")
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
    // The parser lists a name once for each time it was given: "--every 10 --every 20" yields
    // "every" twice, so the count below is 2.
    const QStringList given = parser.optionNames();
    std::vector<const QCommandLineOption*> checked = options.ExportOnly();
    checked.push_back(&options.exportMovies);
    for (const QCommandLineOption* option : checked) {
        const auto times = std::count_if(given.begin(), given.end(), [&](const QString& name) {
            return option->names().contains(name);
        });
        // The first repeated option in the order of ExportOnly() is reported, not the first typed:
        // with both --quality and --every doubled, the message names --every.
        if (times > 1) {
            return QCoreApplication::translate("app", "%1 は 1 回だけ指定してください")
                .arg(QString::fromStdString(Name(*option)))
                .toStdString();
        }
    }
    return "";
}

// Fills `batch` from the parsed options; the error text when a value is wrong.
std::string ReadBatchOptions(const QCommandLineParser& parser, const Options& options,
                             BatchOptions& batch) {
    // Must come before any value is read: parser.value() returns the last value of a repeated
    // option and would silently drop the earlier ones.
    if (std::string error = RepeatedOption(parser, options); !error.empty()) {
        return error;
    }
    const auto value = [&](const QCommandLineOption& option) {
        return parser.value(option).toStdString();
    };
    // An option that is not given leaves `target` as it was and counts as no error. When the value
    // is refused, `target` is left empty and the text names the option, its minimum and what was
    // typed.
    const auto wholeNumber = [&](const QCommandLineOption& option, int minimum,
                                 std::optional<int>& target) -> std::string {
        if (!parser.isSet(option)) {
            return "";
        }
        target = ParseWholeNumber(value(option), minimum);
        // The three arguments go into one arg() call, which replaces them in a single pass, so a
        // "%1" inside the user's value is shown as typed.
        return target ? ""
                      : QCoreApplication::translate("app",
                                                    "%1 には %2 以上の整数を指定してください: %3")
                            .arg(QString::fromStdString(Name(option)), QString::number(minimum),
                                 parser.value(option))
                            .toStdString();
    };
    // All three are read before the loop looks at the first result; the error reported is the
    // first in the order every, from, to.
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
            return QCoreApplication::translate(
                       "app", "--every-seconds には 0 より大きい数を指定してください: %1")
                .arg(parser.value(options.everySeconds))
                .toStdString();
        }
    }
    if (parser.isSet(options.jobs)) {
        // wholeNumber() writes to an optional, while batch.jobs is a plain number. As the option
        // is known to be set here, no error means that `jobs` holds a value.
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
        // The message offers webp only when this build can write it.
        if (!batch.extension) {
            return (CanWriteFormat(ImageFormat::Webp)
                        ? QCoreApplication::translate(
                              "app", "--format には jpg、png、webp のどれかを指定してください: %1")
                        : QCoreApplication::translate(
                              "app", "--format には jpg か png を指定してください: %1"))
                .arg(parser.value(options.format))
                .toStdString();
        }
    }
    if (parser.isSet(options.quality)) {
        const std::optional<int> quality = ParseWholeNumber(value(options.quality), 1);
        // The parse sets the lower bound and IsUsableQuality() has the last word. The empty case
        // is tested first, so the dereference never meets a missing number.
        if (!quality || !IsUsableQuality(*quality)) {
            return QCoreApplication::translate(
                       "app", "--quality には 1 から 100 までの整数を指定してください: %1")
                .arg(parser.value(options.quality))
                .toStdString();
        }
        batch.encoding.quality = *quality;
    }
    // Both options write batch.encoding.size, and the width, read later, would overwrite the size.
    // The pair is refused before either value is parsed, so this message comes first even when one
    // of the values is also wrong.
    if (parser.isSet(options.size) && parser.isSet(options.width)) {
        return Translated(QT_TRANSLATE_NOOP("app", "--size と --width は一緒に指定できません"));
    }
    if (parser.isSet(options.size)) {
        const std::optional<ImageSize> size = ParseFitWithin(value(options.size));
        if (!size) {
            // The user's text is inserted by the last arg(), so a percent sign in it cannot be
            // taken for a placeholder.
            return QCoreApplication::translate(
                       "app", "--size には 幅x高さ (それぞれ 1〜%1) を指定してください: %2")
                .arg(kMaxImageSide)
                .arg(parser.value(options.size))
                .toStdString();
        }
        batch.encoding.size = *size;
    }
    if (parser.isSet(options.width)) {
        const std::optional<int> width = ParseWholeNumber(value(options.width), 1);
        // ParseWholeNumber() is given only a minimum, so the upper limit is checked here.
        if (!width || *width > kMaxImageSide) {
            return QCoreApplication::translate(
                       "app", "--width には 1 から %1 までの整数を指定してください: %2")
                .arg(kMaxImageSide)
                .arg(parser.value(options.width))
                .toStdString();
        }
        // The height is left at 0 because in this mode it follows from the width and the movie's
        // proportions.
        batch.encoding.size = ImageSize{ImageSize::Mode::Width, *width, 0};
    }
    if (parser.isSet(options.out)) {
        batch.outFolder = platform::LocalPathFromArgument(parser.value(options.out));
        // An empty folder is an error rather than a silent return to the default folder beside
        // each movie.
        if (batch.outFolder->empty()) {
            return Translated(QT_TRANSLATE_NOOP("app", "--out にはフォルダを指定してください"));
        }
    }
    if (parser.isSet(options.replace) && parser.isSet(options.keep)) {
        return Translated(QT_TRANSLATE_NOOP("app", "--replace と --keep は一緒に指定できません"));
    }
    // At most one of the two flags is set by now, so the order of the tests does not matter. With
    // neither, earlier images make the export refuse.
    batch.earlierImages = parser.isSet(options.replace) ? EarlierImages::Replace
                          : parser.isSet(options.keep)  ? EarlierImages::Keep
                                                        : EarlierImages::Refuse;
    if (parser.isSet(options.name)) {
        // The result holds either a pattern or a problem. The problem's text is built from the
        // pattern as typed, and only a good pattern is moved into the batch.
        auto parsed = NamePattern::Parse(value(options.name));
        if (const NamePatternProblem* problem = std::get_if<NamePatternProblem>(&parsed)) {
            return "--name: " + NamePatternProblemText(value(options.name), *problem);
        }
        batch.names = std::get<NamePattern>(std::move(parsed));
    }
    if (parser.isSet(options.pick)) {
        // The mode and its optional number arrive as one string, such as "shots=0.2", and
        // ParsePick() takes it apart.
        const std::optional<FramePick> pick = ParsePick(value(options.pick));
        if (!pick) {
            return QCoreApplication::translate(
                       "app",
                       "--pick には sharpest、shots[=0〜1]、distinct[=0〜64] "
                       "のどれかを指定してください: %1")
                .arg(QString::fromStdString(value(options.pick)))
                .toStdString();
        }
        batch.pick = *pick;
    }
    batch.listFrames = parser.isSet(options.list);
    batch.fastMode = parser.isSet(options.fast);
    batch.quiet = parser.isSet(options.quiet);
    batch.strict = parser.isSet(options.strict);
    // The movies keep the order in which they were given, and the first one that cannot be used
    // ends the reading.
    for (const QString& argument : parser.positionalArguments()) {
        std::string path;
        if (std::string error = MovieArgument(argument, path); !error.empty()) {
            return error;
        }
        batch.movies.push_back(path);
    }
    // Runs last because it looks at the batch as a whole, with every value already read. Its text
    // is passed on as this function's own result, where empty means accepted.
    return CheckBatchOptions(batch);
}

// Starts from a fresh CommandLine, so a half-filled batch never travels along with an error.
CommandLine UsageError(std::string error) {
    CommandLine commandLine;
    commandLine.action = CommandLine::Action::UsageError;
    commandLine.error = std::move(error);
    return commandLine;
}

}  // namespace

// Decides in a fixed order: mistakes the parser finds, then help, version, batch export and
// finally the window. An earlier case hides the later ones, so "--help --every 0" shows the usage
// without looking at the 0.
CommandLine ParseCommandLine(const QStringList& arguments) {
    const Options options;
    QCommandLineParser parser;
    Define(parser, options);
    // parse() reports a mistake through its result, where process() would print a message and end
    // the program itself.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            // The parser gives unknown names without their dashes, so they are put back by length.
            // Letters after a single dash are read as separate short options: "-foo" is reported
            // as "-f", "--foo" as "--foo".
            const QString dashes =
                unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
            return UsageError(QCoreApplication::translate("app", "不明なオプションです: %1")
                                  .arg(dashes + unknown.first())
                                  .toStdString());
        }
        // A missing value, the one other mistake the parser finds.
        return UsageError(
            QCoreApplication::translate("app", "オプションの指定が正しくありません: %1")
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
        // The batch is filled in place; on an error the whole CommandLine is replaced by the one
        // from UsageError().
        const std::string error = ReadBatchOptions(parser, options, commandLine.batch);
        return error.empty() ? commandLine : UsageError(error);
    }
    // Without --export these options would have no effect, so they are refused instead of being
    // ignored.
    for (const QCommandLineOption* option : options.ExportOnly()) {
        if (parser.isSet(*option)) {
            return UsageError(
                QCoreApplication::translate("app", "%1 は --export と一緒に指定してください")
                    .arg(QString::fromStdString(Name(*option)))
                    .toStdString());
        }
    }
    const QStringList movies = parser.positionalArguments();
    if (movies.size() > 1) {
        return UsageError(Translated(QT_TRANSLATE_NOOP(
            "app",
            "ウィンドウで開ける動画は 1 つだけです (複数の動画は --export で書き出せます)")));
    }
    // Without a movie, moviePath stays empty and the action keeps its default, Window.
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
    // Nothing is parsed here; the definitions are enough for the help text. The options are built
    // anew, so their descriptions use the translators installed at the time of this call.
    Define(parser, options);
    QString text = parser.helpText();
    // The parser names the program by the path it was started with (a build folder's, say);
    // the usage names it as the user types it.
    if (QCoreApplication::instance() != nullptr && !QCoreApplication::arguments().isEmpty()) {
        const QString started = QCoreApplication::arguments().constFirst();
        const qsizetype at = text.indexOf(started);
        // Replaces the name only within the first line, the one that shows how to start the
        // program: "build/stillpick [options]" becomes "stillpick [options]". A match further down
        // would belong to a description and stays.
        if (at >= 0 && at < text.indexOf(QLatin1Char('\n'))) {
            text.replace(at, started.size(), QStringLiteral("stillpick"));
        }
    }
    return text.toStdString();
}

std::string UsageHint() {
    return Translated(QT_TRANSLATE_NOOP("app", "オプションの一覧: stillpick --help"));
}

std::string VersionText() {
    // The two literals are joined by the compiler, so STILLPICK_VERSION has to remain a string
    // literal macro.
    return "Stillpick " STILLPICK_VERSION;
}

bool RunsWithoutWindow(const CommandLine& commandLine) {
    // A usage error counts as well, so a mistyped option can be reported where there is no
    // display.
    return commandLine.action != CommandLine::Action::Window;
}
