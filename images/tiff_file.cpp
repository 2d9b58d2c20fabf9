// TIFF through libtiff, written into memory through its client procedures, row by row: each row
// put in TIFF's channel order just before it is encoded.
#include "images/tiff_file.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The bytes libtiff writes, and where it is in them.
struct MemoryFile {
    std::vector<unsigned char> bytes;
    toff_t at = 0;
};

MemoryFile& FileOf(thandle_t handle) {
    return *static_cast<MemoryFile*>(handle);
}

tmsize_t Read(thandle_t handle, void* data, tmsize_t size) {
    MemoryFile& file = FileOf(handle);
    const toff_t left = file.at < file.bytes.size() ? file.bytes.size() - file.at : 0;
    const auto count = static_cast<std::size_t>(std::min<toff_t>(left, static_cast<toff_t>(size)));
    std::memcpy(data, file.bytes.data() + file.at, count);
    file.at += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t Write(thandle_t handle, void* data, tmsize_t size) {
    MemoryFile& file = FileOf(handle);
    const auto count = static_cast<std::size_t>(size);
    if (file.at + count > file.bytes.size()) {
        file.bytes.resize(file.at + count);
    }
    std::memcpy(file.bytes.data() + file.at, data, count);
    file.at += count;
    return size;
}

toff_t Seek(thandle_t handle, toff_t offset, int whence) {
    MemoryFile& file = FileOf(handle);
    if (whence == SEEK_CUR) {
        offset += file.at;
    } else if (whence == SEEK_END) {
        offset += file.bytes.size();
    }
    file.at = offset;
    return file.at;
}

int Close(thandle_t) {
    return 0;
}

toff_t Size(thandle_t handle) {
    return FileOf(handle).bytes.size();
}

int Map(thandle_t, void**, toff_t*) {
    return 0;
}

void Unmap(thandle_t, void*, toff_t) {}

// One row of blue-green-red as red-green-blue, samples of type T; grey as it is.
template <typename T>
void RowInOrder(const T* source, T* target, int width, int channels) {
    if (channels == 1) {
        std::copy(source, source + width, target);
        return;
    }
    for (int x = 0; x < width; ++x) {
        target[3 * x] = source[3 * x + 2];
        target[3 * x + 1] = source[3 * x + 1];
        target[3 * x + 2] = source[3 * x];
    }
}

bool WriteRows(TIFF* tiff, const cv::Mat& picture) {
    const int channels = picture.channels();
    const bool deep = picture.depth() == CV_16U;
    std::vector<unsigned char> row(picture.cols * picture.elemSize());
    for (int y = 0; y < picture.rows; ++y) {
        if (deep) {
            RowInOrder(picture.ptr<uint16_t>(y), reinterpret_cast<uint16_t*>(row.data()),
                       picture.cols, channels);
        } else {
            RowInOrder(picture.ptr<uint8_t>(y), row.data(), picture.cols, channels);
        }
        if (TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) < 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::vector<unsigned char>> EncodeTiff(const cv::Mat& picture) {
    const int depth = picture.depth();
    const int channels = picture.channels();
    if (picture.empty() || (depth != CV_8U && depth != CV_16U) ||
        (channels != 1 && channels != 3)) {
        return std::nullopt;
    }
    MemoryFile file;
    // "m": no mapping of the file, which is memory already.
    TIFF* tiff = TIFFClientOpen("image", "wm", &file, Read, Write, Seek, Close, Size, Map, Unmap);
    if (tiff == nullptr) {
        return std::nullopt;
    }
    const bool rgb = channels == 3;
    // Full HD's rows in strips of about 64 kB, each compressed on its own.
    const auto rowBytes = static_cast<uint32_t>(picture.cols * picture.elemSize());
    const uint32_t stripRows = std::max<uint32_t>(1, 65536 / std::max<uint32_t>(1, rowBytes));
    bool written =
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(picture.cols)) == 1 &&
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(picture.rows)) == 1 &&
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(channels)) == 1 &&
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE,
                     static_cast<uint16_t>(depth == CV_16U ? 16 : 8)) == 1 &&
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, rgb ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK) ==
            1 &&
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1 &&
        TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) == 1 &&
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE) == 1 &&
        TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, 1) == 1 &&
        TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL) == 1 &&
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, stripRows) == 1;
    if (written && rgb) {
        // The colours are sRGB's: BT.709's primaries and D65's white.
        float white[2] = {0.3127f, 0.3290f};
        float primaries[6] = {0.64f, 0.33f, 0.30f, 0.60f, 0.15f, 0.06f};
        written = TIFFSetField(tiff, TIFFTAG_WHITEPOINT, white) == 1 &&
                  TIFFSetField(tiff, TIFFTAG_PRIMARYCHROMATICITIES, primaries) == 1;
    }
    written = written && WriteRows(tiff, picture) && TIFFFlush(tiff) == 1;
    TIFFClose(tiff);
    if (!written) {
        return std::nullopt;
    }
    return std::move(file.bytes);
}
