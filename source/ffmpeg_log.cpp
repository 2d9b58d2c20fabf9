// The process's FFmpeg log callback: damage counting for our decoders, the rest to FFmpeg.
#include "source/ffmpeg_log.h"

#include <cstring>
#include <map>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

namespace {

// The counters of the codec contexts whose errors are counted, by the contexts' `opaque`.
// Never destroyed: FFmpeg may log from a decoder's threads while the process ends.
struct Counted {
    std::mutex mutex;
    std::map<const void*, std::atomic<int>*> errors;
};

Counted& Registry() {
    static Counted* const counted = new Counted;
    return *counted;
}

// FFmpeg tells of damage inside a frame (slices it conceals) only in its log. Frame threads copy
// the context's `opaque` into contexts of their own, so the errors a context logs are counted for
// the owner it names.
//
// A memory-management command of H.264 that drops a reference picture the decoder does not hold
// fails and is logged ("mmco: unref short failure"), but damages no picture: it names a picture
// from before where decoding started, after a jump to a keyframe of an open group of pictures.
bool Harmless(const char* format) {
    return format != nullptr && std::strncmp(format, "mmco: unref", 11) == 0;
}

bool Counts(void* object, int level, const char* format) {
    if (level > AV_LOG_ERROR || object == nullptr || Harmless(format) ||
        *static_cast<const AVClass* const*>(object) != avcodec_get_class()) {
        return false;
    }
    const void* owner = static_cast<const AVCodecContext*>(object)->opaque;
    std::lock_guard lock(Registry().mutex);
    const auto found = Registry().errors.find(owner);
    if (found == Registry().errors.end()) {
        return false;
    }
    ++*found->second;
    return true;
}

void LogCallback(void* object, int level, const char* format, va_list arguments) {
    if (!Counts(object, level, format)) {
        av_log_default_callback(object, level, format, arguments);
    }
}

}  // namespace

void SetUpFfmpegLog() {
    // A damaged movie makes FFmpeg complain on every frame; the reasons a user needs are the
    // program's own.
    av_log_set_level(AV_LOG_QUIET);
    av_log_set_callback(&LogCallback);
}

void CountLoggedErrors(const void* owner, std::atomic<int>* errors) {
    std::lock_guard lock(Registry().mutex);
    Registry().errors[owner] = errors;
}

void StopCountingLoggedErrors(const void* owner) {
    std::lock_guard lock(Registry().mutex);
    Registry().errors.erase(owner);
}
