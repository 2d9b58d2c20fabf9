// Settings file messages.
#include "texts/settings_message.h"

#include <QCoreApplication>

std::string SettingsProblemText(const ImageExtensionSetting& setting, const std::string& path,
                                const std::string& written) {
    using Problem = ImageExtensionSetting::Problem;
    const QString file = QString::fromStdString(path);
    const QString fallback = QCoreApplication::translate("texts", "\n画像は %1 で書き出します")
                                 .arg(QString::fromStdString(written));
    QString text;
    switch (setting.problem) {
        case Problem::None:
            return "";
        case Problem::NotRegularFile:
            text = QCoreApplication::translate("texts",
                                               "設定ファイルが通常のファイルではありません: %1")
                       .arg(file);
            break;
        case Problem::Unreadable:
            text =
                QCoreApplication::translate("texts", "設定ファイルを読み込めません: %1").arg(file);
            break;
        case Problem::NotAnExtension:
            text = QCoreApplication::translate("texts",
                                               "設定ファイルの画像の拡張子が正しくありません: "
                                               "「%1」 (%2)\n英数字 %3 "
                                               "文字までの拡張子を指定してください")
                       .arg(QString::fromStdString(setting.firstLine), file,
                            QString::number(kMaxExtensionLength));
            break;
    }
    return (text + fallback).toStdString();
}
