// The rows of the batch export's options.
#include "batch/batch_option_table.h"

#include <QCoreApplication>
#include <array>

#include "platform/bounded_file.h"
#include "platform/file_uri.h"
#include "platform/path_text.h"
#include "texts/name_pattern_text.h"

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

std::string Words(const char* japanese) {
    return QCoreApplication::translate("batch", japanese).toStdString();
}

// The rows' readers, one a function; a switch's reader ignores its empty value.

std::string ReadEvery(const std::string& value, BatchOptions& options) {
    return ReadWholeNumber("--every", value, 1, options.everyFrames);
}

std::string ReadEverySeconds(const std::string& value, BatchOptions& options) {
    options.everySeconds = ParsePositiveSeconds(value);
    if (options.everySeconds) {
        return "";
    }
    return QCoreApplication::translate("batch",
                                       "--every-seconds には 0 より大きい数を指定してください: %1")
        .arg(Q(value))
        .toStdString();
}

// A frame index or a time, into the frame or the seconds.
std::string ReadPlace(const char* name, const std::string& value, std::optional<int>& frame,
                      std::optional<double>& seconds) {
    const std::optional<MoviePlace> place = ParseMoviePlace(value);
    if (!place) {
        return QCoreApplication::translate(
                   "batch",
                   "%1 にはフレーム番号か時刻 (1:30.5、0:01:30.500、90.5s) を指定してください: %2")
            .arg(QString::fromLatin1(name), Q(value))
            .toStdString();
    }
    if (place->kind == MoviePlace::Kind::Frame) {
        frame = place->frame;
    } else {
        seconds = place->seconds;
    }
    return "";
}

std::string ReadFrom(const std::string& value, BatchOptions& options) {
    return ReadPlace("--from", value, options.fromFrame, options.fromSeconds);
}

std::string ReadTo(const std::string& value, BatchOptions& options) {
    return ReadPlace("--to", value, options.toFrame, options.toSeconds);
}

std::string ReadCount(const std::string& value, BatchOptions& options) {
    return ReadWholeNumber("--count", value, 1, options.count);
}

// One place of --at or --at-file: the error text when it is neither a frame nor a time.
std::string ReadOnePlace(const std::string& text, BatchOptions& options, const QString& where) {
    const std::optional<MoviePlace> place = ParseMoviePlace(text);
    if (!place) {
        return QCoreApplication::translate("batch",
                                           "%1: フレーム番号でも時刻 (1:30.5、0:01:30.500、"
                                           "90.5s) でもありません: %2")
            .arg(where, Q(text))
            .toStdString();
    }
    options.at.push_back(*place);
    return "";
}

std::string ReadAt(const std::string& value, BatchOptions& options) {
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = value.find(',', from);
        const std::string part = value.substr(from, comma - from);
        if (std::string error = ReadOnePlace(part, options, QStringLiteral("--at"));
            !error.empty()) {
            return error;
        }
        if (comma == std::string::npos) {
            return "";
        }
        from = comma + 1;
    }
}

std::string ReadAtFile(const std::string& value, BatchOptions& options) {
    const std::string path = platform::LocalPathFromArgument(platform::PathText(value));
    // A regular file only (never a pipe that waits), opened by its bytes, of a bound no list of
    // times reaches.
    constexpr std::size_t kLargestList = std::size_t{64} << 20;
    const platform::BoundedRead file = platform::ReadBoundedFile(path, kLargestList);
    if (path.empty() || file.status != platform::BoundedRead::Status::Read) {
        return QCoreApplication::translate("batch", "--at-file のファイルを読めません: %1")
            .arg(Q(value))
            .toStdString();
    }
    const QStringList lines =
        QString::fromUtf8(file.bytes.data(), static_cast<qsizetype>(file.bytes.size()))
            .split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        // Blank lines are passed over.
        if (line.isEmpty()) {
            continue;
        }
        const QString where =
            QCoreApplication::translate("batch", "%1 の %2 行目").arg(Q(value)).arg(i + 1);
        if (std::string error = ReadOnePlace(line.toStdString(), options, where); !error.empty()) {
            return error;
        }
    }
    if (options.at.empty()) {
        return QCoreApplication::translate("batch", "--at-file のファイルに時刻がありません: %1")
            .arg(Q(value))
            .toStdString();
    }
    return "";
}

