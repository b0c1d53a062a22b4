// Dialogs from templates, with Qt widgets.
//
//  [X] Layout: every control at its template rectangle, dialog units turned into pixels from the
//      template font's metrics (that font mapped to an installed Japanese font).
//  [X] Notifications as the sim sends them: buttons, check boxes and radio buttons send
//      kBnClicked after their state changed; an edit sends kEnChange for what the user changes,
//      never for the model's own SetText; the trackbar sends its scroll codes (QtTrackbar).
//      Enter presses the default button, Esc and the close box are kIdCancel.
//  [X] Radio groups run from a control that starts a group to the next one; the model can untick
//      every button of a group, as the platform lets it.
//  [~] A static's "&" is dropped (not underlined), "&&" shows one "&". An icon control shows the
//      application's window icon (the style's information icon when it has none) at 32 pixels.
//  [~] Fixed size: the window manager is told the dialog can be moved and closed only (no
//      resizing, minimising or maximising), in its size hints and in _MOTIF_WM_HINTS, which is
//      what decides the frame's buttons where a window manager follows those hints. openbox 3.6
//      does not: it allows no resizing or maximising, yet draws minimise and maximise buttons on
//      every framed normal or dialog window, whatever its hints say.
//  [~] A group box's mnemonic moves the focus to the next tab stop after it, as on the
//      platform; group boxes are drawn below the other controls and let clicks through.
#include "backends/linux/QtDialog.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "backends/linux/QtText.h"
#include "backends/linux/QtTrackbar.h"
#include "backends/linux/xcb/XcbClient.h"
#include "backends/posix/Sjis.h"

namespace mascot {
namespace {

// Multiplies and divides with the result rounded half away from zero, as the platform's dialog
// unit conversion does.
int MulDiv(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// A static's text as it shows: line breaks of either kind, and unless the static shows its text
// as it is, "&&" as one "&" and a single "&" (which would underline the next letter) dropped.
QString StaticShown(const std::string& sjis, bool noPrefix) {
    QString text = SjisToQt(sjis);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    if (noPrefix)
        return text;
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QChar('&')) {
            shown += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == QChar('&')) {
            shown += QChar('&');
            ++i;
        }
    }
    return shown;
}

Qt::Alignment StaticAlignment(TextAlign align) {
    switch (align) {
        case TextAlign::Center:
            return Qt::AlignHCenter | Qt::AlignTop;
        case TextAlign::Right:
            return Qt::AlignRight | Qt::AlignTop;
        case TextAlign::Left:
            break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

// A group box drawn as the platform draws one: the frame's top line runs through the middle of
// the title, so a control placed just below the top of the box's rectangle stays clear of it
// (the style's boxes put the whole title above the frame, which then cuts through such a
// control). Its mnemonic is handed to the dialog, which moves the focus past the box.
class TemplateGroupBox final : public QGroupBox {
public:
    TemplateGroupBox(const QString& title, QWidget* parent, std::function<void()> onMnemonic)
        : QGroupBox(title, parent), m_onMnemonic(std::move(onMnemonic)) {}

protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::Shortcut)
            return QGroupBox::event(event);
        m_onMnemonic();
        return true;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        const QRect frame = rect().adjusted(0, metrics.height() / 2, -2, -2);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(frame);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(frame.translated(1, 1));
        if (title().isEmpty())
            return;
        const int indent = metrics.averageCharWidth();
        const QSize size = metrics.size(Qt::TextShowMnemonic, title());
        const QRect text(indent, 0, size.width() + indent / 2, metrics.height());
        painter.fillRect(text, palette().window());
        style()->drawItemText(&painter, text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                              palette(), isEnabled(), title(), QPalette::WindowText);
    }

private:
    std::function<void()> m_onMnemonic;
};

bool IsInteractive(ControlKind kind) {
    return kind != ControlKind::Static && kind != ControlKind::GroupBox && kind != ControlKind::Icon;
}

// _MOTIF_WM_HINTS of a window the user may move and, with a system menu, close; nothing else. Qt
// writes its own for a dialog, and those always allow resizing and ask for resize handles,
// whatever the window's fixed size says.
void WriteFixedFrameHints(QWidget& window, bool closable) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* conn = x11 ? x11->connection() : nullptr;
    if (!conn)
        return;
    constexpr uint32_t kFunctionsGiven = 1, kDecorationsGiven = 2;
    constexpr uint32_t kMove = 1u << 2, kClose = 1u << 5;
    constexpr uint32_t kBorder = 1u << 1, kTitle = 1u << 3, kMenu = 1u << 4;
    const std::array<uint32_t, 5> hints = {kFunctionsGiven | kDecorationsGiven,
                                           kMove | (closable ? kClose : 0),
                                           kBorder | kTitle | (closable ? kMenu : 0), 0, 0};
    constexpr char kName[] = "_MOTIF_WM_HINTS";
    const auto atom = XcbAsk(conn, xcb_intern_atom_reply,
                             xcb_intern_atom(conn, 0, static_cast<uint16_t>(std::strlen(kName)), kName));
    if (!atom)
        return;
    // The hints only trim the frame's buttons of our own dialog: nothing waits for them, and an
    // error could not change what the dialog does.
    XcbIgnoreError(conn, xcb_change_property_checked(
                             conn, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                             atom->atom, atom->atom, 32, static_cast<uint32_t>(hints.size()), hints.data()));
}

}  // namespace

