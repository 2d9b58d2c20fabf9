// The image settings window, laid out by Qt's layouts.
#include "app/image_settings_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <variant>

#include "images/name_pattern.h"
#include "platform/prompts.h"
#include "texts/name_pattern_text.h"

namespace {

QString Text(const char* japanese) {
    return QCoreApplication::translate("app", japanese);
}

// The sides shown for a size that has none yet: full HD in the movie's own shape, upright for a
// portrait movie, and no wider than the movie for a fixed width.
QSize ProposedBox(QSize movie) {
    return movie.height() > movie.width() ? QSize(1080, 1920) : QSize(1920, 1080);
}
int ProposedWidth(QSize movie) {
    const int box = ProposedBox(movie).width();
    return movie.width() > 0 ? std::min(box, movie.width()) : box;
}

constexpr std::array kSizeNames = {
    QT_TRANSLATE_NOOP("app", "元の大きさ"),
    QT_TRANSLATE_NOOP("app", "縦横半分"),
    QT_TRANSLATE_NOOP("app", "幅×高さに収める"),
    QT_TRANSLATE_NOOP("app", "幅を指定"),
};

// In the order of MetadataChoice.
constexpr std::array kMetadataNames = {
    QT_TRANSLATE_NOOP("app", "書き込まない"),
    QT_TRANSLATE_NOOP("app", "撮影日時とカメラ"),
    QT_TRANSLATE_NOOP("app", "撮影日時、カメラと撮影場所 (GPS)"),
};

// In the order of FrameChoice::Mode.
constexpr std::array<const char*, FrameChoice::kModes> kFrameChoiceNames = {
    QT_TRANSLATE_NOOP("app", "間隔ごと"),
    QT_TRANSLATE_NOOP("app", "間隔ごとに最もくっきりしたフレーム"),
    QT_TRANSLATE_NOOP("app", "場面ごとに 1 枚"),
    QT_TRANSLATE_NOOP("app", "ほぼ同じフレームを飛ばす"),
    QT_TRANSLATE_NOOP("app", "N 枚を均等に"),
    QT_TRANSLATE_NOOP("app", "キーフレームだけ"),
};

const char* FormatName(ImageFormat format) {
    switch (format) {
        case ImageFormat::Png:
            return "PNG";
        case ImageFormat::Webp:
            return "WebP";
        case ImageFormat::Tiff:
            return "TIFF";
        case ImageFormat::Jpeg:
            break;
    }
    return "JPEG";
}

QSpinBox* SideBox(int side, int proposed) {
    auto* box = new QSpinBox;
    box->setRange(1, kMaxImageSide);
    box->setValue(side > 0 ? side : proposed);
    return box;
}

}  // namespace

