// The image settings window: the format, the quality, the size, HDR's tone mapping, the bits per
// colour, the metadata and the names of the images, whether a run also writes the list of its
// images, and which frames a run keeps.
#pragma once

#include <QDialog>
#include <QSize>
#include <optional>
#include <string>

#include "app/frame_choice.h"
#include "images/image_choices.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// What the window shows and gives back.
struct ImageSettings {
    ImageFormat format = ImageFormat::Jpeg;
    ImageEncoding encoding;
    std::string namePattern;
    bool writeFrameList = false;
    FrameChoice frameChoice;

    friend bool operator==(const ImageSettings&, const ImageSettings&) = default;
};

class CImageSettingsDlg : public QDialog {
    Q_OBJECT

public:
    // `settingsFileExtension`: the extension of the settings file, which then names the images'
    // format in place of the choice (shown, and the choice greyed).
    // `movie`: the open movie's upright size (empty without one), after whose shape the sides
    // proposed for a size that has none yet are chosen.
    CImageSettingsDlg(const ImageSettings& settings,
                      const std::optional<std::string>& settingsFileExtension,
                      QWidget* parent = nullptr, QSize movie = {});

    // The choices as the controls show them.
    ImageSettings Settings() const;

    // OK: closes only with a name pattern that can be used; otherwise says why.
    void accept() override;

    // The controls, in the order of the window.
    QComboBox* m_format = nullptr;
    QLabel* m_formatNote = nullptr;
    QSpinBox* m_quality = nullptr;
    QComboBox* m_size = nullptr;
    QSpinBox* m_width = nullptr;
    QSpinBox* m_height = nullptr;
    QCheckBox* m_enlarge = nullptr;
    QComboBox* m_toneMap = nullptr;
    QComboBox* m_depth = nullptr;
    QComboBox* m_metadata = nullptr;  // by MetadataChoice
    QLineEdit* m_namePattern = nullptr;
    QCheckBox* m_writeFrameList = nullptr;
    QComboBox* m_frameChoice = nullptr;  // by FrameChoice::Mode
    QSpinBox* m_frameCount = nullptr;    // the images of "N 枚を均等に"

private:
    // Quality for the formats that have one, the sides that the size takes.
    void EnableControls();

    bool m_formatFromSettingsFile = false;
    // The settings file names PNG or TIFF, which keep 16 bits.
    bool m_deepFromSettingsFile = false;
};
