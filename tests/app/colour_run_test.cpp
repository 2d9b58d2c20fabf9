// The movie's colours on the real dialog: the preview, a single frame and a run show the same
// patches, HDR tone-mapped as the settings window chooses, and written with 16 bits when asked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "app/app_globals.h"
#include "app/image_settings_dlg.h"
#include "res/resource.h"
#include "tests/support/colour_movies.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_support.h"
#include "tests/support/settings_window.h"
#include "tests/support/test_images.h"

namespace testing_support {
namespace {

void ChooseData(QComboBox* box, int data) {
    const int index = box->findData(data);
    ASSERT_GE(index, 0) << data;
    box->setCurrentIndex(index);
}

std::string FfmpegToneMapping(ToneMap toneMap) {
    return "zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=" +
           std::string(ToneMapName(toneMap)) + ",zscale=t=bt709:r=full,format=gbrp";
}

class ColourRun : public RunTest {
protected:
    // The image "<stem>_000000.png" that a single frame at the movie's first frame writes.
    cv::Mat SingleFrame(const std::filesystem::path& movie) {
        dialog->m_bar.m_curFrame = 0;
        dialog->OnExportOneFrame();
        EXPECT_TRUE(WaitForPreview(*dialog));
        return DecodeImageFile(out / (movie.stem().string() + "_000000.png"), ImageRead::AsStored);
    }
};

TEST_F(ColourRun, PreviewSingleFrameAndRunShowTheSamePatches) {
    ColourMovieRecipe sdr;
    sdr.width = 320;
    sdr.height = 192;
    sdr.frames = 3;
    const std::filesystem::path hd = WriteColourMovie(temp.Path(), "hd", sdr);
    ColourMovieRecipe hdr = sdr;
    hdr.matrix = "bt2020";
    hdr.bits = 10;
    hdr.light = "pq";
    hdr.encoder = "libx265";
    const std::filesystem::path pq = WriteColourMovie(temp.Path(), "pq", hdr);
    ASSERT_TRUE(ChooseImageSettings(*dialog, [](CImageSettingsDlg& window) {
        ChooseData(window.m_format, static_cast<int>(ImageFormat::Png));
    }));

    // SDR: what went in, in the preview and in the image alike.
    OpenMovie(hd);
    SetOutputFolder(out);
    ASSERT_TRUE(WaitForPreview(*dialog));
    const std::vector<cv::Vec3d> shown = MeasurePatches(dialog->m_view.Image());
    EXPECT_LE(LargestPatchError(shown, PatchesWentIn()), 2.0);
    const cv::Mat single = SingleFrame(hd);
    ASSERT_FALSE(single.empty());
    EXPECT_LE(LargestPatchError(MeasurePatches(single), shown), 2.0);

    // HDR: tone-mapped as ffmpeg's own filters do, the window's choice applied to the preview,
    // the single frame and the run.
    OpenMovie(pq);
    SetOutputFolder(out);
    EXPECT_NE(dialog->GetDlgItemText(IDC_MOVIE_INFO).find("HDR (PQ)"), std::string::npos);
    ASSERT_TRUE(WaitForPreview(*dialog));
    EXPECT_LE(LargestPatchError(MeasurePatches(dialog->m_view.Image()),
                                MeasurePatches(DecodeFirstFrameThrough(
                                    pq, FfmpegToneMapping(ToneMap::Mobius), "rgb24"))),
              4.0);
    ASSERT_TRUE(ChooseImageSettings(*dialog, [](CImageSettingsDlg& window) {
        ChooseData(window.m_toneMap, static_cast<int>(ToneMap::Hable));
        ChooseData(window.m_depth, 16);
    }));
    ASSERT_TRUE(WaitForPreview(*dialog));
    const std::vector<cv::Vec3d> hable =
        MeasurePatches(DecodeFirstFrameThrough(pq, FfmpegToneMapping(ToneMap::Hable), "rgb24"));
    EXPECT_LE(LargestPatchError(MeasurePatches(dialog->m_view.Image()), hable), 4.0);
    const cv::Mat deep = SingleFrame(pq);
    ASSERT_FALSE(deep.empty());
    EXPECT_EQ(deep.depth(), CV_16U);
    EXPECT_LE(LargestPatchError(MeasurePatches(deep), hable), 4.0);

    std::filesystem::remove_all(out);
    Configure(0, 2, 1, 0);
    dialog->OnStartExport();
    ASSERT_NO_FATAL_FAILURE(WaitForRunEnd());
    for (const char* name : {"pq_000000.png", "pq_000002.png"}) {
        const cv::Mat written = DecodeImageFile(out / name, ImageRead::AsStored);
        ASSERT_FALSE(written.empty()) << name;
        EXPECT_EQ(written.depth(), CV_16U) << name;
        EXPECT_LE(LargestPatchError(MeasurePatches(written), hable), 4.0) << name;
    }
}

}  // namespace
}  // namespace testing_support