CImageSettingsDlg::CImageSettingsDlg(const ImageSettings& settings,
                                     const std::optional<std::string>& settingsFileExtension,
                                     QWidget* parent, QSize movie)
    : QDialog(parent),
      m_formatFromSettingsFile(settingsFileExtension.has_value()),
      m_deepFromSettingsFile(settingsFileExtension && FormatOfExtension(*settingsFileExtension) &&
                             KeepsSixteenBits(*FormatOfExtension(*settingsFileExtension))) {
    setWindowTitle(Text(QT_TRANSLATE_NOOP("app", "画像の設定")));

    m_format = new QComboBox;
    for (const ImageFormat format : WritableFormats()) {
        m_format->addItem(QString::fromLatin1(FormatName(format)), static_cast<int>(format));
    }
    m_format->setCurrentIndex(std::max(0, m_format->findData(static_cast<int>(settings.format))));
    m_format->setToolTip(Text(QT_TRANSLATE_NOOP("app", "書き出す画像の形式")));
    m_formatNote = new QLabel;
    m_formatNote->setWordWrap(true);
    if (m_formatFromSettingsFile) {
        // The settings file of the working directory names the format, as it always has: shown as
        // the file names it, the choice underneath kept for a start without the file.
        m_format->insertItem(0, QString::fromStdString(*settingsFileExtension),
                             static_cast<int>(settings.format));
        m_format->setCurrentIndex(0);
        m_format->setEnabled(false);
        m_formatNote->setText(
            Text(QT_TRANSLATE_NOOP("app", "作業フォルダの settings.ini により、形式は %1 です"))
                .arg(QString::fromStdString(*settingsFileExtension)));
    } else {
        m_formatNote->hide();
    }

    m_quality = new QSpinBox;
    m_quality->setRange(kMinImageQuality, kMaxImageQuality);
    m_quality->setValue(IsUsableQuality(settings.encoding.quality) ? settings.encoding.quality
                                                                   : kDefaultImageQuality);
    m_quality->setToolTip(Text(QT_TRANSLATE_NOOP(
        "app",
        "JPEG と WebP の画質 (1〜100)。大きいほどきれいで、ファイルも大きくなります。"
        "WebP の 100 は劣化なし")));

    m_size = new QComboBox;
    for (const char* name : kSizeNames) {
        m_size->addItem(Text(name));
    }
    const ImageSize size =
        IsUsableSize(settings.encoding.size) ? settings.encoding.size : ImageSize{};
    m_size->setCurrentIndex(static_cast<int>(size.mode));
    m_size->setToolTip(Text(QT_TRANSLATE_NOOP(
        "app", "画像の大きさ。縦横比は保たれます。「幅×高さに収める」は大きい画像だけを縮めます")));
    m_width =
        SideBox(size.width, size.mode == ImageSize::Mode::FitWithin ? ProposedBox(movie).width()
                                                                    : ProposedWidth(movie));
    m_height = SideBox(size.height, ProposedBox(movie).height());
    m_enlarge = new QCheckBox(Text(QT_TRANSLATE_NOOP("app", "幅より小さい画像は拡大する")));
    m_enlarge->setChecked(size.enlarge);
    m_enlarge->setToolTip(
        Text(QT_TRANSLATE_NOOP("app",
                               "「幅を指定」で、幅より小さいフレームを指定の幅まで拡大します。"
                               "オフなら元の大きさのままです")));
    auto* sides = new QHBoxLayout;
    sides->addWidget(m_width);
    sides->addWidget(new QLabel(QStringLiteral("×")));
    sides->addWidget(m_height);
    sides->addStretch();

    m_toneMap = new QComboBox;
    for (const ToneMap toneMap :
         {ToneMap::Mobius, ToneMap::Hable, ToneMap::Reinhard, ToneMap::Clip}) {
        m_toneMap->addItem(QString::fromLatin1(ToneMapName(toneMap).data(),
                                               static_cast<int>(ToneMapName(toneMap).size())),
                           static_cast<int>(toneMap));
    }
    m_toneMap->setCurrentIndex(
        std::max(0, m_toneMap->findData(static_cast<int>(settings.encoding.picture.toneMap))));
    m_toneMap->setToolTip(Text(QT_TRANSLATE_NOOP(
        "app",
        "HDR (PQ、HLG) の動画を SDR の画像にする方法。mobius は中間の明るさと色をそのままに、"
        "明るい部分をなだらかに収めます。hable は全体が暗く、clip は明るい部分が白く飛びます")));
    m_depth = new QComboBox;
    m_depth->addItem(Text(QT_TRANSLATE_NOOP("app", "8 ビット")), 8);
    m_depth->addItem(Text(QT_TRANSLATE_NOOP("app", "16 ビット (PNG、TIFF)")), 16);
    m_depth->setCurrentIndex(settings.encoding.picture.depth > 8 ? 1 : 0);
    m_depth->setToolTip(Text(QT_TRANSLATE_NOOP(
        "app",
        "PNG と TIFF の 1 色あたりのビット数。16 ビットは 10 ビットなど 8 ビットより深い"
        "動画の階調をすべて残します")));
    m_metadata = new QComboBox;
    for (const char* name : kMetadataNames) {
        m_metadata->addItem(Text(name));
    }
    m_metadata->setCurrentIndex(static_cast<int>(settings.encoding.metadata));
    m_metadata->setToolTip(Text(QT_TRANSLATE_NOOP(
        "app",
        "動画にある撮影日時 (動画の作成日時＋フレームの時刻)、カメラ、撮影場所を画像に書き込み"
        "ます。撮影場所は、画像を渡した相手にも見えます")));

    m_namePattern = new QLineEdit(QString::fromStdString(settings.namePattern));
    m_namePattern->setToolTip(
        Text(QT_TRANSLATE_NOOP("app",
                               "画像の名前の型: {name} 動画の名前、{frame} フレーム番号 "
                               "({frame:06} で 6 桁)、{time} 時刻 (HH-MM-SS.mmm)")));
    m_writeFrameList = new QCheckBox(
        Text(QT_TRANSLATE_NOOP("app", "書き出した画像の一覧 (<名前>_frames.csv) も書き出す")));
    m_writeFrameList->setChecked(settings.writeFrameList);
    m_writeFrameList->setToolTip(
        Text(QT_TRANSLATE_NOOP("app",
                               "連続書出しの終わりに、フレーム番号、時刻、キーフレームか、"
                               "ファイル名の一覧を画像の横に書き出します")));

    m_frameChoice = new QComboBox;
    for (const char* name : kFrameChoiceNames) {
        m_frameChoice->addItem(Text(name));
    }
    m_frameChoice->setCurrentIndex(static_cast<int>(settings.frameChoice.mode));
    m_frameChoice->setToolTip(Text(QT_TRANSLATE_NOOP(
        "app",
        "連続書出しで書き出すフレーム: 間隔ごと、間隔ごとに最もくっきりしたもの、場面の切り替わり"
        "ごとの最初のもの、最後の画像とほぼ同じものを飛ばしたもの (この 3 つはすべてのフレームを"
        "読みます)、範囲を時刻で均等に分けた N 枚、キーフレームだけ")));
    m_frameCount = new QSpinBox;
    m_frameCount->setRange(1, FrameChoice::kMaxCount);
    m_frameCount->setValue(settings.frameChoice.count);

    auto* form = new QFormLayout;
    form->addRow(Text(QT_TRANSLATE_NOOP("app", "形式")), m_format);
    form->addRow(m_formatNote);
    form->addRow(Text(QT_TRANSLATE_NOOP("app", "画質")), m_quality);
    form->addRow(Text(QT_TRANSLATE_NOOP("app", "大きさ")), m_size);
    form->addRow(Text(QT_TRANSLATE_NOOP("app", "幅×高さ")), sides);
    form->addRow(m_enlarge);
    form->addRow(Text(QT_TRANSLATE_NOOP("app", "HDR の変換")), m_toneMap);
    form->addRow(Text(QT_TRANSLATE_NOOP("app", "ビット数")), m_depth);
    form->addRow(Text(QT_TRANSLATE_NOOP("app", "撮影情報")), m_metadata);
    form->addRow(Text(QT_TRANSLATE_NOOP("app", "画像の名前")), m_namePattern);
    form->addRow(m_writeFrameList);
    form->addRow(Text(QT_TRANSLATE_NOOP("app", "フレームの選び方")), m_frameChoice);
    form->addRow(Text(QT_TRANSLATE_NOOP("app", "枚数")), m_frameCount);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CImageSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CImageSettingsDlg::reject);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(form);
    whole->addWidget(buttons);

    connect(m_format, &QComboBox::currentIndexChanged, this, &CImageSettingsDlg::EnableControls);
    connect(m_size, &QComboBox::currentIndexChanged, this, &CImageSettingsDlg::EnableControls);
    connect(m_frameChoice, &QComboBox::currentIndexChanged, this,
            &CImageSettingsDlg::EnableControls);
    EnableControls();
}