std::string ReadKeyframes(const std::string&, BatchOptions& options) {
    options.keyframes = true;
    return "";
}

std::string ReadFast(const std::string&, BatchOptions& options) {
    options.fastMode = true;
    return "";
}

std::string ReadFormat(const std::string& value, BatchOptions& options) {
    options.extension = ParseImageFormat(value);
    if (options.extension) {
        return "";
    }
    return QCoreApplication::translate(
               "batch", "--format には jpg、png、webp、tiff のどれかを指定してください: %1")
        .arg(Q(value))
        .toStdString();
}

std::string ReadQuality(const std::string& value, BatchOptions& options) {
    const std::optional<int> quality = ParseWholeNumber(value, 1);
    if (!quality || !IsUsableQuality(*quality)) {
        return QCoreApplication::translate(
                   "batch", "--quality には 1 から 100 までの整数を指定してください: %1")
            .arg(Q(value))
            .toStdString();
    }
    options.encoding.quality = *quality;
    return "";
}

std::string ReadToneMap(const std::string& value, BatchOptions& options) {
    const std::optional<ToneMap> toneMap = ToneMapNamed(value);
    if (!toneMap) {
        return QCoreApplication::translate(
                   "batch",
                   "--tonemap には mobius、hable、reinhard、clip のどれかを指定してください: %1")
            .arg(Q(value))
            .toStdString();
    }
    options.encoding.picture.toneMap = *toneMap;
    return "";
}

std::string ReadDepth(const std::string& value, BatchOptions& options) {
    if (value != "8" && value != "16") {
        return QCoreApplication::translate("batch", "--depth には 8 か 16 を指定してください: %1")
            .arg(Q(value))
            .toStdString();
    }
    options.encoding.picture.depth = value == "16" ? 16 : 8;
    return "";
}

std::string ReadMetadata(const std::string& value, BatchOptions& options) {
    const std::optional<MetadataChoice> choice = MetadataChoiceOfName(value);
    if (!choice) {
        return QCoreApplication::translate(
                   "batch", "--metadata には none、time、all のどれかを指定してください: %1")
            .arg(Q(value))
            .toStdString();
    }
    options.encoding.metadata = *choice;
    return "";
}

std::string ReadSize(const std::string& value, BatchOptions& options) {
    const std::optional<ImageSize> size = ParseFitWithin(value);
    if (!size) {
        return QCoreApplication::translate(
                   "batch", "--size には 幅x高さ (それぞれ 1〜%1) を指定してください: %2")
            .arg(kMaxImageSide)
            .arg(Q(value))
            .toStdString();
    }
    options.encoding.size = *size;
    return "";
}

std::string ReadWidth(const std::string& value, BatchOptions& options) {
    const std::optional<int> width = ParseWholeNumber(value, 1);
    if (!width || *width > kMaxImageSide) {
        return QCoreApplication::translate(
                   "batch", "--width には 1 から %1 までの整数を指定してください: %2")
            .arg(kMaxImageSide)
            .arg(Q(value))
            .toStdString();
    }
    // A width asked for on the command line is the images' width, larger or smaller.
    options.encoding.size = ImageSize{ImageSize::Mode::Width, *width, 0, true};
    return "";
}

std::string ReadOut(const std::string& value, BatchOptions& options) {
    options.outFolder = platform::LocalPathFromArgument(platform::PathText(value));
    if (options.outFolder->empty()) {
        return Words(QT_TRANSLATE_NOOP("batch", "--out にはフォルダを指定してください"));
    }
    return "";
}

