// Frames into pictures by their own colour description: libswscale for SDR, zscale and tonemap for
// wide gamut and HDR.
#include "source/picture_conversion.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "platform/usable_cores.h"
#include "source/ffmpeg_compat.h"
#include "source/tone_map_table.h"
#include "source/yuv_conversion.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/dovi_meta.h>
#include <libavutil/frame.h>
#include <libavutil/mastering_display_metadata.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr std::array<std::pair<ToneMap, std::string_view>, 4> kToneMapNames{{
    {ToneMap::Mobius, "mobius"},
    {ToneMap::Hable, "hable"},
    {ToneMap::Reinhard, "reinhard"},
    {ToneMap::Clip, "clip"},
}};

bool IsFullRangeFormat(AVPixelFormat format) {
    switch (format) {
        case AV_PIX_FMT_YUVJ411P:
        case AV_PIX_FMT_YUVJ420P:
        case AV_PIX_FMT_YUVJ422P:
        case AV_PIX_FMT_YUVJ440P:
        case AV_PIX_FMT_YUVJ444P:
            return true;
        default:
            return false;
    }
}

ColourMatrix MatrixOf(int matrix) {
    switch (matrix) {
        case AVCOL_SPC_RGB:
            return ColourMatrix::Rgb;
        case AVCOL_SPC_BT470BG:
        case AVCOL_SPC_SMPTE170M:
            return ColourMatrix::Bt601;
        case AVCOL_SPC_BT709:
            return ColourMatrix::Bt709;
        case AVCOL_SPC_BT2020_NCL:
            return ColourMatrix::Bt2020;
        case AVCOL_SPC_BT2020_CL:
            return ColourMatrix::Bt2020Constant;
        case AVCOL_SPC_SMPTE240M:
            return ColourMatrix::Smpte240;
        case AVCOL_SPC_FCC:
            return ColourMatrix::Fcc;
        default:
            return ColourMatrix::Other;
    }
}

// libswscale's table for the matrix (its SWS_CS_ numbers).
int SwsMatrixOf(ColourMatrix matrix) {
    switch (matrix) {
        case ColourMatrix::Bt601:
            return SWS_CS_ITU601;
        case ColourMatrix::Bt2020:
        case ColourMatrix::Bt2020Constant:
            return SWS_CS_BT2020;
        case ColourMatrix::Smpte240:
            return SWS_CS_SMPTE240M;
        case ColourMatrix::Fcc:
            return SWS_CS_FCC;
        default:
            return SWS_CS_ITU709;
    }
}

// zscale's names of the chroma sample's place.
const char* ChromaLocationName(int location) {
    switch (location) {
        case AVCHROMA_LOC_LEFT:
            return "left";
        case AVCHROMA_LOC_CENTER:
            return "center";
        case AVCHROMA_LOC_TOPLEFT:
            return "topleft";
        case AVCHROMA_LOC_TOP:
            return "top";
        case AVCHROMA_LOC_BOTTOMLEFT:
            return "bottomleft";
        case AVCHROMA_LOC_BOTTOM:
            return "bottom";
        default:
            return nullptr;
    }
}

// Wide gamut, HDR, and the constant-luminance matrix that libswscale has no table for go through
// the filters.
bool NeedsFilters(const ColourDescription& colours) {
    return colours.light != ColourLight::Sdr || colours.wideGamut ||
           colours.matrix == ColourMatrix::Bt2020Constant;
}

// The planes of a gbrp frame as one blue-green-red picture.
cv::Mat InterleavedPicture(const AVFrame& frame, int depth) {
    const int type = depth > 8 ? CV_16UC1 : CV_8UC1;
    const auto plane = [&](int index) {
        return cv::Mat(frame.height, frame.width, type, frame.data[index],
                       static_cast<std::size_t>(frame.linesize[index]));
    };
    cv::Mat picture;
    cv::merge(std::vector<cv::Mat>{plane(1), plane(0), plane(2)}, picture);
    return picture;
}

}  // namespace

std::string_view ToneMapName(ToneMap toneMap) {
    for (const auto& [value, name] : kToneMapNames) {
        if (value == toneMap) {
            return name;
        }
    }
    return {};
}

