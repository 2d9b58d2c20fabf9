// Dialog construction from templates and the routing of control events to handlers.
#include "platform/dialog_base.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "platform/data_exchange.h"
#include "platform/file_uri.h"

namespace platform {

namespace {

// Builds a dialog's widgets from a template and files them by identifier, so that the other
// methods reach them through GetDlgItem. The constructor derives the base units from the
// template's font first, because the control rectangles are converted with them. Create then runs
// OnInitDialog once, which pushes the members into the controls, and DoModal adds fitting to the
// screen and the modal loop. Clicks go straight to OnOK, OnCancel or OnCommand, while key and
// focus events pass through one event filter that reads the identifier from a property of the
// widget.
constexpr const char* kControlIdProperty = "stillpickControlId";

// How far a window's frame reaches beyond its client area on each side.
QMargins FrameMargins(const QRect& client, const QRect& frame) {
    // A client area of 400 x 300 at (108, 130) in a frame of 416 x 338 at (100, 100) gives 8 left,
    // 30 top, 8 right and 8 bottom. Without a frame all four are 0.
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

// The room a button's frame and its default indicator take from its caption.
constexpr int kButtonTextMargin = 8;

// The widest line of a text in a font.
int WidestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

// The control's text, where it has one.
QString TextOf(const QWidget& widget) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        return button->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        return label->text();
    }
    return {};
}

// A caption or label wider than its control is drawn condensed rather than cut off; in the
// dialog's font again once it fits.
void CondenseToFit(QWidget& control, const QFont& dialogFont, int width) {
    // A check box is neither of the two, so its font is never condensed; NarrowestWholeWidth
    // relies on that.
    const bool button = qobject_cast<QPushButton*>(&control) != nullptr;
    const bool label = qobject_cast<QLabel*>(&control) != nullptr;
    if (!button && !label) {
        return;
    }
    // Measured in the dialog's font, not the control's own: that one may already be condensed, and
    // its text would then seem to fit.
    const int needed = WidestLine(QFontMetrics(dialogFont), TextOf(control));
    const int room = width - (button ? kButtonTextMargin : 0);
    QFont font = dialogFont;
    if (needed > room && room > 0) {
        // A text of 120 pixels in a room of 90 gets a stretch of 75 percent. Below 50 the stretch
        // stays at 50, so a much longer text can still be cut off.
        font.setStretch(std::max(50, 100 * room / needed));
    }
    if (control.font() != font) {
        control.setFont(font);
    }
}

}  // namespace

DialogBase::DialogBase(const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), m_template(dialogTemplate) {
    Qt::WindowFlags flags =
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_template.minimizeMaximizeBoxes) {
        flags |= Qt::WindowMinMaxButtonsHint;
    }
    setWindowFlags(flags);
    setWindowTitle(Translated(m_template.title));
    QFont font(QString::fromUtf8(m_template.fontFamily));
    font.setPointSize(m_template.fontPointSize);
    setFont(font);
    // Must come before BuildControls and the sizes below, which all convert dialog units with it.
    m_baseUnits = BaseUnitsFor(font);
    setAcceptDrops(m_template.acceptFiles);
    BuildControls();
    const QSize size(DialogUnitsToPixelsX(m_template.width, m_baseUnits),
                     DialogUnitsToPixelsY(m_template.height, m_baseUnits));
    if (m_template.resizable) {
        resize(size);
    } else {
        setFixedSize(size);
    }
    // Moving also marks the window as placed, so Qt does not centre it and FitToScreen may correct
    // its position.
    if (!m_template.centred) {
        move(0, 0);
    }
}

DialogBase::~DialogBase() = default;

void DialogBase::StopNotifications() {
    // Only the focus handlers are silenced; key events still reach PreTranslateMessage. DoModal
    // clears the flag for the next run.
    m_ending = true;
}

QString DialogBase::Translated(const char* text) const {
    if (m_template.translationContext == nullptr || *text == '\0') {
        return QString::fromUtf8(text);
    }
    return QCoreApplication::translate(m_template.translationContext, text);
}

void DialogBase::BuildControls() {
    for (const ControlTemplate& control : m_template.controls) {
        QWidget* widget = MakeControl(control);
        QRect rect = DialogRectToPixels(control.rect, m_baseUnits);
        // Labels and check boxes were laid out for a narrower font: let their text show whole.
        if (control.kind == ControlKind::Label || control.kind == ControlKind::AutoCheckBox) {
            rect.setWidth(std::max(rect.width(), widget->sizeHint().width()));
        }
        if (control.kind == ControlKind::PushButton) {
            CondenseToFit(*widget, font(), rect.width());
        }
        widget->setGeometry(rect);
        // Controls without an identifier are shown but cannot be looked up, so any number of them
        // can share kNoControlId without replacing each other in the map.
        if (control.id != kNoControlId) {
            m_controls[control.id] = widget;
            // The rectangle after the widening above, so TemplateRect may report a label wider
            // than the template itself says.
            m_templateRects[control.id] = rect;
        }
        WatchControl(control.id, widget);
    }
}