std::string ReadReplace(const std::string&, BatchOptions& options) {
    options.earlierImages = EarlierImages::Replace;
    return "";
}

std::string ReadKeep(const std::string&, BatchOptions& options) {
    options.earlierImages = EarlierImages::Keep;
    return "";
}

std::string ReadJobs(const std::string& value, BatchOptions& options) {
    std::optional<int> jobs;
    if (std::string error = ReadWholeNumber("--jobs", value, 1, jobs); !error.empty()) {
        return error;
    }
    options.jobs = *jobs;
    return "";
}

std::string ReadList(const std::string&, BatchOptions& options) {
    options.listFrames = true;
    return "";
}

std::string ReadName(const std::string& value, BatchOptions& options) {
    auto parsed = NamePattern::Parse(value);
    if (const NamePatternProblem* problem = std::get_if<NamePatternProblem>(&parsed)) {
        return "--name: " + NamePatternProblemText(value, *problem);
    }
    options.names = std::get<NamePattern>(std::move(parsed));
    return "";
}

std::string ReadPick(const std::string& value, BatchOptions& options) {
    const std::optional<FramePick> pick = ParsePick(value);
    if (!pick) {
        return QCoreApplication::translate("batch",
                                           "--pick には sharpest、shots[=0〜1]、distinct[=0〜64] "
                                           "のどれかを指定してください: %1")
            .arg(Q(value))
            .toStdString();
    }
    options.pick = *pick;
    return "";
}

std::string ReadStrict(const std::string&, BatchOptions& options) {
    options.strict = true;
    return "";
}

std::string ReadQuiet(const std::string&, BatchOptions& options) {
    options.quiet = true;
    return "";
}

std::string ReadRecursive(const std::string&, BatchOptions& options) {
    options.recursive = true;
    return "";
}

std::string ReadResume(const std::string&, BatchOptions& options) {
    options.resume = true;
    return "";
}

std::string ReadProgress(const std::string& value, BatchOptions& options) {
    if (value == "json") {
        options.progress = ProgressFormat::Json;
    } else if (value == "text") {
        options.progress = ProgressFormat::Text;
    } else {
        return QCoreApplication::translate("batch",
                                           "--progress には text か json を指定してください: %1")
            .arg(Q(value))
            .toStdString();
    }
    return "";
}

std::string ReadManifest(const std::string& value, BatchOptions& options) {
    options.manifest = platform::LocalPathFromArgument(platform::PathText(value));
    if (options.manifest->empty()) {
        return Words(QT_TRANSLATE_NOOP("batch", "--manifest にはファイルを指定してください"));
    }
    return "";
}