std::optional<ToneMap> ToneMapNamed(std::string_view name) {
    for (const auto& [value, known] : kToneMapNames) {
        if (known == name) {
            return value;
        }
    }
    return std::nullopt;
}

namespace {

// A colour field of FFmpeg's as a number: a damaged stream's header can put a value there that
// its enumeration does not have, which must not be read as one of its values.
template <typename Enum>
int FieldNumber(const Enum& field) {
    static_assert(sizeof(Enum) == sizeof(int));
    int number = 0;
    std::memcpy(&number, &field, sizeof number);
    return number;
}

// A number outside the enumeration's values counts as not stated.
int Known(int number, int count, int unspecified) {
    return number >= 0 && number < count ? number : unspecified;
}

}  // namespace

ColourDescription DescribeColours(int width, int height, int format, int matrix, int primaries,
                                  int transfer, int range, int chromaLocation, bool jpeg) {
    matrix = Known(matrix, AVCOL_SPC_NB, AVCOL_SPC_UNSPECIFIED);
    primaries = Known(primaries, AVCOL_PRI_NB, AVCOL_PRI_UNSPECIFIED);
    transfer = Known(transfer, AVCOL_TRC_NB, AVCOL_TRC_UNSPECIFIED);
    range = Known(range, AVCOL_RANGE_NB, AVCOL_RANGE_UNSPECIFIED);
    chromaLocation = Known(chromaLocation, AVCHROMA_LOC_NB, AVCHROMA_LOC_UNSPECIFIED);
    ColourDescription colours;
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
    const bool rgb = descriptor != nullptr && (descriptor->flags & AV_PIX_FMT_FLAG_RGB) != 0;
    if (descriptor != nullptr) {
        for (int component = 0; component < descriptor->nb_components; ++component) {
            colours.bits = std::max(colours.bits, descriptor->comp[component].depth);
        }
    }
    if (rgb) {
        matrix = AVCOL_SPC_RGB;
    } else if (MatrixOf(matrix) == ColourMatrix::Other &&
               (matrix == AVCOL_SPC_UNSPECIFIED || matrix == AVCOL_SPC_RESERVED)) {
        // Not tagged: JPEG's own BT.601 for its formats, the matrix that goes with the primaries
        // where those are stated, else the common rule, HD sizes BT.709 and smaller BT.601.
        colours.matrixGuessed = !jpeg;
        if (jpeg) {
            matrix = AVCOL_SPC_BT470BG;
        } else if (primaries == AVCOL_PRI_BT2020) {
            matrix = AVCOL_SPC_BT2020_NCL;
        } else if (primaries == AVCOL_PRI_BT709) {
            matrix = AVCOL_SPC_BT709;
        } else if (primaries == AVCOL_PRI_BT470BG || primaries == AVCOL_PRI_SMPTE170M ||
                   primaries == AVCOL_PRI_BT470M) {
            matrix = AVCOL_SPC_SMPTE170M;
        } else {
            matrix = width >= 1280 || height >= 720 ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
        }
    }
    colours.matrix = MatrixOf(matrix);
    colours.avMatrix = matrix;
    colours.fullRange =
        rgb || range == AVCOL_RANGE_JPEG ||
        (range != AVCOL_RANGE_MPEG && IsFullRangeFormat(static_cast<AVPixelFormat>(format)));
    colours.avRange = colours.fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    if (transfer == AVCOL_TRC_SMPTE2084) {
        colours.light = ColourLight::Pq;
    } else if (transfer == AVCOL_TRC_ARIB_STD_B67) {
        colours.light = ColourLight::Hlg;
    }
    // HDR and the BT.2020 matrices come with BT.2020's primaries where the movie does not say.
    if (primaries == AVCOL_PRI_UNSPECIFIED || primaries == AVCOL_PRI_RESERVED ||
        primaries == AVCOL_PRI_RESERVED0) {
        const bool wide = colours.light != ColourLight::Sdr ||
                          colours.matrix == ColourMatrix::Bt2020 ||
                          colours.matrix == ColourMatrix::Bt2020Constant;
        primaries = wide ? AVCOL_PRI_BT2020 : AVCOL_PRI_UNSPECIFIED;
    }
    colours.wideGamut = primaries == AVCOL_PRI_BT2020;
    colours.avPrimaries = primaries;
    if (colours.light == ColourLight::Sdr &&
        (transfer == AVCOL_TRC_UNSPECIFIED || transfer == AVCOL_TRC_RESERVED ||
         transfer == AVCOL_TRC_RESERVED0 || transfer == AVCOL_TRC_LINEAR)) {
        transfer = AVCOL_TRC_BT709;
    }
    colours.avTransfer = transfer;
    colours.avChromaLocation = chromaLocation;
    return colours;
}

