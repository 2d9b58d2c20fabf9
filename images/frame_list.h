// The list of the frames a run wrote, "<movie name>_frames.csv" beside the images: one line per
// image with the frame's index, its time in seconds from the first frame, whether it is a
// keyframe and the image's file name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/write_failure.h"
#include "source/movie_tags.h"
#include "source/picture_conversion.h"

struct ListedFrame {
    int index = 0;
    double seconds = 0.0;
    bool keyframe = false;
    std::string file;  // the name, without the folder
    // A frame of the range that could not be read: listed by its index alone.
    bool unreadable = false;
    // Where and when the frame was taken, as its image says.
    std::optional<MomentTaken> captured = std::nullopt;
    std::optional<GeoPosition> place = std::nullopt;
    // The colour facts the image was made with (see ColourFacts); empty where unknown.
    std::string colour = {};
};

// What an image's colours were made from and into, as the frame list's `colour` column says it:
// the movie's matrix ("(guessed)" where it states none), range, bits, BT.2020's primaries and
// HDR's curve with the tone map where the movie has them, and the image's bits per colour, as
// "BT.709 (guessed) limited 8-bit -> 8-bit" or "BT.2020 limited 10-bit BT.2020 primaries PQ mobius
// -> 16-bit"; never a comma.
std::string ColourFacts(const ColourDescription& colours, const PictureOptions& options,
                        int imageBits);

// `written` with the frames of `unreadable` (indices) among them, in the order of their indices.
std::vector<ListedFrame> WithUnreadable(std::vector<ListedFrame> written,
                                        const std::vector<int>& unreadable);

// The list's path: `folder` (ending in '/') and the movie's name, shortened as image names are.
std::string FrameListPath(const std::string& folder, const std::string& movieName);

// The list as text: the header "frame,time,keyframe,file", then one line per frame, the time
// with six decimals, the keyframe as 1 or 0, a name holding a comma, a quote or a line break
// quoted as CSV quotes it; a frame that could not be read as its index and empty fields. Where
// a frame has a capture time or a place, every line has four more fields, headed
// "capture_time,latitude,longitude,altitude": the time as "2024-05-01T12:34:56.789+02:00", the
// degrees with eight decimals, the metres with three, each empty where unknown. Where a frame
// has its colour facts, every line ends in one more, headed "colour".
std::string FrameListText(const std::vector<ListedFrame>& frames);

// Writes the list whole or not at all, as images are written (a temporary name renamed onto the
// path); why not, when it could not be written.
std::optional<platform::WriteFailure> WriteFrameList(const std::string& path,
                                                     const std::vector<ListedFrame>& frames);
