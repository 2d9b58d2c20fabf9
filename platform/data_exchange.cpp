// The exchange rules: strings as they stand, doubles through the number text, check states.
#include "platform/data_exchange.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>

#include "platform/dialog_base.h"
#include "platform/number_text.h"
#include "platform/prompts.h"

namespace platform {

// Moves values between a dialog's members and its controls, one call for each binding, in a
// direction fixed at construction. Once a numeric text fails to parse, the later bindings of that
// pass return at once and leave their members and controls as they were, while members pulled
// earlier keep their new values.
DataExchange::DataExchange(DialogBase& dialog, bool saveAndValidate)
    : m_dialog(dialog), m_saveAndValidate(saveAndValidate) {}

void DataExchange::Text(int id, std::string& value) {
    if (m_failed) {
        return;
    }
    if (m_saveAndValidate) {
        // A name whose bytes are not all UTF-8 is shown with replacement characters: while the
        // control shows it as it was put there, the member keeps its bytes.
        std::string shown = m_dialog.GetDlgItemText(id);
        if (shown != QString::fromStdString(value).toStdString()) {
            value = std::move(shown);
        }
    } else {
        m_dialog.SetDlgItemText(id, value);
    }
}

void DataExchange::Text(int id, double& value) {
    if (m_failed) {
        return;
    }
    if (!m_saveAndValidate) {
        m_dialog.SetDlgItemText(id, FormatDouble(value));
        return;
    }
    const std::optional<double> parsed = ParseLeadingDouble(m_dialog.GetDlgItemText(id));
    if (parsed) {
        value = *parsed;
        return;
    }
    // The member keeps its old number. UpdateData reads this flag and returns false, so OnOK
    // leaves the dialog open with the faulty text selected.
    m_failed = true;
    AfxMessageBox(&m_dialog,
                  QCoreApplication::translate("platform", kNotANumberPrompt).toStdString(),
                  MessageButtons::Ok, MessageIcon::Exclamation);
    if (QWidget* edit = m_dialog.GetDlgItem(id)) {
        edit->setFocus(Qt::OtherFocusReason);
        if (auto* lineEdit = qobject_cast<QLineEdit*>(edit)) {
            lineEdit->selectAll();
        }
    }
}

void DataExchange::Check(int id, int& value) {
    if (m_failed) {
        return;
    }
    auto* check = m_dialog.DlgItem<QCheckBox>(id);
    if (check == nullptr) {
        return;
    }
    if (m_saveAndValidate) {
        value = check->isChecked() ? 1 : 0;
    } else {
        check->setChecked(value != 0);
    }
}

// Works on a plain copy; where the other overload leaves that copy alone, as on a push, the value
// just loaded is stored back.
void DataExchange::Check(int id, std::atomic<int>& value) {
    int plain = value.load();
    Check(id, plain);
    value.store(plain);
}

void DataExchange::Control(int id, QWidget& control) {
    if (m_failed) {
        return;
    }
    m_dialog.SubclassDlgItem(id, control);
}

}  // namespace platform