ColourDescription DescribeColours(const AVFrame& frame, bool jpeg) {
    return DescribeColours(frame.width, frame.height, frame.format, FieldNumber(frame.colorspace),
                           FieldNumber(frame.color_primaries), FieldNumber(frame.color_trc),
                           FieldNumber(frame.color_range), FieldNumber(frame.chroma_location),
                           jpeg);
}

ColourDescription DescribeColours(const AVCodecParameters& stream) {
    return DescribeColours(stream.width, stream.height, stream.format,
                           FieldNumber(stream.color_space), FieldNumber(stream.color_primaries),
                           FieldNumber(stream.color_trc), FieldNumber(stream.color_range),
                           FieldNumber(stream.chroma_location), IsJpegCodec(stream.codec_id));
}

bool IsJpegCodec(int codec) {
    return codec == AV_CODEC_ID_MJPEG || codec == AV_CODEC_ID_MJPEGB ||
           codec == AV_CODEC_ID_JPEGLS || codec == AV_CODEC_ID_AMV;
}

bool IsDolbyVisionOnly(const AVStream& stream) {
    const ffmpeg_compat::SideData side =
        ffmpeg_compat::StreamSideData(stream, AV_PKT_DATA_DOVI_CONF);
    const auto* record = reinterpret_cast<const AVDOVIDecoderConfigurationRecord*>(side.data);
    if (record == nullptr || side.size < sizeof(AVDOVIDecoderConfigurationRecord)) {
        return false;
    }
    // Profile 5's base layer is in Dolby's own IPTPQc2; a compatibility id of 0 says that no
    // other player shows the base layer as it stands, and without one there is nothing else.
    return record->dv_profile == 5 || record->bl_present_flag == 0 ||
           record->dv_bl_signal_compatibility_id == 0;
}

namespace {

// The chain to linear light in BT.709's primaries, planar float.
std::string LinearLightChain(const ColourDescription& colours) {
    std::string chain = "zscale=min=" + std::to_string(colours.avMatrix) +
                        ":pin=" + std::to_string(colours.avPrimaries) +
                        ":tin=" + std::to_string(colours.avTransfer) +
                        ":rin=" + (colours.fullRange ? "full" : "limited");
    if (const char* location = ChromaLocationName(colours.avChromaLocation)) {
        chain += std::string(":cin=") + location;
    }
    // Linear light in the movie's own primaries; SDR's white at 100 nits, where PQ and HLG place
    // their reference white.
    chain += ":p=" + std::to_string(colours.avPrimaries) + ":t=linear:npl=100,format=gbrpf32le";
    if (colours.wideGamut) {
        chain += ",zscale=p=709";
    }
    return chain;
}

// The tonemap filter's options.
std::string ToneMapOptions(ToneMap toneMap) {
    return "tonemap=" + std::string(ToneMapName(toneMap));
}

// From linear light to BT.709's curve, full range, in `outputFormat`.
std::string SdrChain(std::string_view outputFormat) {
    return "zscale=t=709:r=full,format=" + std::string(outputFormat);
}

// What the tonemap filter takes the signal's peak from: the content's brightest light and the
// mastering display's, where the frame states them (else -1).
std::pair<double, double> PeakTagsOf(const AVFrame& frame) {
    std::pair<double, double> tags{-1.0, -1.0};
    if (const AVFrameSideData* light =
            av_frame_get_side_data(&frame, AV_FRAME_DATA_CONTENT_LIGHT_LEVEL)) {
        tags.first = reinterpret_cast<const AVContentLightMetadata*>(light->data)->MaxCLL;
    }
    if (const AVFrameSideData* display =
            av_frame_get_side_data(&frame, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA)) {
        const auto* mastering = reinterpret_cast<const AVMasteringDisplayMetadata*>(display->data);
        tags.second = mastering->has_luminance ? av_q2d(mastering->max_luminance) : -1.0;
    }
    return tags;
}

}  // namespace

