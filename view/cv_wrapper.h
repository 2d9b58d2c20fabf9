// The frame view: draws the frame on show fitted into the control, or the drop hint.
#pragma once

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <opencv2/core.hpp>
#include <string>

#include "view/right_click_menu.h"

// Shown in the user's language: translated under the context "view".
inline constexpr const char* kDropHint =
    QT_TRANSLATE_NOOP("view", "動画ファイルをドロップできます");

class CvWrapper : public QWidget {
    Q_OBJECT

public:
    explicit CvWrapper(QWidget* parent = nullptr);
    ~CvWrapper() override;

    // Keeps a deep copy of the frame (an empty frame brings back the hint, or where a caption is
    // set clears the view and shows the caption alone; nullptr keeps the frame on show) and draws
    // the view before returning.
    void SetImage(const cv::Mat* image);
    // The same, keeping the frame itself (a run's frame, made at the size it is drawn at)
    // without copying it.
    void TakeImage(cv::Mat&& image);
    const cv::Mat& Image() const { return m_image; }
    // The text drawn over the frame's top left corner (which frame it is); empty: none. Drawn
    // with the next frame set.
    void SetCaption(std::string caption) { m_caption = std::move(caption); }
    const std::string& Caption() const { return m_caption; }

    // The inside of the one-pixel border, in the control's coordinates.
    QRect ClientRect() const { return contentsRect(); }

    // Draws a non-empty image fitted into `rect` of `canvas` (a QImage::Format_RGB32 image):
    // black bands beside it, the picture area itself not erased first.
    static void DrawImage(QImage& canvas, const QRect& rect, const cv::Mat& image);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Draws the frame or the hint into the canvas, which holds what the client area shows.
    // A new canvas (first drawing, new size) starts from the background colour.
    void Draw();
    void DrawHint(QPainter& painter);
    void DrawCaption(QPainter& painter);

    cv::Mat m_image;
    std::string m_caption;
    QImage m_canvas;
    RightClickMenu m_rightClick;
};
