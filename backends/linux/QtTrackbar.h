// A horizontal slider that behaves and reports as the platform's trackbar: the same keys move it
// the same way, and every move is announced with the trackbar's scroll codes.
#pragma once

#include <QSlider>
#include <functional>

namespace mascot {

class QtTrackbar final : public QSlider {
public:
    // `code` is a trackbar scroll code (ports/Dialog.h); `thumbPos` is the thumb's position for
    // the two thumb codes and 0 for the others, as the trackbar reports them.
    using Notify = std::function<void(int code, int thumbPos)>;

    QtTrackbar(QWidget* parent, Notify notify);

    void SetTicks(bool ticks);
    // Where the thumb is drawn, in the slider's coordinates.
    QRect ThumbRect() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnAction(int action);
    void Step(int code);

    Notify m_notify;
    bool m_paging = false;  // a press in the channel is paging the thumb toward the mouse
};

}  // namespace mascot
