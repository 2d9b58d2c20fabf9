// Settings file messages.
#include "batch/settings_message.h"

std::string SettingsProblemText(const ImageExtensionSetting& setting, const std::string& path) {
    using Problem = ImageExtensionSetting::Problem;
    const std::string fallback =
        std::string("\n画像は ") + kDefaultImageExtension + " で書き出します";
    switch (setting.problem) {
        case Problem::None:
            return "";
        case Problem::NotRegularFile:
            return "設定ファイルが通常のファイルではありません: " + path + fallback;
        case Problem::Unreadable:
            return "設定ファイルを読み込めません: " + path + fallback;
        case Problem::NotAnExtension:
            return "設定ファイルの画像の拡張子が正しくありません: 「" + setting.firstLine + "」 (" +
                   path + ")\n英数字 " + std::to_string(kMaxExtensionLength) +
                   " 文字までの拡張子を指定してください" + fallback;
    }
    return "";
}