DialogUnits DialogUnits::ForFont(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogUnits{(width / 26 + 1) / 2, metrics.height()};
}

int DialogUnits::X(int units) const {
    return MulDiv(units, baseX, 4);
}

int DialogUnits::Y(int units) const {
    return MulDiv(units, baseY, 8);
}

QRect DialogUnits::ToPixels(const Rect& units) const {
    const int left = X(units.left), top = Y(units.top);
    return QRect(left, top, X(units.right) - left, Y(units.bottom) - top);
}

QFont DialogFont(const DialogTemplate& dialog) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
    const QString face = QString::fromStdString(TrySjisToUtf8(dialog.fontFace).value_or(std::string()));
    return JapaneseFont(face, MulDiv(dialog.fontPoints > 0 ? dialog.fontPoints : 9, dpi, 72), 400, false);
}

QtDialog::QtDialog(DialogModel& model) : m_model(model), m_template(model.Template()) {
    Qt::WindowFlags flags =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    if (m_template.sysMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    // The program decides itself when it ends; a dialog closing must never be what ends it.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(SjisToQt(m_template.title));
    setFont(DialogFont(m_template));
    m_units = DialogUnits::ForFont(font());
    setFixedSize(m_units.X(m_template.width), m_units.Y(m_template.height));
    Build();
}

QtDialog::~QtDialog() = default;

void QtDialog::Build() {
    QButtonGroup* radioGroup = nullptr;
    for (size_t i = 0; i < m_template.controls.size(); ++i) {
        const ControlTemplate& control = m_template.controls[i];
        if (control.group)
            radioGroup = nullptr;  // a control that starts a group closes the radio group before it
        QWidget* widget = control.kind == ControlKind::GroupBox ? MakeGroupBox(control, i)
                                                                : MakeControl(control, radioGroup);
        widget->setGeometry(control.kind == ControlKind::Icon
                                ? QRect(m_units.ToPixels(control.rect).topLeft(), QSize(32, 32))
                                : m_units.ToPixels(control.rect));
        if (!control.visible)
            widget->setVisible(false);
        widget->setEnabled(!control.disabled);
        widget->setFocusPolicy(!IsInteractive(control.kind) ? Qt::NoFocus
                               : control.tabStop            ? Qt::StrongFocus
                                                            : Qt::ClickFocus);
        if (control.id != kIdStatic) {
            widget->setObjectName(QString::number(control.id));
            m_controls.emplace(control.id, widget);
        }
        m_widgets.push_back(widget);
    }
    for (QWidget* widget : m_widgets)
        if (qobject_cast<QGroupBox*>(widget))
            widget->lower();
    SetTabOrder();
}

QWidget* QtDialog::MakeControl(const ControlTemplate& control, QButtonGroup*& radioGroup) {
    const int id = control.id;
    switch (control.kind) {
        case ControlKind::DefPushButton:
        case ControlKind::PushButton: {
            auto* button = new QPushButton(SjisToQt(control.text), this);
            button->setAutoDefault(true);
            button->setDefault(control.kind == ControlKind::DefPushButton);
            connect(button, &QPushButton::clicked, this, [this, id] { Command(id, kBnClicked); });
            return button;
        }
        case ControlKind::AutoCheckBox: {
            auto* box = new QCheckBox(SjisToQt(control.text), this);
            connect(box, &QCheckBox::clicked, this, [this, id] { Command(id, kBnClicked); });
            return box;
        }
        case ControlKind::AutoRadioButton: {
            auto* radio = new QRadioButton(SjisToQt(control.text), this);
            if (!radioGroup) {
                radioGroup = new QButtonGroup(this);
                radioGroup->setExclusive(true);
            }
            radioGroup->addButton(radio);
            m_radioGroups[id] = radioGroup;
            connect(radio, &QRadioButton::clicked, this, [this, id] { Command(id, kBnClicked); });
            return radio;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(SjisToQt(control.text), this);
            edit->setFrame(control.border);
            connect(edit, &QLineEdit::textEdited, this, [this, id] { Command(id, kEnChange); });
            return edit;
        }
        case ControlKind::Trackbar: {
            auto* trackbar = new QtTrackbar(this, [this, id](int code, int pos) { Scroll(id, code, pos); });
            trackbar->SetTicks(control.autoTicks);
            return trackbar;
        }
        case ControlKind::Icon:
            return MakeIcon(control);
        case ControlKind::Static:
        case ControlKind::GroupBox:
            break;
    }
    return MakeStatic(control);
}

QWidget* QtDialog::MakeStatic(const ControlTemplate& control) {
    auto* label = new QLabel(this);
    // Plain text always: a mascot's about text must not be read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(StaticShown(control.text, control.noPrefix));
    label->setAlignment(StaticAlignment(control.align));
    label->setWordWrap(true);
    if (control.staticEdge) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setLineWidth(1);
    }
    // The text runs from the control's edge, as the platform draws a static: a framed label
    // would otherwise keep half a letter clear inside its frame, and lose that much room.
    label->setIndent(0);
    if (control.id != kIdStatic)
        m_staticTexts[control.id] = control.text;
    return label;
}

