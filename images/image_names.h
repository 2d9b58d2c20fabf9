// How the images of one export are named and listed, shared by a run, the batch and the single
// frame: the folder, the movie's name, the pattern, the extension and the frames' times.
#pragma once

#include <memory>
#include <string>
#include <variant>

#include "images/frame_list.h"
#include "images/name_pattern.h"
#include "images/still_tags.h"
#include "platform/write_failure.h"
#include "source/frame_times.h"

class ImageNames {
public:
    // `folder` ends in '/'. `times`: where a frame's time and keyframe come from (null, or a
    // frame it does not know: 0 s, no keyframe).
    ImageNames(std::string folder, std::string namePart, std::string extension,
               NamePattern pattern = {}, std::shared_ptr<const FrameTimes> times = nullptr)
        : m_folder(std::move(folder)),
          m_namePart(std::move(namePart)),
          m_extension(std::move(extension)),
          m_pattern(std::move(pattern)),
          m_times(std::move(times)) {}

    struct Named {
        std::string path;
        ListedFrame listed;   // the frame's line of the list, its file name filled in
        StillTags tags = {};  // what the image carries of where and when its frame was taken
    };

    // The images carry what `tags` say of their frames, as far as `choice` lets them (see
    // TagsOfFrame), the frames' times taken from `times`; the list lists the same.
    void TagBy(std::shared_ptr<const MovieTags> tags, MetadataChoice choice) {
        m_tags = std::move(tags);
        m_metadata = choice;
    }
    // Frame `index`'s image; no two frames are given one name. Where the pattern has {time} but
    // no {frame}, a frame whose time rounds to the same millisecond as the frame before or after
    // it (a movie of more than 1,000 frames a second), or that `times` does not know, has its
    // index after its time (see NamePattern). When no name can be made (an extension holding a
    // '/'), why: the problem NoName, with the folder for its path as there is no name to tell.
    std::variant<Named, platform::WriteFailure> For(int index) const;

    const std::string& Folder() const { return m_folder; }
    const std::string& Extension() const { return m_extension; }

private:
    std::string m_folder;
    std::string m_namePart;
    std::string m_extension;
    NamePattern m_pattern;
    std::shared_ptr<const FrameTimes> m_times;
    std::shared_ptr<const MovieTags> m_tags;
    MetadataChoice m_metadata = MetadataChoice::None;
};
