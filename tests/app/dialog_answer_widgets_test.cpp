// The dialog answerer on the application's widgets: check boxes and radio
// buttons take "1" or "0" through clicks, lists and drop-downs an index,
// sliders a value, other controls their text.

#include "app/dialog_answer_widgets.h"

#include "platform/commands/control_ids.h"
#include "platform/dialog_answer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(DialogAnswerWidgets, ChecksRadiosListsSlidersAndTexts) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto add = [&](QWidget* widget, const char* id) {
        widget->setObjectName(id);
        layout->addWidget(widget);
        return widget;
    };
    auto* check = static_cast<QCheckBox*>(add(new QCheckBox("Check"), "10"));
    auto* unchecked = static_cast<QCheckBox*>(add(new QCheckBox("Stays"), "17"));
    auto* first = static_cast<QRadioButton*>(add(new QRadioButton("First"), "11"));
    auto* second = static_cast<QRadioButton*>(add(new QRadioButton("Second"), "12"));
    auto* combo = static_cast<QComboBox*>(add(new QComboBox, "13"));
    combo->addItems({"a", "b", "c"});
    auto* list = static_cast<QListWidget*>(add(new QListWidget, "14"));
    list->addItems({"x", "y"});
    auto* slider = static_cast<QSlider*>(add(new QSlider(Qt::Horizontal), "15"));
    slider->setRange(0, 100);
    auto* edit = static_cast<QLineEdit*>(add(new QLineEdit, "16"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QString::number(kControlOk));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    first->setChecked(true);
    int clicks = 0, uncheckedClicks = 0;
    QObject::connect(second, &QRadioButton::clicked, [&] { ++clicks; });
    QObject::connect(unchecked, &QCheckBox::clicked, [&] { ++uncheckedClicks; });

    InstallDialogAnswerFinder();
    McpAnswerDialog({{10, "1"}, {17, "0"}, {12, "1"}, {13, "2"}, {14, "1"}, {15, "40"}, {16, "text"}},
                    kControlOk);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(McpPendingDialogAnswer().answered);
    EXPECT_TRUE(check->isChecked());
    EXPECT_FALSE(unchecked->isChecked());
    EXPECT_EQ(uncheckedClicks, 0) << "no click where nothing changes";
    EXPECT_TRUE(second->isChecked());
    EXPECT_FALSE(first->isChecked());
    EXPECT_EQ(clicks, 1) << "the handlers ran";
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(slider->value(), 40);
    EXPECT_EQ(edit->text(), "text");
    ResetDialogAnswer();
}

// During a tool call a dialog the user had open before is never answered,
// and one the call opened that the answer cannot fill is cancelled once the
// ticks give up, so the command that waits on it goes on. Outside a call an
// open dialog is answered when armed again (a refused value keeps it open).
TEST(DialogAnswerWidgets, DuringACallOnlyItsOwnDialogsAreAnsweredOrCancelled) {
    QDialog users;
    auto* usersEdit = new QLineEdit(&users);
    usersEdit->setObjectName("1030");
    users.show();
    InstallDialogAnswerFinder();
    BeginAnsweredCall();
    McpAnswerDialog({{1030, "5"}}, kControlOk);
    for (int i = 0; i < 10; ++i) McpAnswerDialogTick();
    EXPECT_FALSE(McpPendingDialogAnswer().answered);
    EXPECT_TRUE(usersEdit->text().isEmpty());

    QDialog opened;
    auto* other = new QLineEdit(&opened);
    other->setObjectName("1031");
    QTimer::singleShot(0, [&] {
        for (int i = 0; i < 101; ++i) McpAnswerDialogTick();
    });
    EXPECT_EQ(opened.exec(), QDialog::Rejected);
    EXPECT_FALSE(McpPendingDialogAnswer().answered);
    EXPECT_FALSE(McpAnswerDialogArmed());
    EXPECT_TRUE(users.isVisible()) << "the user's dialog stays";
    EndAnsweredCall();

    McpAnswerDialog({{1030, "7"}}, kControlOk);
    McpAnswerDialogTick();
    EXPECT_TRUE(McpPendingDialogAnswer().answered) << "outside a call the open dialog is answered";
    EXPECT_EQ(usersEdit->text(), QStringLiteral("7"));
    ResetDialogAnswer();
}

} // namespace