const std::array kRows = {
    BatchOptionRow{"every", "N",
                   QT_TRANSLATE_NOOP("batch", "N フレームごとに書き出します (既定 60)。"),
                   ReadEvery},
    BatchOptionRow{
        "every-seconds", "S",
        QT_TRANSLATE_NOOP(
            "batch",
            "S 秒ごとに書き出します (フレームの間隔が一定の動画ではフレームレートでフレーム数に"
            "換算、一定でない動画では S 秒ごとの時刻に表示されているフレーム)。"),
        ReadEverySeconds},
    BatchOptionRow{"count", "N",
                   QT_TRANSLATE_NOOP("batch",
                                     "範囲の最初から最後までを動画の時刻で均等に分けて、ちょうど "
                                     "N 枚書き出します (フレームが N より少なければすべて)。"),
                   ReadCount},
    BatchOptionRow{
        "at", "LIST",
        QT_TRANSLATE_NOOP("batch",
                          "指定した時刻かフレームだけを書き出します (カンマ区切り。時刻は "
                          "1:30.5、0:01:30.500、90.5s、数字だけならフレーム番号)。"),
        ReadAt, "at-file", QT_TRANSLATE_NOOP("batch", "--at と --at-file は一緒に指定できません")},
    BatchOptionRow{
        "at-file", "FILE",
        QT_TRANSLATE_NOOP("batch", "--at の時刻かフレームを FILE から読みます (1 行に 1 つ)。"),
        ReadAtFile},
    BatchOptionRow{"keyframes", nullptr,
                   QT_TRANSLATE_NOOP("batch",
                                     "範囲のキーフレームだけを書き出します (画像の名前は"
                                     "フレーム番号のまま)。"),
                   ReadKeyframes},
    BatchOptionRow{"from", "F",
                   QT_TRANSLATE_NOOP("batch",
                                     "このフレームか時刻から書き出します (フレームは 0 から数えて、"
                                     "含む。時刻は 1:30.5 など。既定 0)。"),
                   ReadFrom},
    BatchOptionRow{"to", "T",
                   QT_TRANSLATE_NOOP("batch",
                                     "このフレームか時刻まで書き出します (含む。既定は最後の"
                                     "フレーム)。"),
                   ReadTo},
    BatchOptionRow{
        "fast", nullptr,
        QT_TRANSLATE_NOOP("batch", "コマ送り再生（高速処理）: 書き出すフレームだけを読みます。"),
        ReadFast},
    BatchOptionRow{"format", "jpg|png|webp|tiff",
                   QT_TRANSLATE_NOOP("batch",
                                     "画像の形式 jpg、png、webp または tiff (既定は settings.ini "
                                     "の指定、なければ jpg)。"),
                   ReadFormat},
    BatchOptionRow{"quality", "N",
                   QT_TRANSLATE_NOOP(
                       "batch", "JPEG と WebP の画質 1〜100 (既定 100。WebP の 100 は劣化なし)。"),
                   ReadQuality},
    BatchOptionRow{
        "tonemap", "OP",
        QT_TRANSLATE_NOOP("batch",
                          "HDR (PQ、HLG) の動画を SDR の画像にするトーンマッピング: mobius (既定。"
                          "中間の明るさと色をそのままに、明るい部分をなだらかに収める)、hable、"
                          "reinhard、clip。"),
        ReadToneMap},
    BatchOptionRow{
        "depth", "8|16",
        QT_TRANSLATE_NOOP("batch",
                          "PNG と TIFF の 1 色あたりのビット数 (既定 8)。16 にすると 8 ビットより"
                          "深い動画の階調をすべて残します (JPEG と WebP は 8 ビット)。"),
        ReadDepth},
    BatchOptionRow{
        "size", "WxH",
        QT_TRANSLATE_NOOP(
            "batch", "画像を幅 W × 高さ H に収まるまで縦横比を保って縮小します (例 1280x720)。"),
        ReadSize, "width", QT_TRANSLATE_NOOP("batch", "--size と --width は一緒に指定できません")},
    BatchOptionRow{"width", "W",
                   QT_TRANSLATE_NOOP("batch", "画像の幅を W にします (高さは縦横比を保ちます)。"),
                   ReadWidth},
    BatchOptionRow{
        "metadata", "none|time|all",
        QT_TRANSLATE_NOOP("batch",
                          "画像に書き込む撮影情報: none なし、time 撮影日時とカメラ、all "
                          "それに撮影場所 (GPS) も (既定 all。動画にある情報だけ)。"),
        ReadMetadata},
    BatchOptionRow{"out", "DIR",
                   QT_TRANSLATE_NOOP(
                       "batch", "出力先フォルダ (既定は動画ごとに、動画の横の「<名前>_images」)。"),
                   ReadOut},
    BatchOptionRow{
        "replace", nullptr,
        QT_TRANSLATE_NOOP("batch", "出力先フォルダに既存の画像があれば削除してから書き出します。"),
        ReadReplace, "keep",
        QT_TRANSLATE_NOOP("batch", "--replace と --keep は一緒に指定できません")},
    BatchOptionRow{
        "keep", nullptr,
        QT_TRANSLATE_NOOP("batch", "出力先フォルダに既存の画像があっても残したまま書き出します。"),
        ReadKeep},
    BatchOptionRow{
        "jobs", "N",
        QT_TRANSLATE_NOOP("batch", "同時に書き出す動画の数 (既定はコア数の半分、最低 1)。"),
        ReadJobs},
    BatchOptionRow{
        "list", nullptr,
        QT_TRANSLATE_NOOP(
            "batch",
            "書き出した画像の一覧 (フレーム番号、最初のフレームからの秒数、キーフレームか、"
            "ファイル名) を画像の横の「<名前>_frames.csv」に書き出します。"),
        ReadList},
    BatchOptionRow{
        "name", "PATTERN",
        QT_TRANSLATE_NOOP(
            "batch",
            "画像の名前の型: {name} 動画の名前、{frame} フレーム番号 ({frame:06} で 6 桁)、"
            "{time} 時刻 (HH-MM-SS.mmm)。既定は {name}_{frame:06}。"),
        ReadName},
    BatchOptionRow{
        "pick", "MODE",
        QT_TRANSLATE_NOOP(
            "batch",
            "写っているもので選びます (すべてのフレームを読みます。--fast とは併用不可): "
            "sharpest 間隔ごとに最もくっきりしたフレーム、shots[=T] 場面の切り替わりごとに最初の"
            "フレーム (T は 0〜1、切り替わりが前後の変化から抜け出る幅、既定 0.12)、"
            "distinct[=D] 最後に書き出した画像とほぼ同じフレームを飛ばす (D は 0〜64 の違いの"
            "大きさ、既定 6)。"),
        ReadPick},
    BatchOptionRow{
        "strict", nullptr,
        QT_TRANSLATE_NOOP(
            "batch", "読めないフレーム (壊れた部分) が範囲にあれば、終了コードを 1 にします。"),
        ReadStrict},
    BatchOptionRow{"quiet", nullptr, QT_TRANSLATE_NOOP("batch", "エラーだけを表示します。"),
                   ReadQuiet},
    BatchOptionRow{
        "recursive", nullptr,
        QT_TRANSLATE_NOOP("batch",
                          "フォルダを指定したとき、その下のフォルダの動画も書き出します (--out "
                          "の下では元のフォルダの構成を保ちます)。"),
        ReadRecursive},
    BatchOptionRow{
        "resume", nullptr,
        QT_TRANSLATE_NOOP(
            "batch",
            "同じ設定で書き出しが終わった動画を飛ばし、途中で終わった動画は最初から書き出し直し"
            "ます。動画ごとに出力先フォルダへ完了の記録「.<名前>.stillpick」を書きます。"),
        ReadResume},
    BatchOptionRow{
        "progress", "text|json",
        QT_TRANSLATE_NOOP("batch",
                          "進み具合の形式: text (既定) か json (標準エラー出力に 1 行 1 つの "
                          "JSON オブジェクト)。"),
        ReadProgress, "quiet",
        QT_TRANSLATE_NOOP("batch", "--progress と --quiet は一緒に指定できません")},
    BatchOptionRow{
        "manifest", "FILE",
        QT_TRANSLATE_NOOP("batch",
                          "動画ごとの設定、結果、画像 (フレーム番号と時刻)、読めないフレーム、"
                          "時間を JSON で FILE に書き出します (終了時、中断されたときも)。"),
        ReadManifest},
};

}  // namespace

std::span<const BatchOptionRow> BatchOptionTable() {
    return kRows;
}

std::string ReadWholeNumber(const std::string& name, const std::string& value, int minimum,
                            std::optional<int>& target) {
    target = ParseWholeNumber(value, minimum);
    if (target) {
        return "";
    }
    return QCoreApplication::translate("batch", "%1 には %2 以上の整数を指定してください: %3")
        .arg(Q(name), QString::number(minimum), Q(value))
        .toStdString();
}