void CImageSettingsDlg::EnableControls() {
    const auto format = static_cast<ImageFormat>(m_format->currentData().toInt());
    // PNG and TIFF are lossless and keep 16 bits.
    m_quality->setEnabled(m_formatFromSettingsFile || !KeepsSixteenBits(format));
    m_depth->setEnabled(m_formatFromSettingsFile ? m_deepFromSettingsFile
                                                 : KeepsSixteenBits(format));
    const auto mode = static_cast<ImageSize::Mode>(m_size->currentIndex());
    m_width->setEnabled(mode == ImageSize::Mode::FitWithin || mode == ImageSize::Mode::Width);
    m_height->setEnabled(mode == ImageSize::Mode::FitWithin);
    m_enlarge->setEnabled(mode == ImageSize::Mode::Width);
    m_frameCount->setEnabled(m_frameChoice->currentIndex() ==
                             static_cast<int>(FrameChoice::Mode::Evenly));
}

ImageSettings CImageSettingsDlg::Settings() const {
    ImageSettings settings;
    settings.format = static_cast<ImageFormat>(m_format->currentData().toInt());
    settings.encoding.quality = m_quality->value();
    ImageSize& size = settings.encoding.size;
    size.mode = static_cast<ImageSize::Mode>(m_size->currentIndex());
    if (size.mode == ImageSize::Mode::FitWithin || size.mode == ImageSize::Mode::Width) {
        size.width = m_width->value();
    }
    if (size.mode == ImageSize::Mode::FitWithin) {
        size.height = m_height->value();
    }
    size.enlarge = size.mode == ImageSize::Mode::Width && m_enlarge->isChecked();
    settings.encoding.picture.toneMap = static_cast<ToneMap>(m_toneMap->currentData().toInt());
    settings.encoding.picture.depth = m_depth->currentData().toInt();
    settings.encoding.metadata = static_cast<MetadataChoice>(m_metadata->currentIndex());
    settings.namePattern = m_namePattern->text().toStdString();
    settings.writeFrameList = m_writeFrameList->isChecked();
    settings.frameChoice.mode = static_cast<FrameChoice::Mode>(m_frameChoice->currentIndex());
    settings.frameChoice.count = m_frameCount->value();
    return settings;
}

void CImageSettingsDlg::accept() {
    const std::string pattern = m_namePattern->text().toStdString();
    auto parsed = NamePattern::Parse(pattern);
    if (const NamePatternProblem* problem = std::get_if<NamePatternProblem>(&parsed)) {
        platform::AfxMessageBox(this, NamePatternProblemText(pattern, *problem),
                                platform::MessageButtons::Ok, platform::MessageIcon::Exclamation);
        m_namePattern->setFocus();
        return;
    }
    QDialog::accept();
}
