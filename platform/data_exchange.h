// Data exchange between a dialog's members and its controls, in both directions.
#pragma once

#include <QtGlobal>
#include <atomic>
#include <string>

class QWidget;

namespace platform {

class DialogBase;

// Shown in the user's language: translated under the context "platform".
inline constexpr const char* kNotANumberPrompt =
    QT_TRANSLATE_NOOP("platform", "数字を入力してください。");

class DataExchange {
public:
    DataExchange(DialogBase& dialog, bool saveAndValidate);

    // True: controls into members (pull). False: members into controls (push).
    bool SavingAndValidating() const { return m_saveAndValidate; }
    // A pull met a text without a number; the exchange stopped there.
    bool Failed() const { return m_failed; }

    void Text(int id, std::string& value);
    // Written with 15 significant digits, read as a leading number (C locale). A pull of a text
    // without a number prompts, puts the focus back into the edit and stops the exchange.
    void Text(int id, double& value);
    void Check(int id, int& value);
    void Check(int id, std::atomic<int>& value);
    // Binds a control object to the template's control on the first push.
    void Control(int id, QWidget& control);

private:
    DialogBase& m_dialog;
    bool m_saveAndValidate;
    bool m_failed = false;
};

}  // namespace platform