std::string ColourFilterChain(const ColourDescription& colours, ToneMap toneMap,
                              std::string_view outputFormat) {
    std::string chain = LinearLightChain(colours);
    if (colours.light != ColourLight::Sdr) {
        chain += ",tonemap=" + ToneMapOptions(toneMap);
    }
    return chain + "," + SdrChain(outputFormat);
}

struct PictureConversion::Scaler {
    ~Scaler() { sws_freeContext(context); }
    bool Matches(int width_, int height_, int format_, int toWidth_, int toHeight_, int depth_,
                 const ColourDescription& colours_) const;
    // Converts the whole source of `height` lines into a picture of its own.
    cv::Mat Run(const uint8_t* const data[], const int linesize[]) const;
    SwsContext* context = nullptr;
    int width = 0;
    int height = 0;
    int format = -1;
    int toWidth = 0;
    int toHeight = 0;
    int depth = 0;
    ColourDescription colours;
};

struct PictureConversion::Graph {
    ~Graph() {
        avfilter_graph_free(&graph);
        av_frame_free(&input);
        av_frame_free(&output);
    }
    // Filters `frame` into `output`, which the caller unrefs.
    bool Pass(const AVFrame& frame);
    // Filters `frame` into a blue-green-red picture of `depth` bits.
    bool Run(const AVFrame& frame, int depth, cv::Mat& picture);
    AVFilterGraph* graph = nullptr;
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    AVFrame* input = nullptr;
    AVFrame* output = nullptr;
    int64_t next = 0;
    int width = 0;
    int height = 0;
    int format = -1;
};

PictureConversion::PictureConversion() = default;
PictureConversion::~PictureConversion() = default;

bool PictureConversion::Convert(const AVFrame& frame, int width, int height, cv::Mat& picture) {
    return ConvertAt(frame, width, height, m_options.depth, false, picture);
}

bool PictureConversion::ConvertForDisplay(const AVFrame& frame, int width, int height,
                                          cv::Mat& picture) {
    return ConvertAt(frame, width, height, 8, true, picture);
}

bool PictureConversion::ConvertAt(const AVFrame& frame, int width, int height, int depth,
                                  bool shown, cv::Mat& picture) {
    picture.release();
    if (frame.width <= 0 || frame.height <= 0 || width <= 0 || height <= 0) {
        return false;
    }
    const ColourDescription colours = DescribeColours(frame, m_jpeg);
    // 16 bits only where the movie has more than 8 to keep.
    depth = depth > 8 && colours.bits > 8 ? 16 : 8;
    if (NeedsFilters(colours) && Filter(frame, colours, width, height, depth, picture)) {
        return true;
    }
    if (!shown && depth == 8 && ConvertPlanes(frame, colours, width, height, picture)) {
        return true;
    }
    return Scale(frame, colours, width, height, depth, shown, picture);
}

namespace {

// A frame is cut into bands of whole chroma lines that are converted side by side, each with some
// lines of its neighbours, which the chroma's interpolation reads and which are then cut off.
struct Band {
    int top = 0;  // the lines this band gives
    int bottom = 0;
    int from = 0;  // the lines it reads
    int to = 0;
};

std::vector<Band> BandsOf(int height, int most) {
    constexpr int kAlign = 16;
    constexpr int kOverlap = 16;
    constexpr int kFewestLines = 128;
    const int cores = platform::UsableCores();
    const int count = std::clamp(std::min(cores, most), 1, std::max(1, height / kFewestLines));
    const int lines = (height / count + kAlign - 1) / kAlign * kAlign;
    std::vector<Band> bands;
    for (int top = 0; top < height; top += lines) {
        Band band;
        band.top = top;
        band.bottom = std::min(height, top + lines);
        band.from = std::max(0, top - kOverlap);
        band.to = std::min(height, band.bottom + kOverlap);
        bands.push_back(band);
    }
    return bands;
}

// Runs work(0) … work(count - 1), all but the first on threads of their own.
void SideBySide(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < count; ++i) {
        threads.emplace_back(work, i);
    }
    work(0);
    for (std::thread& thread : threads) {
        thread.join();
    }
}

