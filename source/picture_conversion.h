// The one conversion of a decoded frame into a picture, in the colours a colour-managed player
// shows: the frame's own matrix, range, primaries and transfer, HDR tone-mapped to BT.709.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <opencv2/core.hpp>

struct AVFrame;
struct AVCodecParameters;
struct AVStream;
struct SwsContext;
class ToneMapTable;

// How the light of an HDR movie is brought within SDR's: FFmpeg's tonemap operators.
enum class ToneMap { Mobius, Hable, Reinhard, Clip };
inline constexpr ToneMap kDefaultToneMap = ToneMap::Mobius;
// The operator's name as FFmpeg's tonemap filter and the command line spell it.
std::string_view ToneMapName(ToneMap toneMap);
std::optional<ToneMap> ToneMapNamed(std::string_view name);

// What the pictures are made as: the tone mapping of HDR movies and the bits per channel (8, or
// 16, which movies of more than 8 bits then get).
struct PictureOptions {
    ToneMap toneMap = kDefaultToneMap;
    int depth = 8;
    bool operator==(const PictureOptions&) const = default;
};

// The colour matrix that turns the movie's luma and chroma into red, green and blue.
enum class ColourMatrix { Rgb, Bt601, Bt709, Bt2020, Bt2020Constant, Smpte240, Fcc, Other };
// How the movie's levels stand for light: SDR's gamma, or HDR's PQ or HLG.
enum class ColourLight { Sdr, Pq, Hlg };

// A frame's colours as the movie tags them, with the common guess where it does not.
struct ColourDescription {
    ColourMatrix matrix = ColourMatrix::Bt709;
    bool matrixGuessed =
        false;  // not tagged: BT.709 at 1280 wide or 720 high and above, else BT.601
    bool fullRange = false;
    bool wideGamut = false;  // BT.2020 primaries, mapped to BT.709's
    ColourLight light = ColourLight::Sdr;
    int bits = 8;  // of the deepest component
    // FFmpeg's own values, after the guess.
    int avMatrix = 0;
    int avPrimaries = 0;
    int avTransfer = 0;
    int avRange = 0;
    int avChromaLocation = 0;
    bool operator==(const ColourDescription&) const = default;
};

// The description of a frame of `width` × `height` in pixel format `format` with FFmpeg's tags;
// `jpeg`: a JPEG codec's picture, which is BT.601 unless it says otherwise.
ColourDescription DescribeColours(int width, int height, int format, int matrix, int primaries,
                                  int transfer, int range, int chromaLocation, bool jpeg);
ColourDescription DescribeColours(const AVFrame& frame, bool jpeg);
ColourDescription DescribeColours(const AVCodecParameters& stream);
// True for FFmpeg's codecs (AVCodecID) of JPEG pictures.
bool IsJpegCodec(int codec);

// True for a Dolby Vision stream without a base layer that any other decoder shows (profile 5):
// its pictures are in Dolby's own colours, which FFmpeg does not convert.
bool IsDolbyVisionOnly(const AVStream& stream);

// Converts frames into blue-green-red pictures (8 bits, or 16 with PictureOptions::depth 16):
// 8-bit planar SDR in fixed point with the frame's matrix, range and chroma siting; other SDR
// through libswscale with the frame's matrix and range, accurate rounding and full chroma
// interpolation; wide gamut and HDR through libavfilter's zscale and tonemap, in linear light.
// Keeps its converters for the next frame of the same kind. Used by one thread at a time.
class PictureConversion {
public:
    PictureConversion();
    ~PictureConversion();
    PictureConversion(const PictureConversion&) = delete;
    PictureConversion& operator=(const PictureConversion&) = delete;

    void SetOptions(const PictureOptions& options) { m_options = options; }
    // The frames are JPEG pictures (see DescribeColours).
    void SetJpeg(bool jpeg) { m_jpeg = jpeg; }
    const PictureOptions& Options() const { return m_options; }

    // `frame` at `width` × `height` (as stored, not turned) into `picture`, a picture of its
    // own; false when it cannot be converted.
    bool Convert(const AVFrame& frame, int width, int height, cv::Mat& picture);
    // The same with 8 bits per channel whatever the options say: a picture to show.
    bool ConvertForDisplay(const AVFrame& frame, int width, int height, cv::Mat& picture);

private:
    struct Scaler;
    struct Graph;
    // `shown`: a picture to show, at the size the view draws it (area averaging), kept apart
    // from the pictures at the movie's own size so that both stay cached.
    bool ConvertAt(const AVFrame& frame, int width, int height, int depth, bool shown,
                   cv::Mat& picture);
    bool Scale(const AVFrame& frame, const ColourDescription& colours, int width, int height,
               int depth, bool shown, cv::Mat& picture);
    // 8-bit planar frames at their own size, in fixed point (see yuv_conversion); false for
    // the others.
    bool ConvertPlanes(const AVFrame& frame, const ColourDescription& colours, int width,
                       int height, cv::Mat& picture);
    bool Filter(const AVFrame& frame, const ColourDescription& colours, int width, int height,
                int depth, cv::Mat& picture);
    // One band of an HDR frame through its graph to linear light, the tone mapping and its
    // graph to SDR.
    bool ToneMapBand(const AVFrame& part, std::size_t band, const std::string& outputFormat,
                     int depth, cv::Mat& picture);
    static std::unique_ptr<Graph> MakeGraph(int width, int height, int format,
                                            const std::string& chain);
    static std::unique_ptr<Scaler> MakeScaler(int width, int height, int format, int toWidth,
                                              int toHeight, int depth,
                                              const ColourDescription& colours, bool shown);
    // Bands a frame is cut into, at most.
    static constexpr int kMaxBands = 8;

    PictureOptions m_options;
    bool m_jpeg = false;
    // A scaler for each band of the pictures to keep, and one for those to show, so that both
    // stay cached; a filter graph for each band (for HDR to linear light, and another from it to
    // SDR) and the table of the tone mapping, which the first band samples.
    std::vector<std::unique_ptr<Scaler>> m_scalers;
    std::vector<std::unique_ptr<Scaler>> m_shownScalers;
    std::vector<std::unique_ptr<Graph>> m_graphs;
    std::vector<std::unique_ptr<Graph>> m_sdrGraphs;
    std::mutex m_toneMapLock;
    std::unique_ptr<ToneMapTable> m_toneMapTable;
    bool m_toneMapSampled = false;
    std::pair<double, double> m_graphPeak{-1.0, -1.0};
    ColourDescription m_graphColours;
    ToneMap m_graphToneMap = kDefaultToneMap;
    int m_graphDepth = 0;
};

// The filter chain that makes an HDR or wide-gamut frame of `colours` an SDR BT.709 picture in
// FFmpeg's filter syntax (as `ffmpeg -vf` takes it), ending in `outputFormat` (gbrp, gbrp16le).
std::string ColourFilterChain(const ColourDescription& colours, ToneMap toneMap,
                              std::string_view outputFormat);
