// Naming the frames that could not be read.
#include "texts/unreadable_text.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// How many indices the text names; "…" stands for the rest.
constexpr int kNamed = 5;

}  // namespace

std::string UnreadableFramesText(const UnreadableFrames& unreadable) {
    QStringList named;
    for (int i = 0; i < kNamed && i < static_cast<int>(unreadable.indices.size()); ++i) {
        named.push_back(QString::number(unreadable.indices[static_cast<size_t>(i)]));
    }
    if (unreadable.count > named.size()) {
        named.push_back(QStringLiteral("…"));
    }
    return QCoreApplication::translate("texts", "読めないフレームが %n 枚ありました (%1)", nullptr,
                                       unreadable.count)
        .arg(named.join(QStringLiteral(", ")))
        .toStdString();
}
