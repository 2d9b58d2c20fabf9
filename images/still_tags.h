// The metadata an image carries of its frame: the capture time (the movie's creation time plus
// the frame's time), the place and the camera, put into the encoded bytes of a JPEG, PNG or WebP
// image as EXIF.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "images/image_choices.h"
#include "platform/write_failure.h"
#include "source/movie_tags.h"

struct StillTags {
    std::optional<MomentTaken> captured;
    std::optional<GeoPosition> place;
    std::string make;
    std::string model;

    bool Empty() const { return !captured && !place && make.empty() && model.empty(); }
    friend bool operator==(const StillTags&, const StillTags&) = default;
};

// The tags of the frame at `seconds` from the movie's first frame, as far as `choice` lets them
// be written: the capture time only where the movie has a creation time, the place from the
// drone's telemetry at that moment, else the movie's location.
StillTags TagsOfFrame(const MovieTags& movie, double seconds, MetadataChoice choice);
// Whether the tags of a frame depend on its time: frame times are then needed.
bool TagsNeedFrameTimes(const MovieTags& movie, MetadataChoice choice);

// The moment in the local time of its offset, to the millisecond: "2024-05-01T12:34:56.789+02:00".
std::string MomentText(const MomentTaken& moment);

// Puts the tags into `bytes`, an image encoded in the format of the path's extension: EXIF in
// an APP1 segment of a JPEG, in the EXIF chunk of a WebP, in the eXIf chunk of a PNG
// (DateTimeOriginal, SubSecTimeOriginal, OffsetTimeOriginal, the GPS position, Make and Model).
// The EXIF itself is made by Exiv2. Nothing is changed when the tags are empty or the format is
// another one. When the bytes
// are not an image of that format, or the tags cannot be added, the bytes are left as they were
// and the failure says so (NoEncoder: the image could not be encoded as asked).
std::optional<platform::WriteFailure> AddStillTags(const std::string& path,
                                                   std::vector<uchar>& bytes,
                                                   const StillTags& tags);
