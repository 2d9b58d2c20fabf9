// Writing the list of the frames a run wrote.
#include "images/frame_list.h"

#include <algorithm>
#include <cstdio>

#include "images/image_files.h"
#include "images/still_tags.h"
#include "platform/whole_file.h"

namespace {

constexpr const char* kListSuffix = "_frames.csv";

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

}  // namespace

std::string FrameListPath(const std::string& folder, const std::string& movieName) {
    return folder + FitNamePart(movieName, kListSuffix) + kListSuffix;
}

std::string ColourFacts(const ColourDescription& colours, const PictureOptions& options,
                        int imageBits) {
    std::string facts;
    switch (colours.matrix) {
        case ColourMatrix::Rgb:
            facts = "RGB";
            break;
        case ColourMatrix::Bt601:
            facts = "BT.601";
            break;
        case ColourMatrix::Bt709:
            facts = "BT.709";
            break;
        case ColourMatrix::Bt2020:
            facts = "BT.2020";
            break;
        case ColourMatrix::Bt2020Constant:
            facts = "BT.2020 constant";
            break;
        case ColourMatrix::Smpte240:
            facts = "SMPTE 240M";
            break;
        case ColourMatrix::Fcc:
            facts = "FCC";
            break;
        case ColourMatrix::Other:
            facts = "other";
            break;
    }
    if (colours.matrixGuessed) {
        facts += " (guessed)";
    }
    facts += colours.fullRange ? " full " : " limited ";
    facts += std::to_string(colours.bits) + "-bit";
    if (colours.wideGamut) {
        facts += " BT.2020 primaries";
    }
    if (colours.light != ColourLight::Sdr) {
        facts += colours.light == ColourLight::Pq ? " PQ " : " HLG ";
        facts += ToneMapName(options.toneMap);
    }
    return facts + " -> " + std::to_string(imageBits) + "-bit";
}

std::string FrameListText(const std::vector<ListedFrame>& frames) {
    const bool tagged = std::any_of(frames.begin(), frames.end(), [](const ListedFrame& frame) {
        return frame.captured.has_value() || frame.place.has_value();
    });
    const bool coloured = std::any_of(frames.begin(), frames.end(), [](const ListedFrame& frame) {
        return !frame.colour.empty();
    });
    std::string text = tagged ? "frame,time,keyframe,file,capture_time,latitude,longitude,altitude"
                              : "frame,time,keyframe,file";
    text += coloured ? ",colour\n" : "\n";
    for (const ListedFrame& frame : frames) {
        if (frame.unreadable) {
            text += std::to_string(frame.index) + (tagged ? ",,,,,,," : ",,,") +
                    (coloured ? ",\n" : "\n");
            continue;
        }
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, "%d,%.6f,%d,", frame.index, frame.seconds,
                      frame.keyframe ? 1 : 0);
        text += numbers + CsvField(frame.file);
        if (tagged) {
            text += ",";
            if (frame.captured) {
                text += MomentText(*frame.captured);
            }
            char place[96] = ",,,";
            if (frame.place) {
                const int used = std::snprintf(place, sizeof place, ",%.8f,%.8f,",
                                               frame.place->latitude, frame.place->longitude);
                if (frame.place->altitude && used > 0) {
                    std::snprintf(place + used, sizeof place - static_cast<std::size_t>(used),
                                  "%.3f", *frame.place->altitude);
                }
            }
            text += place;
        }
        if (coloured) {
            text += "," + CsvField(frame.colour);
        }
        text += "\n";
    }
    return text;
}

std::vector<ListedFrame> WithUnreadable(std::vector<ListedFrame> written,
                                        const std::vector<int>& unreadable) {
    for (const int index : unreadable) {
        ListedFrame frame;
        frame.index = index;
        frame.unreadable = true;
        written.push_back(std::move(frame));
    }
    std::stable_sort(written.begin(), written.end(),
                     [](const ListedFrame& a, const ListedFrame& b) { return a.index < b.index; });
    return written;
}

std::optional<platform::WriteFailure> WriteFrameList(const std::string& path,
                                                     const std::vector<ListedFrame>& frames) {
    const std::string text = FrameListText(frames);
    return platform::WriteFileWhole(path, text.data(), text.size());
}
