#include "backends/linux/QtTrackbar.h"

#include <QKeyEvent>
#include <QProxyStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <algorithm>
#include <optional>

#include "ports/Dialog.h"

namespace mascot {
namespace {

// A press in the channel pages the thumb toward the mouse, as the trackbar does; some styles
// would jump the thumb to the mouse instead.
class TrackbarStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_Slider_AbsoluteSetButtons)
            return Qt::NoButton;
        if (hint == SH_Slider_PageSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// The trackbar's keys. Up and Page Up move toward the minimum, Down and Page Down toward the
// maximum, on a horizontal trackbar too, where a slider would move the other way.
std::optional<int> KeyCode(int key) {
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            return kTbLineUp;
        case Qt::Key_Right:
        case Qt::Key_Down:
            return kTbLineDown;
        case Qt::Key_PageUp:
            return kTbPageUp;
        case Qt::Key_PageDown:
            return kTbPageDown;
        case Qt::Key_Home:
            return kTbTop;
        case Qt::Key_End:
            return kTbBottom;
        default:
            return std::nullopt;
    }
}

}  // namespace

QtTrackbar::QtTrackbar(QWidget* parent, Notify notify)
    : QSlider(Qt::Horizontal, parent), m_notify(std::move(notify)) {
    auto* style = new TrackbarStyle;
    style->setParent(this);
    setStyle(style);
    // A new trackbar's range, page and line, before a dialog sets its own.
    setRange(0, 100);
    setPageStep(20);
    setSingleStep(1);
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { OnAction(action); });
    connect(this, &QAbstractSlider::sliderReleased, this, [this] {
        m_notify(kTbThumbPosition, sliderPosition());
        m_notify(kTbEndTrack, 0);
    });
}

void QtTrackbar::SetTicks(bool ticks) {
    setTickPosition(ticks ? QSlider::TicksBelow : QSlider::NoTicks);
}

QRect QtTrackbar::ThumbRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void QtTrackbar::OnAction(int action) {
    switch (action) {
        case SliderPageStepAdd:
            m_paging = true;
            m_notify(kTbPageDown, 0);
            return;
        case SliderPageStepSub:
            m_paging = true;
            m_notify(kTbPageUp, 0);
            return;
        case SliderMove:
            if (isSliderDown())
                m_notify(kTbThumbTrack, sliderPosition());
            return;
        default:
            return;  // keys and the wheel are handled before the slider sees them
    }
}

// One keyboard or wheel step: the thumb moves first, then the move is announced.
void QtTrackbar::Step(int code) {
    int pos = value();
    switch (code) {
        case kTbLineUp:
            pos -= singleStep();
            break;
        case kTbLineDown:
            pos += singleStep();
            break;
        case kTbPageUp:
            pos -= pageStep();
            break;
        case kTbPageDown:
            pos += pageStep();
            break;
        case kTbTop:
            pos = minimum();
            break;
        case kTbBottom:
            pos = maximum();
            break;
        default:
            break;
    }
    setValue(std::clamp(pos, minimum(), std::max(minimum(), maximum())));
    m_notify(code, 0);
}

void QtTrackbar::keyPressEvent(QKeyEvent* event) {
    const auto code = KeyCode(event->key());
    if (!code || event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) {
        event->ignore();  // Tab, Enter, Esc and mnemonics belong to the dialog
        return;
    }
    Step(*code);
}

// The trackbar ends a keyboard scroll when the key comes up.
void QtTrackbar::keyReleaseEvent(QKeyEvent* event) {
    if (!KeyCode(event->key()) || event->isAutoRepeat()) {
        event->ignore();
        return;
    }
    m_notify(kTbEndTrack, 0);
}

// A wheel notch away from the user is a step toward the minimum, like the Up key.
void QtTrackbar::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : -event->angleDelta().x();
    if (delta == 0) {
        event->ignore();
        return;
    }
    Step(delta > 0 ? kTbLineUp : kTbLineDown);
    m_notify(kTbEndTrack, 0);
}

void QtTrackbar::mousePressEvent(QMouseEvent* event) {
    m_paging = false;
    QSlider::mousePressEvent(event);
}

void QtTrackbar::mouseReleaseEvent(QMouseEvent* event) {
    QSlider::mouseReleaseEvent(event);
    if (m_paging) {
        m_paging = false;
        m_notify(kTbEndTrack, 0);
    }
}

}  // namespace mascot