// The planes of `frame` from line `from` on.
void BandPlanes(const AVFrame& frame, const AVPixFmtDescriptor& format, int from,
                uint8_t* data[AV_NUM_DATA_POINTERS], int linesize[AV_NUM_DATA_POINTERS]) {
    for (int plane = 0; plane < AV_NUM_DATA_POINTERS; ++plane) {
        const int shift = plane == 1 || plane == 2 ? format.log2_chroma_h : 0;
        data[plane] = frame.data[plane] == nullptr
                          ? nullptr
                          : frame.data[plane] + static_cast<std::ptrdiff_t>(frame.linesize[plane]) *
                                                    (from >> shift);
        linesize[plane] = frame.linesize[plane];
    }
}

bool Bandable(const AVPixFmtDescriptor* format) {
    return format != nullptr && (format->flags & (AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_PAL |
                                                  AV_PIX_FMT_FLAG_BITSTREAM)) == 0;
}

// The layout of a frame that the fixed-point conversion takes: 8-bit planar luma and chroma,
// the chroma at full or half width and height, a matrix it has the factors of.
std::optional<YuvLayout> LayoutOf(const AVFrame& frame, const ColourDescription& colours) {
    const AVPixFmtDescriptor* format =
        av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    const std::optional<std::pair<double, double>> factors = MatrixFactors(colours.avMatrix);
    if (format == nullptr || !factors || format->nb_components != 3 ||
        (format->flags & ~AV_PIX_FMT_FLAG_PLANAR) != 0 || format->log2_chroma_w > 1 ||
        format->log2_chroma_h > 1 || colours.matrix == ColourMatrix::Rgb) {
        return std::nullopt;
    }
    for (int component = 0; component < 3; ++component) {
        const AVComponentDescriptor& c = format->comp[component];
        if (c.plane != component || c.depth != 8 || c.step != 1 || c.shift != 0 || c.offset != 0) {
            return std::nullopt;
        }
    }
    YuvLayout layout;
    layout.chromaShiftX = format->log2_chroma_w;
    layout.chromaShiftY = format->log2_chroma_h;
    // Unstated, the chroma sits in the middle of its pixels, as libswscale takes it.
    layout.chromaX = 128;
    layout.chromaY = 128;
    int x = 0;
    int y = 0;
    if (colours.avChromaLocation != AVCHROMA_LOC_UNSPECIFIED &&
        avcodec_enum_to_chroma_pos(&x, &y,
                                   static_cast<AVChromaLocation>(colours.avChromaLocation)) == 0) {
        layout.chromaX = x;
        layout.chromaY = y;
    }
    layout.kr = factors->first;
    layout.kb = factors->second;
    layout.fullRange = colours.fullRange;
    return layout;
}

}  // namespace

bool PictureConversion::ConvertPlanes(const AVFrame& frame, const ColourDescription& colours,
                                      int width, int height, cv::Mat& picture) {
    const std::optional<YuvLayout> layout = LayoutOf(frame, colours);
    if (!layout || width != frame.width || height != frame.height) {
        return false;
    }
    // A thread converts a full HD frame in about the time libswscale's fastest path takes:
    // larger frames are cut into bands, one for each two million pixels, side by side.
    constexpr int kPixelsABand = 2'000'000;
    const int wanted = static_cast<int>(static_cast<long long>(width) * height / kPixelsABand);
    const int count = std::clamp(std::min(wanted, platform::UsableCores()), 1, kMaxBands);
    const int lines = (height + count - 1) / count;
    cv::Mat converted(height, width, CV_8UC3);
    const uint8_t* const planes[3] = {frame.data[0], frame.data[1], frame.data[2]};
    SideBySide(static_cast<std::size_t>(count), [&](std::size_t band) {
        const int top = static_cast<int>(band) * lines;
        ConvertYuvLines(planes, frame.linesize, width, height, *layout, top, top + lines,
                        converted);
    });
    picture = converted;
    return true;
}

