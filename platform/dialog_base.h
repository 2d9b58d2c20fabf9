// A dialog built from a template: controls reachable by identifier, data exchange, commands
// from buttons, focus notifications, dropped files and the modal loop.
#pragma once

#include <QDialog>
#include <map>
#include <string>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/dialog_units.h"

namespace platform {

class DataExchange;

// The client rectangle `client` of a window whose frame is `frame`, made as small and moved as
// little as it takes for the frame to lie within `available` (all in screen coordinates).
QRect FitWithin(const QRect& client, const QRect& frame, const QRect& available);

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

class DialogBase : public QDialog {
    Q_OBJECT

public:
    explicit DialogBase(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
    ~DialogBase() override;

    // Builds the controls and runs OnInitDialog once, without showing the dialog.
    void Create();
    // Runs the dialog modally, fitted to its screen's free area; returns the code it ended with.
    int DoModal();
    // Makes the window, frame included, lie within its screen's free area (smaller if need be).
    void FitToScreen();
    // The client size below which the user cannot shrink the window, as far as the screen's free
    // area allows: where the window must be smaller to fit, fitting wins.
    void SetLeastClientSize(const QSize& least);

    QWidget* GetDlgItem(int id) const;
    template <typename Widget>
    Widget* DlgItem(int id) const {
        return qobject_cast<Widget*>(GetDlgItem(id));
    }

    // Pushes the members into the controls (false) or pulls them back (true); false when a
    // pull met a text without a number.
    bool UpdateData(bool saveAndValidate = true);

    void SetDlgItemText(int id, const std::string& text);
    std::string GetDlgItemText(int id) const;
    void EnableDlgItem(int id, bool enable);
    void ShowDlgItem(int id, bool show);
    // Moves a control to a rectangle in client pixels, optionally repainting it at once.
    void MoveDlgItem(int id, const QRect& rect, bool repaint);

    DialogBaseUnits BaseUnits() const { return m_baseUnits; }
    // The control's rectangle as the template places it, in client pixels.
    QRect TemplateRect(int id) const;
    // The narrowest width at which the control shows its text whole in the dialog's font (a
    // check box with its box); 0 for a control without text.
    int NarrowestWholeWidth(int id) const;

    // Puts `control` in the place of the template's control `id`: it takes its rectangle, its
    // visibility and its identifier. The template's own widget is discarded.
    void SubclassDlgItem(int id, QWidget& control);

    // Ends the modal loop with the given code.
    void EndDialog(int code);
    // No more focus notifications reach the handlers: the dialog is going away.
    void StopNotifications();

protected:
    // First push of the bindings; derived dialogs call it first.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& exchange);
    // A button click or a menu command.
    virtual void OnCommand(int id);
    virtual void OnControlFocusIn(int id);
    virtual void OnControlFocusOut(int id);
    // Sees every key event of every control before the control; true when handled.
    virtual bool PreTranslateMessage(QObject* target, QEvent* event);
    virtual void OnDropFiles(const std::vector<std::string>& paths);
    virtual void OnSize(int width, int height);
    // Button 1 and Enter on it: pull the bindings and end with OK on success.
    virtual void OnOK();
    // Escape and the window's close button: end without pulling.
    virtual void OnCancel();

    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // A text of the template in the user's language.
    QString Translated(const char* text) const;
    void BuildControls();
    QWidget* MakeControl(const ControlTemplate& control);
    void WatchControl(int id, QWidget* widget);
    int IdOf(const QObject* widget) const;
    // The screen's free area in whole device pixels; empty before the window has a screen.
    QRect FreeScreenArea() const;
    void ApplyLeastClientSize();

    const DialogTemplate& m_template;
    DialogBaseUnits m_baseUnits;
    std::map<int, QWidget*> m_controls;
    std::map<int, QRect> m_templateRects;
    // The modal window has been fitted to its screen's free area, and again once a window
    // manager's frame was known.
    bool m_fittedToScreen = false;
    bool m_fittedWithFrame = false;
    QSize m_leastClientSize;
    bool m_created = false;
    bool m_ending = false;
};

}  // namespace platform
