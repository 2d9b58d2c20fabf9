// A libFuzzer target over the program's own parsers of what a user writes: the images' name
// pattern (parsed, then naming a few frames), the settings file's first line, and the window's
// remembered choices (whatever their file holds, the choices read are ones the window can use).
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <variant>

#include "app/remembered_choices.h"
#include "images/name_pattern.h"
#include "images/settings_file.h"

namespace {

// A folder of this process's own, which is also where the remembered choices are kept.
const std::string& Folder() {
    static const std::string folder = [] {
        std::string name = (std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp");
        name += "/stillpick-fuzz-XXXXXX";
        const std::string made = ::mkdtemp(name.data()) != nullptr ? name : std::string("/tmp");
        ::setenv("XDG_CONFIG_HOME", made.c_str(), 1);
        return made;
    }();
    return folder;
}

void Write(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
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
    Write(Folder() + "/settings.ini", text);
    const ImageExtensionSetting setting = ReadImageExtension(Folder() + "/settings.ini");
    if (setting.extension.empty() || setting.extension.size() > kMaxExtensionLength) {
        std::abort();
    }
    ::mkdir((Folder() + "/Stillpick").c_str(), 0755);
    Write(Folder() + "/Stillpick/stillpick.ini", "[General]\n" + text);
    const RememberedChoices choices = LoadRememberedChoices();
    if (!(choices.interval > 0 && choices.interval <= 1e7) ||
        !IsUsableQuality(choices.imageEncoding.quality) ||
        !IsUsableSize(choices.imageEncoding.size) ||
        !std::holds_alternative<NamePattern>(NamePattern::Parse(choices.namePattern))) {
        std::abort();
    }
    return 0;
}
