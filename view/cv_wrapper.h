// The frame view: draws the frame on show fitted into the control, or the drop hint.
#pragma once

#include <QWidget>
#include <opencv2/core.hpp>

inline constexpr const char* kDropHint = "動画ファイルをドロップできます";

class CvWrapper : public QWidget {
    Q_OBJECT

public:
    explicit CvWrapper(QWidget* parent = nullptr);
    ~CvWrapper() override;

    // Keeps a deep copy of the frame (an empty frame brings back the hint; nullptr keeps the
    // frame on show) and draws the view before returning.
    void SetImage(const cv::Mat* image);
    const cv::Mat& Image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    cv::Mat m_image;
};