std::unique_ptr<PictureConversion::Scaler> PictureConversion::MakeScaler(
    int width, int height, int format, int toWidth, int toHeight, int depth,
    const ColourDescription& colours, bool shown) {
    auto made = std::make_unique<Scaler>();
    made->context = sws_alloc_context();
    if (made->context == nullptr) {
        return nullptr;
    }
    // Accurate rounding and full chroma interpolation: the colours of a player, not of the
    // fastest path, which is off by 3 levels (as ffmpeg's command line is). Chroma is brought to
    // full size bilinearly: as close on flat colours as bicubic, at half its cost.
    const int flags = (shown ? SWS_AREA : SWS_BILINEAR) | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT;
    SwsContext* context = made->context;
    av_opt_set_int(context, "srcw", width, 0);
    av_opt_set_int(context, "srch", height, 0);
    av_opt_set_int(context, "src_format", format, 0);
    av_opt_set_int(context, "dstw", toWidth, 0);
    av_opt_set_int(context, "dsth", toHeight, 0);
    av_opt_set_int(context, "dst_format", depth > 8 ? AV_PIX_FMT_BGR48 : AV_PIX_FMT_BGR24, 0);
    av_opt_set_int(context, "sws_flags", flags, 0);
    int x = 0;
    int y = 0;
    if (colours.avChromaLocation != AVCHROMA_LOC_UNSPECIFIED &&
        avcodec_enum_to_chroma_pos(&x, &y,
                                   static_cast<AVChromaLocation>(colours.avChromaLocation)) == 0) {
        av_opt_set_int(context, "src_h_chr_pos", x, 0);
        av_opt_set_int(context, "src_v_chr_pos", y, 0);
    }
    if (sws_init_context(context, nullptr, nullptr) < 0) {
        return nullptr;
    }
    if (colours.matrix != ColourMatrix::Rgb) {
        sws_setColorspaceDetails(context, sws_getCoefficients(SwsMatrixOf(colours.matrix)),
                                 colours.fullRange ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                 0, 1 << 16, 1 << 16);
    }
    made->width = width;
    made->height = height;
    made->format = format;
    made->toWidth = toWidth;
    made->toHeight = toHeight;
    made->depth = depth;
    made->colours = colours;
    return made;
}

bool PictureConversion::Scaler::Matches(int width_, int height_, int format_, int toWidth_,
                                        int toHeight_, int depth_,
                                        const ColourDescription& colours_) const {
    return width == width_ && height == height_ && format == format_ && toWidth == toWidth_ &&
           toHeight == toHeight_ && depth == depth_ && colours == colours_;
}

cv::Mat PictureConversion::Scaler::Run(const uint8_t* const data[], const int linesize[]) const {
    // The converter writes whole blocks of pixels, up to some tens of bytes past the end of a
    // line (24 bytes for a width of 120): spare lines below the picture take them.
    const int pixelBytes = depth > 8 ? 6 : 3;
    const int spareLines = 1 + 64 / (toWidth * pixelBytes);
    cv::Mat converted(toHeight + spareLines, toWidth, depth > 8 ? CV_16UC3 : CV_8UC3);
    uint8_t* planes[4] = {converted.data, nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(converted.step[0]), 0, 0, 0};
    sws_scale(context, data, linesize, 0, height, planes, strides);
    return converted.rowRange(0, toHeight);
}

bool PictureConversion::Scale(const AVFrame& frame, const ColourDescription& colours, int width,
                              int height, int depth, bool shown, cv::Mat& picture) {
    const AVPixFmtDescriptor* format =
        av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    // At its own size a large frame is converted in bands side by side; smaller pictures (to
    // show) at once.
    const std::vector<Band> bands =
        !shown && width == frame.width && height == frame.height && Bandable(format)
            ? BandsOf(frame.height, kMaxBands)
            : std::vector<Band>{Band{0, frame.height, 0, frame.height}};
    std::vector<std::unique_ptr<Scaler>>& scalers = shown ? m_shownScalers : m_scalers;
    scalers.resize(bands.size());
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const int sourceLines = bands.size() == 1 ? frame.height : bands[i].to - bands[i].from;
        const int lines = bands.size() == 1 ? height : sourceLines;
        if (scalers[i] == nullptr || !scalers[i]->Matches(frame.width, sourceLines, frame.format,
                                                          width, lines, depth, colours)) {
            scalers[i] = MakeScaler(frame.width, sourceLines, frame.format, width, lines, depth,
                                    colours, shown);
            if (scalers[i] == nullptr) {
                scalers.clear();
                return false;
            }
        }
    }
    if (bands.size() == 1) {
        picture = scalers[0]->Run(frame.data, frame.linesize);
        return true;
    }
    cv::Mat converted(frame.height, frame.width, depth > 8 ? CV_16UC3 : CV_8UC3);
    SideBySide(bands.size(), [&](std::size_t i) {
        const Band& band = bands[i];
        uint8_t* data[AV_NUM_DATA_POINTERS];
        int linesize[AV_NUM_DATA_POINTERS];
        BandPlanes(frame, *format, band.from, data, linesize);
        scalers[i]
            ->Run(data, linesize)
            .rowRange(band.top - band.from, band.bottom - band.from)
            .copyTo(converted.rowRange(band.top, band.bottom));
    });
    picture = converted;
    return true;
}

