// Naming an export's images.
#include "images/image_names.h"

std::variant<ImageNames::Named, platform::WriteFailure> ImageNames::For(int index) const {
    Named named{{}, {index, 0.0, false, {}}};
    const bool known = m_times != nullptr && index >= 0 && index < m_times->Count();
    if (known) {
        named.listed.seconds = m_times->seconds[static_cast<std::size_t>(index)];
        named.listed.keyframe = m_times->keyframes[static_cast<std::size_t>(index)];
    }
    // The times rise, so frames whose names would repeat stand next to each other.
    const auto sameName = [&](int other) {
        return other >= 0 && other < m_times->Count() &&
               TimeText(m_times->seconds[static_cast<std::size_t>(other)]) ==
                   TimeText(named.listed.seconds);
    };
    const bool timeWithIndex = m_pattern.UsesTime() && !m_pattern.UsesFrame() &&
                               (!known || sameName(index - 1) || sameName(index + 1));
    named.path = m_pattern.ImagePath(m_folder, m_namePart, index, named.listed.seconds, m_extension,
                                     timeWithIndex);
    if (named.path.empty()) {
        return platform::WriteFailure{m_folder, platform::WriteProblem::NoName, 0};
    }
    named.listed.file = named.path.substr(m_folder.size());
    if (m_tags != nullptr) {
        named.tags = TagsOfFrame(*m_tags, named.listed.seconds, m_metadata);
        named.listed.captured = named.tags.captured;
        named.listed.place = named.tags.place;
    }
    return named;
}
