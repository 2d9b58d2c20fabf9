// The line that tells the open movie's size, frame rate, length and frame count.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "source/frame_times.h"
#include "source/picture_conversion.h"

struct MovieFacts {
    int width = 0;  // the upright picture
    int height = 0;
    double fps = 0.0;  // as the movie states it; 0 when it states none
    int frames = 0;
    // Every frame's time once the frame table is known; null until then.
    std::shared_ptr<const FrameTimes> times;
    // The colours the frames are made in; none where the reader cannot tell.
    std::optional<ColourDescription> colours;
};

// What the line says of the colours: "HDR (PQ)", "HDR (HLG)", the matrix guessed for a movie that
// does not state it ("BT.709 (推定)"), and nothing for a movie that states its SDR colours.
std::string ColourText(const std::optional<ColourDescription>& colours);

// The length from the first frame's start to the last frame's end, the last frame lasting as
// long as the gap before it; from the count and the stated rate while the times are not known.
double MovieSeconds(const MovieFacts& facts);

// Seconds as H:MM:SS.ss.
std::string LengthText(double seconds);

// Two lines, in the user's language: "1920 × 1080　29.97 fps" and "0:01:23.46　2500 フレーム";
// "可変 fps" for the rate where the frames are not evenly spaced; ColourText after the rate.
std::string MovieInfoText(const MovieFacts& facts);