// A filter graph of `chain` for frames of `width` × `height` in `format`; null when it cannot
// be set up. One thread of its own: the bands of a frame run side by side instead.
std::unique_ptr<PictureConversion::Graph> PictureConversion::MakeGraph(int width, int height,
                                                                       int format,
                                                                       const std::string& chain) {
    auto made = std::make_unique<Graph>();
    made->graph = avfilter_graph_alloc();
    made->input = av_frame_alloc();
    made->output = av_frame_alloc();
    if (made->graph == nullptr || made->input == nullptr || made->output == nullptr) {
        return nullptr;
    }
    made->graph->nb_threads = 1;
    const std::string source = "video_size=" + std::to_string(width) + "x" +
                               std::to_string(height) + ":pix_fmt=" + std::to_string(format) +
                               ":time_base=1/25:pixel_aspect=1/1";
    if (avfilter_graph_create_filter(&made->source, avfilter_get_by_name("buffer"), "in",
                                     source.c_str(), nullptr, made->graph) < 0 ||
        avfilter_graph_create_filter(&made->sink, avfilter_get_by_name("buffersink"), "out",
                                     nullptr, nullptr, made->graph) < 0) {
        return nullptr;
    }
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (outputs == nullptr || inputs == nullptr) {
        avfilter_inout_free(&outputs);
        avfilter_inout_free(&inputs);
        return nullptr;
    }
    outputs->name = av_strdup("in");
    outputs->filter_ctx = made->source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = made->sink;
    const bool parsed =
        avfilter_graph_parse_ptr(made->graph, chain.c_str(), &inputs, &outputs, nullptr) >= 0;
    avfilter_inout_free(&outputs);
    avfilter_inout_free(&inputs);
    if (!parsed || avfilter_graph_config(made->graph, nullptr) < 0) {
        return nullptr;
    }
    made->width = width;
    made->height = height;
    made->format = format;
    return made;
}

bool PictureConversion::Graph::Pass(const AVFrame& frame) {
    // The filters take a reference of their own (a copy of a band, which owns no buffer).
    if (av_frame_ref(input, &frame) < 0) {
        return false;
    }
    input->pts = next++;
    input->sample_aspect_ratio = AVRational{1, 1};
    const bool sent = av_buffersrc_add_frame(source, input) >= 0;
    av_frame_unref(input);
    return sent && av_buffersink_get_frame(sink, output) >= 0;
}

bool PictureConversion::Graph::Run(const AVFrame& frame, int depth, cv::Mat& picture) {
    if (!Pass(frame)) {
        return false;
    }
    picture = InterleavedPicture(*output, depth);
    av_frame_unref(output);
    return true;
}

