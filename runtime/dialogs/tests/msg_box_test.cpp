#include "runtime/dialogs/msg_box.h"

#include <stdlib.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "testsupport/responder.h"

namespace {

using namespace runtime;
using testsupport::TestResponder;

TEST(MsgBox, ScriptedResponderAnswersYesNoBox) {
    TestResponder answers;
    answers.MsgBox(vbNo).MsgBox(vbYes);
    EXPECT_EQ(MsgBox(L"是否将 FLV 文件关联到本程序？", vbYesNo | vbQuestion, L"提示"), vbNo);
    EXPECT_EQ(MsgBox(L"确定退出吗？", vbYesNo | vbQuestion | vbDefaultButton2, L"提示"), vbYes);
    ASSERT_EQ(answers.Requests().size(), 2u);
    const DialogRequest& r = answers.Requests()[0];
    EXPECT_EQ(r.kind, DialogKind::MsgBox);
    EXPECT_EQ(r.prompt, L"是否将 FLV 文件关联到本程序？");
    EXPECT_EQ(r.title, L"提示");
    EXPECT_EQ(r.flags, vbYesNo | vbQuestion);
    EXPECT_EQ(answers.Requests()[1].flags, vbYesNo | vbQuestion | vbDefaultButton2);
}

TEST(MsgBox, EmptyTitleTakesDefault) {
    TestResponder answers;
    answers.MsgBox(vbOK).MsgBox(vbOK);
    MsgBox(L"a");
    SetDefaultDialogTitle(L"ZavFlv");
    MsgBox(L"b", vbInformation);
    SetDefaultDialogTitle(L"");
    EXPECT_FALSE(answers.Requests()[0].title.empty());  // the test program's name
    EXPECT_EQ(answers.Requests()[1].title, L"ZavFlv");
}

TEST(MsgBox, CancelAnswerOnOkCancelBox) {
    TestResponder answers;
    answers.Cancel(DialogKind::MsgBox);
    EXPECT_EQ(MsgBox(L"x", vbOKCancel | vbExclamation, L"警告"), vbCancel);
}

TEST(MsgBox, UnansweredBoxFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            TestResponder answers;
            EXPECT_EQ(MsgBox(L"never answered", vbYesNo, L"提示"), vbNo);  // dismissed
        },
        "no answer queued for message box");
}

TEST(MsgBox, AnswerTheBoxCannotGiveFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            TestResponder answers;
            answers.MsgBox(vbYes);
            EXPECT_EQ(MsgBox(L"ok only", vbOKOnly | vbCritical, L"错误"), vbOK);
        },
        "is not a button of");
}

TEST(MsgBox, UnusedAnswerFailsTheTest) {
    EXPECT_NONFATAL_FAILURE({ TestResponder answers; answers.MsgBox(vbOK); }, "never asked for");
}

TEST(MsgBoxDeathTest, UnattendedBoxWithoutResponderAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    _putenv("ZAVFLV_UNATTENDED=1");  // also when the program is run by hand
    EXPECT_DEATH(MsgBox(L"nobody answers", vbOKOnly, L"提示"), "UNANSWERED DIALOG");
}

}  // namespace