QWidget* QtDialog::MakeGroupBox(const ControlTemplate& control, size_t index) {
    auto* box =
        new TemplateGroupBox(SjisToQt(control.text), this, [this, index] { FocusNextTabStopAfter(index); });
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (control.id != kIdStatic)
        m_staticTexts[control.id] = control.text;
    return box;
}

QWidget* QtDialog::MakeIcon(const ControlTemplate&) {
    auto* label = new QLabel(this);
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    label->setPixmap(icon.pixmap(32, 32));
    return label;
}

void QtDialog::SetTabOrder() {
    QWidget* previous = nullptr;
    for (QWidget* widget : m_widgets) {
        if (widget->focusPolicy() != Qt::StrongFocus)
            continue;
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }
}

void QtDialog::FocusFirstTabStop() {
    for (QWidget* widget : m_widgets) {
        if (widget->focusPolicy() == Qt::StrongFocus && !widget->isHidden() && widget->isEnabled()) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void QtDialog::FocusNextTabStopAfter(size_t index) {
    for (size_t i = index + 1; i < m_widgets.size(); ++i) {
        QWidget* widget = m_widgets[i];
        if (widget->focusPolicy() != Qt::StrongFocus || widget->isHidden() || !widget->isEnabled())
            continue;
        // Into a radio group the focus goes to the ticked button.
        if (auto* radio = qobject_cast<QRadioButton*>(widget);
            radio && radio->group() && radio->group()->checkedButton())
            widget = radio->group()->checkedButton();
        widget->setFocus(Qt::ShortcutFocusReason);
        return;
    }
}

void QtDialog::CenterOnWorkArea(std::optional<QPoint> anchor) {
    QScreen* screen = QGuiApplication::screenAt(anchor.value_or(QCursor::pos()));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

int QtDialog::Run(std::optional<QPoint> anchor) {
    const bool focusFirst = m_model.OnInitDialog(*this);
    if (m_ended)
        return m_result;
    if (focusFirst)
        FocusFirstTabStop();
    CenterOnWorkArea(anchor);
    exec();
    return m_ended ? m_result : kIdCancel;
}

QWidget* QtDialog::Control(int id) const {
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

void QtDialog::Command(int id, int notifyCode) {
    if (!m_ended)
        m_model.OnCommand(*this, id, notifyCode);
}

void QtDialog::Scroll(int id, int code, int thumbPos) {
    if (!m_ended)
        m_model.OnHScroll(*this, code, thumbPos, id);
}

void QtDialog::showEvent(QShowEvent* event) {
    // The window exists and is not mapped yet: the window manager reads the hints as it maps it.
    WriteFixedFrameHints(*this, m_template.sysMenu);
    QDialog::showEvent(event);
}

void QtDialog::closeEvent(QCloseEvent* event) {
    if (m_ended) {
        event->accept();
        return;
    }
    // The close box is Cancel; the model decides whether the dialog closes.
    event->ignore();
    Command(kIdCancel, kBnClicked);
}

void QtDialog::reject() {
    Command(kIdCancel, kBnClicked);
}

void QtDialog::accept() {
    Command(kIdOk, kBnClicked);
}

std::string QtDialog::GetText(int id) {
    QWidget* widget = Control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return QtToSjis(edit->text());
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return QtToSjis(button->text());
    const auto kept = m_staticTexts.find(id);
    return kept == m_staticTexts.end() ? std::string() : kept->second;
}

void QtDialog::SetText(int id, const std::string& text) {
    QWidget* widget = Control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(SjisToQt(text));  // setText raises no textEdited: no kEnChange comes back
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(SjisToQt(text));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        const ControlTemplate* control = nullptr;
        for (const ControlTemplate& c : m_template.controls)
            if (c.id == id)
                control = &c;
        label->setText(StaticShown(text, control && control->noPrefix));
        m_staticTexts[id] = text;
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        box->setTitle(SjisToQt(text));
        m_staticTexts[id] = text;
    }
}

int QtDialog::GetCheck(int id) {
    auto* button = qobject_cast<QAbstractButton*>(Control(id));
    return button && button->isCheckable() && button->isChecked() ? 1 : 0;
}

void QtDialog::SetCheck(int id, int state) {
    auto* button = qobject_cast<QAbstractButton*>(Control(id));
    if (!button || !button->isCheckable())
        return;
    // An exclusive group keeps one button ticked; the model may untick them all, as the
    // platform's radio buttons allow, so exclusion is lifted for the change.
    QButtonGroup* group = button->group();
    if (group && state == 0)
        group->setExclusive(false);
    button->setChecked(state != 0);
    if (group && state == 0)
        group->setExclusive(true);
}

void QtDialog::SelectText(int id) {
    if (auto* edit = qobject_cast<QLineEdit*>(Control(id))) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
}

void QtDialog::TrackbarSetRange(int id, int min, int max, bool) {
    if (auto* trackbar = dynamic_cast<QtTrackbar*>(Control(id)))
        trackbar->setRange(min, max);
}

void QtDialog::TrackbarSetTicFreq(int id, int frequency) {
    if (auto* trackbar = dynamic_cast<QtTrackbar*>(Control(id)))
        trackbar->setTickInterval(frequency);
}

void QtDialog::TrackbarSetPageSize(int id, int size) {
    if (auto* trackbar = dynamic_cast<QtTrackbar*>(Control(id)))
        trackbar->setPageStep(size);
}

void QtDialog::TrackbarSetLineSize(int id, int size) {
    if (auto* trackbar = dynamic_cast<QtTrackbar*>(Control(id)))
        trackbar->setSingleStep(size);
}

void QtDialog::TrackbarSetPos(int id, int pos, bool) {
    if (auto* trackbar = dynamic_cast<QtTrackbar*>(Control(id)))
        trackbar->setValue(pos);  // clamped to the range, as the trackbar clamps it
}

int QtDialog::TrackbarGetPos(int id) {
    auto* trackbar = dynamic_cast<QtTrackbar*>(Control(id));
    return trackbar ? trackbar->sliderPosition() : 0;
}

WindowId QtDialog::DialogWindow() {
    return WindowId(static_cast<uint64_t>(winId()));
}

void QtDialog::EndDialog(int result) {
    if (m_ended)
        return;
    m_ended = true;
    m_result = result;
    done(result);
}

}  // namespace mascot
