// Data exchange on a small dialog: strings, doubles and check states both ways, and a pull that
// meets a text without a number.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <array>

#include "platform/data_exchange.h"
#include "platform/dialog_base.h"
#include "tests/support/scripted_prompts.h"

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::kStyleTabStop;

// DoDataExchange below finds these controls by id, so ids 10 to 13 have to match the ones it uses.
constexpr std::array kControls = {
    ControlTemplate{10, ControlKind::Edit, "", {0, 0, 50, 14}, kStyleTabStop},
    ControlTemplate{11, ControlKind::Edit, "", {0, 20, 50, 14}, kStyleTabStop},
    ControlTemplate{12, ControlKind::AutoCheckBox, "check", {0, 40, 50, 10}, kStyleTabStop},
    ControlTemplate{13, ControlKind::Edit, "", {0, 60, 50, 14}, kStyleTabStop},
};

const platform::DialogTemplate kTemplate{.id = 1,
                                         .title = "exchange",
                                         .fontFamily = "MS UI Gothic",
                                         .width = 100,
                                         .height = 80,
                                         .controls = kControls};

class ExchangeDialog : public platform::DialogBase {
public:
    ExchangeDialog() : DialogBase(kTemplate) {}
    std::string name = "movie.mp4";
    double interval = 60.0;
    // Starts at 1 so that both directions show: a push has to tick the box, and a pull of the
    // unticked box has to store 0.
    std::atomic<int> check{1};
    std::string after = "kept";

protected:
    // The same list serves both directions, and its order is the order of the exchange. The number
    // in 11 is the one that can be refused, so 10 before it is already stored by then, while 12
    // and 13 after it keep their old values.
    void DoDataExchange(platform::DataExchange& exchange) override {
        exchange.Text(10, name);
        exchange.Text(11, interval);
        exchange.Check(12, check);
        exchange.Text(13, after);
    }
};

TEST(DataExchange, PushWritesTheMembersIntoTheControls) {
    ExchangeDialog dialog;
    // No UpdateData(false) is called here, so the values expected below have to be pushed by
    // Create itself.
    dialog.Create();
    EXPECT_EQ(dialog.DlgItem<QLineEdit>(10)->text(), "movie.mp4");
    // The double 60.0 is written without a decimal point or trailing zeros.
    EXPECT_EQ(dialog.DlgItem<QLineEdit>(11)->text(), "60");
    EXPECT_TRUE(dialog.DlgItem<QCheckBox>(12)->isChecked());
}

TEST(DataExchange, PullReadsTheControlsBack) {
    ExchangeDialog dialog;
    dialog.Create();
    dialog.DlgItem<QLineEdit>(10)->setText(QStringLiteral("/v/日本語.mp4"));
    // Text after a leading number is no error: this reads as 2.5.
    dialog.DlgItem<QLineEdit>(11)->setText(QStringLiteral("2.5 seconds"));
    dialog.DlgItem<QCheckBox>(12)->setChecked(false);
    dialog.DlgItem<QLineEdit>(13)->setText(QStringLiteral("changed"));
    EXPECT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.name, "/v/日本語.mp4");
    EXPECT_DOUBLE_EQ(dialog.interval, 2.5);
    EXPECT_EQ(dialog.check.load(), 0);
    EXPECT_EQ(dialog.after, "changed");
}

TEST(DataExchange, TextWithoutANumberPromptsAndStopsTheExchange) {
    testing_support::ScriptedPrompts prompts;
    ExchangeDialog dialog;
    dialog.Create();
    dialog.show();
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // focus check at the end needs the dialog active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.DlgItem<QLineEdit>(10)->setText(QStringLiteral("other.mp4"));
    dialog.DlgItem<QLineEdit>(11)->setText(QStringLiteral("abc"));
    dialog.DlgItem<QCheckBox>(12)->setChecked(false);
    // The focus starts on the last edit, so finding it on 11 afterwards shows that the failed pull
    // moved it there.
    dialog.DlgItem<QLineEdit>(13)->setFocus();

    EXPECT_FALSE(dialog.UpdateData(true));
    EXPECT_EQ(prompts.MessageTexts(), std::vector<std::string>{"数字を入力してください。"});
    EXPECT_EQ(dialog.name, "other.mp4");  // read before the failure
    // The refused text leaves the old number in place; it is not replaced by 0.
    EXPECT_DOUBLE_EQ(dialog.interval, 60.0);
    EXPECT_EQ(dialog.check.load(), 1);  // never reached
    EXPECT_EQ(QApplication::focusWidget(), dialog.GetDlgItem(11));
}

}  // namespace