QWidget* DialogBase::MakeControl(const ControlTemplate& control) {
    const QString text = Translated(control.text);
    QWidget* widget = nullptr;
    switch (control.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefaultPushButton: {
            auto* button = new QPushButton(text, this);
            const bool isDefault = control.kind == ControlKind::DefaultPushButton;
            // Qt makes push buttons in a dialog auto-default, and a focused one would then take
            // Enter from the default button.
            button->setAutoDefault(isDefault);
            button->setDefault(isDefault);
            button->setFlat((control.styles & kStyleFlat) != 0);
            const int id = control.id;
            connect(button, &QPushButton::clicked, this, [this, id] {
                if (id == IDOK) {
                    OnOK();
                } else if (id == IDCANCEL) {
                    OnCancel();
                } else {
                    OnCommand(id);
                }
            });
            widget = button;
            break;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(text, this);
            // By default a label guesses whether its text is rich text; a caption that looks like
            // markup must still show as it stands.
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            widget = label;
            break;
        }
        case ControlKind::Edit:
            widget = new QLineEdit(text, this);
            break;
        case ControlKind::AutoCheckBox: {
            auto* check = new QCheckBox(text, this);
            const int id = control.id;
            // Unlike toggled, clicked is not emitted by setChecked, so a push of the members does
            // not set off OnCommand.
            connect(check, &QCheckBox::clicked, this, [this, id] { OnCommand(id); });
            widget = check;
            break;
        }
        case ControlKind::Icon: {
            auto* label = new QLabel(this);
            label->setPixmap(windowIcon().pixmap(32, 32));
            widget = label;
            break;
        }
        case ControlKind::Static: {
            auto* frame = new QFrame(this);
            if (control.styles & kStyleBorder) {
                frame->setFrameStyle(QFrame::Box | QFrame::Plain);
            }
            widget = frame;
            break;
        }
    }
    // NoFocus shuts out mouse clicks as well as Tab, so such a button leaves the focus in the edit
    // where it was.
    if (!(control.styles & kStyleTabStop)) {
        widget->setFocusPolicy(Qt::NoFocus);
    }
    widget->setToolTip(Translated(control.toolTip));
    widget->setProperty(kControlIdProperty, control.id);
    return widget;
}

void DialogBase::WatchControl(int id, QWidget* widget) {
    widget->setProperty(kControlIdProperty, id);
    widget->installEventFilter(this);
}

int DialogBase::IdOf(const QObject* widget) const {
    const QVariant id = widget->property(kControlIdProperty);
    // A widget that never went through WatchControl or MakeControl has no such property.
    return id.isValid() ? id.toInt() : kNoControlId;
}

void DialogBase::Create() {
    if (m_created) {
        return;
    }
    // Set before the handler runs, so a nested call returns at once. A second DoModal does not
    // initialise again and shows the controls as they were left.
    m_created = true;
    OnInitDialog();
}

int DialogBase::DoModal() {
    Create();
    // An earlier run left this true through EndDialog, which would keep the focus handlers silent.
    m_ending = false;
    // The template's size (or the one remembered) may not fit this screen at its scale.
    m_fittedToScreen = true;
    // Until the window manager has framed the window, this can count the client area alone;
    // moveEvent fits once more when the frame is known.
    FitToScreen();
    return exec();
}

QWidget* DialogBase::GetDlgItem(int id) const {
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

bool DialogBase::UpdateData(bool saveAndValidate) {
    DataExchange exchange(*this, saveAndValidate);
    DoDataExchange(exchange);
    return !exchange.Failed();
}

void DialogBase::SetDlgItemText(int id, const std::string& text) {
    QWidget* widget = GetDlgItem(id);
    // The size is passed along so that a text containing a zero byte is not cut short there.
    const QString value = QString::fromUtf8(text.c_str(), static_cast<qsizetype>(text.size()));
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(value);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(value);
    }
}

std::string DialogBase::GetDlgItemText(int id) const {
    QWidget* widget = GetDlgItem(id);
    // Stays empty for an unknown identifier or a control without text, so callers cannot tell
    // these from an empty edit.
    QString value;
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        value = edit->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        value = button->text();
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        value = label->text();
    }
    return value.toStdString();
}