bool PictureConversion::ToneMapBand(const AVFrame& part, std::size_t band,
                                    const std::string& outputFormat, int depth, cv::Mat& picture) {
    Graph& linear = *m_graphs[band];
    if (!linear.Pass(part)) {
        return false;
    }
    AVFrame* light = linear.output;
    const ToneMapTable* table = nullptr;
    {
        // The first band to have its light samples the filter, with that band's tags.
        const std::lock_guard lock(m_toneMapLock);
        if (!m_toneMapSampled) {
            m_toneMapSampled = true;
            std::optional<ToneMapTable> sampled =
                ToneMapTable::Sample(*light, ToneMapOptions(m_options.toneMap));
            if (sampled) {
                m_toneMapTable = std::make_unique<ToneMapTable>(std::move(*sampled));
            }
        }
        table = m_toneMapTable.get();
    }
    std::unique_ptr<Graph>& sdr = m_sdrGraphs[band];
    if (sdr == nullptr) {
        const std::string chain =
            (table != nullptr ? "" : "tonemap=" + ToneMapOptions(m_options.toneMap) + ",") +
            SdrChain(outputFormat);
        sdr = MakeGraph(light->width, light->height, AV_PIX_FMT_GBRPF32LE, chain);
    }
    bool done = sdr != nullptr;
    if (done && table != nullptr) {
        done = av_frame_make_writable(light) >= 0;
        if (done) {
            table->Apply(*light);
        }
    }
    done = done && sdr->Run(*light, depth, picture);
    av_frame_unref(light);
    return done;
}

bool PictureConversion::Filter(const AVFrame& frame, const ColourDescription& colours, int width,
                               int height, int depth, cv::Mat& picture) {
    const AVPixFmtDescriptor* format =
        av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    if (!Bandable(format)) {
        return false;
    }
    // zscale works on one thread: the bands run side by side. HDR is brought to linear light,
    // tone-mapped by the table of FFmpeg's filter (by the filter itself where the table cannot
    // be had) and then brought to SDR.
    const std::vector<Band> bands = BandsOf(frame.height, kMaxBands);
    const bool hdr = colours.light != ColourLight::Sdr;
    const std::string outputFormat = depth > 8 ? "gbrp16le" : "gbrp";
    const std::string chain = hdr ? LinearLightChain(colours)
                                  : ColourFilterChain(colours, m_options.toneMap, outputFormat);
    const std::pair<double, double> peak = PeakTagsOf(frame);
    if (!(m_graphColours == colours) || m_graphToneMap != m_options.toneMap ||
        m_graphDepth != depth || m_graphs.size() != bands.size() || m_graphPeak != peak) {
        m_graphs.clear();
        m_graphs.resize(bands.size());
        m_sdrGraphs.clear();
        m_sdrGraphs.resize(bands.size());
        m_toneMapTable.reset();
        m_toneMapSampled = false;
        m_graphColours = colours;
        m_graphToneMap = m_options.toneMap;
        m_graphDepth = depth;
        m_graphPeak = peak;
    }
    for (std::size_t i = 0; i < bands.size(); ++i) {
        std::unique_ptr<Graph>& graph = m_graphs[i];
        const int lines = bands[i].to - bands[i].from;
        if (graph == nullptr || graph->width != frame.width || graph->height != lines ||
            graph->format != frame.format) {
            graph = MakeGraph(frame.width, lines, frame.format, chain);
            m_sdrGraphs[i].reset();
            if (graph == nullptr) {
                m_graphs.clear();
                return false;
            }
        }
    }
    cv::Mat converted(frame.height, frame.width, depth > 8 ? CV_16UC3 : CV_8UC3);
    std::vector<char> made(bands.size(), 0);
    SideBySide(bands.size(), [&](std::size_t i) {
        const Band& band = bands[i];
        AVFrame* part = av_frame_alloc();
        if (part == nullptr || av_frame_copy_props(part, &frame) < 0) {
            av_frame_free(&part);
            return;
        }
        part->format = frame.format;
        part->width = frame.width;
        part->height = band.to - band.from;
        BandPlanes(frame, *format, band.from, part->data, part->linesize);
        cv::Mat filtered;
        const bool filteredWhole = hdr ? ToneMapBand(*part, i, outputFormat, depth, filtered)
                                       : m_graphs[i]->Run(*part, depth, filtered);
        if (filteredWhole && filtered.rows == part->height) {
            filtered.rowRange(band.top - band.from, band.bottom - band.from)
                .copyTo(converted.rowRange(band.top, band.bottom));
            made[i] = 1;
        }
        av_frame_free(&part);
    });
    if (std::find(made.begin(), made.end(), 0) != made.end()) {
        m_graphs.clear();
        return false;
    }
    if (converted.cols != width || converted.rows != height) {
        cv::resize(converted, picture, cv::Size(width, height), 0, 0, cv::INTER_AREA);
    } else {
        picture = converted;
    }
    return true;
}
