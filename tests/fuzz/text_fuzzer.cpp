// A libFuzzer target over the program's own parsers of what a user writes: the images' name
// pattern (parsed, then naming a few frames) and the settings file's first line.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <variant>

#include "images/name_pattern.h"
#include "images/settings_file.h"

namespace {

const std::string& SettingsPath() {
    static const std::string path = [] {
        std::string name = (std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp");
        name += "/stillpick-fuzz-XXXXXX";
        return (::mkdtemp(name.data()) != nullptr ? name : std::string("/tmp")) + "/settings.ini";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto parsed = NamePattern::Parse(text);
    if (const NamePattern* pattern = std::get_if<NamePattern>(&parsed)) {
        for (const int index : {0, 7, 123456, 2147483647}) {
            const std::string name =
                pattern->ImagePath("/out/", "clip", index, index / 29.97, "jpg");
            // A name never leads out of its folder.
            if (name.find("/..") != std::string::npos ||
                name.find('/', std::string("/out/").size()) != std::string::npos) {
                std::abort();
            }
        }
    }
    {
        std::ofstream file(SettingsPath(), std::ios::binary | std::ios::trunc);
        file << text;
    }
    const ImageExtensionSetting setting = ReadImageExtension(SettingsPath());
    if (setting.extension.empty() || setting.extension.size() > kMaxExtensionLength) {
        std::abort();
    }
    return 0;
}