void DialogBase::EnableDlgItem(int id, bool enable) {
    if (QWidget* widget = GetDlgItem(id)) {
        widget->setEnabled(enable);
    }
}

void DialogBase::ShowDlgItem(int id, bool show) {
    if (QWidget* widget = GetDlgItem(id)) {
        widget->setVisible(show);
    }
}

void DialogBase::MoveDlgItem(int id, const QRect& rect, bool repaint) {
    QWidget* widget = GetDlgItem(id);
    if (widget == nullptr) {
        return;
    }
    // Qt keeps sizes non-negative; a negative size leaves the control empty, as on Windows.
    widget->setGeometry(rect.x(), rect.y(), std::max(0, rect.width()), std::max(0, rect.height()));
    // Uses the width just set: a caption condensed earlier gets the dialog's font back once the
    // control is wide enough.
    CondenseToFit(*widget, font(), widget->width());
    if (repaint) {
        widget->repaint();
    }
}

QRect DialogBase::TemplateRect(int id) const {
    const auto found = m_templateRects.find(id);
    // Null for an unknown identifier, including a control bound by SubclassDlgItem where the
    // template has none.
    return found == m_templateRects.end() ? QRect() : found->second;
}

int DialogBase::NarrowestWholeWidth(int id) const {
    const QWidget* widget = GetDlgItem(id);
    if (widget == nullptr) {
        return 0;
    }
    if (qobject_cast<const QCheckBox*>(widget) != nullptr) {
        return widget->sizeHint().width();
    }
    const QFontMetrics metrics(font());
    if (qobject_cast<const QPushButton*>(widget) != nullptr) {
        // Adds the margin that CondenseToFit subtracts, so the two agree: a caption of 92 pixels
        // gives 100, and at that width it is not condensed.
        return WidestLine(metrics, TextOf(*widget)) + kButtonTextMargin;
    }
    if (qobject_cast<const QLabel*>(widget) != nullptr) {
        return WidestLine(metrics, TextOf(*widget));
    }
    return 0;
}

QRect DialogBase::FreeScreenArea() const {
    const QScreen* shown = screen();
    if (shown == nullptr) {
        return {};
    }
    // At a fractional scale the free area's logical size may end half a device pixel past the
    // screen: only whole device pixels count.
    QRect available = shown->availableGeometry();
    const qreal ratio = shown->devicePixelRatio();
    const auto whole = [ratio](int logical) {
        // At a ratio of 1.5, a logical width of 853 is 1279.5 device pixels; 1279 whole ones make
        // 852.67, so 852 is returned.
        return static_cast<int>(std::floor(std::floor(logical * ratio) / ratio));
    };
    available.setSize(QSize(whole(available.width()), whole(available.height())));
    return available;
}

void DialogBase::SetLeastClientSize(const QSize& least) {
    if (least != m_leastClientSize) {
        m_leastClientSize = least;
        ApplyLeastClientSize();
    }
}

void DialogBase::ApplyLeastClientSize() {
    const QRect available = FreeScreenArea();
    // The wish stays in m_leastClientSize, and FitToScreen applies it later.
    if (available.isEmpty()) {
        return;
    }
    const QSize room = available.marginsRemoved(FrameMargins(geometry(), frameGeometry())).size();
    // A least size of 800 x 600 in a room of 1000 x 560 becomes 800 x 560. With none set, the
    // default of -1 x -1 becomes 0 x 0, which also lifts the minimum of a fixed-size dialog so
    // that FitToScreen can shrink it.
    const QSize least = m_leastClientSize.boundedTo(room).expandedTo(QSize(0, 0));
    if (least != minimumSize()) {
        setMinimumSize(least);
    }
}

void DialogBase::FitToScreen() {
    const QRect available = FreeScreenArea();
    if (available.isEmpty()) {
        return;
    }
    // The least size may have been set for a larger screen, or before the frame was known.
    ApplyLeastClientSize();
    const QRect fitted = FitWithin(geometry(), frameGeometry(), available);
    if (fitted.size() != size()) {
        resize(fitted.size());
    }
    // A window not placed yet (a centred one) is left to Qt, which centres it on its parent.
    const bool placed = testAttribute(Qt::WA_Moved) || isVisible();
    if (placed && fitted.topLeft() != geometry().topLeft()) {
        // move() places the frame, which lies outside the client area by the frame's margins.
        move(fitted.topLeft() - (geometry().topLeft() - frameGeometry().topLeft()));
    }
}

void DialogBase::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    // A window manager frames the window after it has been shown: the first time the frame is
    // known, the window is fitted again, frame included.
    if (m_fittedToScreen && !m_fittedWithFrame && frameGeometry() != geometry()) {
        // Set before fitting, because the move in FitToScreen can bring another move event here.
        m_fittedWithFrame = true;
        FitToScreen();
    }
}

