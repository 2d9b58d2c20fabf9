// The image export sequence.
#include "images/image_export.h"

#include <chrono>

#include "images/frame_list.h"
#include "source/movie_capture.h"

namespace {

// How often a wait for the frame table looks at the stop request.
constexpr std::chrono::milliseconds kTableWaitSlice{100};

}  // namespace

bool WaitForFrameTable(MovieCapture& capture, const std::atomic<bool>& stop) {
    while (!capture.WaitForFrameTable(kTableWaitSlice)) {
        if (stop) {
            return false;
        }
    }
    return true;
}

ImageExportOutcome ExportImages(const ImageExport& images, MovieCapture& capture,
                                const std::atomic<bool>& stop, const WalkWithTarget& walk) {
    ImageExportOutcome outcome;
    // The images' pictures are made as the encoding asks. A capture that outlives the export
    // (the window's) is given back making 8-bit pictures by the walk's owner, before the walk
    // lets go of it: after that moment the capture is no longer this thread's to touch.
    capture.SetPictureOptions(images.encoding.picture);
    // The movie's tags, read once for the export; the capture time needs the frames' times.
    const std::shared_ptr<const MovieTags> tags = capture.Tags();
    // And its colours, which the frame list tells with the bits of the images.
    const std::optional<ColourDescription> colours = capture.Colours();
    std::shared_ptr<const FrameTimes> times;
    if (images.writeFrameList || images.names.UsesTime() ||
        TagsNeedFrameTimes(*tags, images.encoding.metadata)) {
        WaitForFrameTable(capture, stop);
        times = capture.TimesOrStated();
    }
    ImageNames names(images.folder, images.namePart, images.extension, images.names, times);
    names.TagBy(tags, images.encoding.metadata);
    ImageFileTarget target(std::move(names), images.writers, images.encoding);
    target.FollowStopRequest(stop);
    // The walk ends when the last image handed to the writers is on disk; after a stop, at
    // once, the writers dropping what they have not taken.
    outcome.walk = walk(target);
    // After a stop the walk has not waited for the images the writers hold.
    target.WaitForWriters();
    WalkTarget::Settlement settlement = target.Settled(outcome.walk.kept);
    outcome.written = settlement.settled;
    outcome.failure = outcome.walk.failure ? outcome.walk.failure : std::move(settlement.failure);
    outcome.frames = target.WrittenFrames();
    if (colours) {
        const std::optional<ImageFormat> format = ImageFormatOfPath("image." + images.extension);
        const bool deep = images.encoding.picture.depth > 8 && colours->bits > 8 && format &&
                          KeepsSixteenBits(*format);
        const std::string facts = ColourFacts(*colours, images.encoding.picture, deep ? 16 : 8);
        for (ListedFrame& frame : outcome.frames) {
            frame.colour = facts;
        }
    }
    // What is on disk, whatever ended the walk.
    if (images.writeFrameList) {
        outcome.listFailure =
            WriteFrameList(FrameListPath(images.folder, images.namePart),
                           WithUnreadable(outcome.frames, outcome.walk.unreadable.indices));
    }
    return outcome;
}