// Takes the frame's margins off the available area and fits the client into what is left. With
// 1000 x 700 available at (0, 0) and margins of 8, 30, 8 and 8, the room is 984 x 662 at (8, 30);
// a client of 1200 x 500 at (300, 400) becomes 984 x 500 at (8, 192).
QRect FitWithin(const QRect& client, const QRect& frame, const QRect& available) {
    const QRect room = available.marginsRemoved(FrameMargins(client, frame));
    QRect fitted(client.topLeft(), QSize(std::min(client.width(), std::max(0, room.width())),
                                         std::min(client.height(), std::max(0, room.height()))));
    // Moved as little as it takes to lie within the room, from its left and top edges first.
    fitted.moveLeft(
        std::max(room.left(), std::min(fitted.left(), room.right() + 1 - fitted.width())));
    fitted.moveTop(
        std::max(room.top(), std::min(fitted.top(), room.bottom() + 1 - fitted.height())));
    return fitted;
}

void DialogBase::SubclassDlgItem(int id, QWidget& control) {
    QWidget* placeholder = GetDlgItem(id);
    // Bindings run on every exchange, in both directions; after the first one the control is
    // already in place.
    if (placeholder == &control) {
        return;
    }
    // The dialog is now the parent and would delete the control with itself, unless the control is
    // destroyed earlier, as a member of a derived dialog is. Reparenting also hides it, hence the
    // explicit visibility below.
    control.setParent(this);
    if (placeholder != nullptr) {
        control.setGeometry(placeholder->geometry());
        // Asks isHidden because isVisible is false for every child until the dialog itself is
        // shown.
        control.setVisible(!placeholder->isHidden());
        control.setToolTip(placeholder->toolTip());
        control.stackUnder(placeholder);
        // Keeps events raised while the placeholder is destroyed, such as a loss of focus, from
        // reaching the handlers under this identifier.
        placeholder->removeEventFilter(this);
        delete placeholder;
    } else {
        control.show();
    }
    m_controls[id] = &control;
    WatchControl(id, &control);
}

void DialogBase::EndDialog(int code) {
    // Comes first because closing the window moves the focus, and those changes must not reach the
    // handlers.
    m_ending = true;
    QDialog::done(code);
}

bool DialogBase::OnInitDialog() {
    return UpdateData(false);
}

void DialogBase::DoDataExchange(DataExchange&) {}
void DialogBase::OnCommand(int) {}
void DialogBase::OnControlFocusIn(int) {}
void DialogBase::OnControlFocusOut(int) {}
bool DialogBase::PreTranslateMessage(QObject*, QEvent*) {
    return false;
}
void DialogBase::OnDropFiles(const std::vector<std::string>&) {}
void DialogBase::OnSize(int, int) {}

void DialogBase::OnOK() {
    // When the pull fails the dialog stays open; the exchange has already prompted.
    if (UpdateData(true)) {
        EndDialog(QDialog::Accepted);
    }
}

void DialogBase::OnCancel() {
    EndDialog(QDialog::Rejected);
}

void DialogBase::reject() {
    // Qt calls reject for Escape and the close button, so a derived OnCancel that does not end the
    // dialog keeps it open.
    OnCancel();
}

bool DialogBase::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // True swallows the key; false lets it go on to the control.
            return PreTranslateMessage(watched, event);
        case QEvent::FocusIn:
            if (!m_ending) {
                OnControlFocusIn(IdOf(watched));
            }
            break;
        case QEvent::FocusOut:
            if (!m_ending) {
                OnControlFocusOut(IdOf(watched));
            }
            break;
        default:
            break;
    }
    // Focus events always go on to the control: the handlers are told of the change but cannot
    // stop it.
    return QDialog::eventFilter(watched, event);
}

void DialogBase::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Qt holds back the resize events of a hidden window until it is shown, so under DoModal the
    // first call follows OnInitDialog.
    OnSize(event->size().width(), event->size().height());
}

void DialogBase::dragEnterEvent(QDragEnterEvent* event) {
    if (m_template.acceptFiles && event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void DialogBase::dragMoveEvent(QDragMoveEvent* event) {
    // The same test as on entering, so the answer does not change while the files are dragged
    // across the dialog.
    if (m_template.acceptFiles && event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void DialogBase::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        const std::string path = LocalPathFromUrl(url);
        // Links that yield no local path are left out; if none remains, the handler is not called.
        if (!path.empty()) {
            paths.push_back(path);
        }
    }
    event->acceptProposedAction();
    if (!paths.empty()) {
        OnDropFiles(paths);
    }
}

}  // namespace platform
