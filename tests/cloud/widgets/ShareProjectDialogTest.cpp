// The sharing dialog, offscreen: the two share modes and the message it insists on.
#include "cloud/widgets/TShareProjectDialog.h"
#include "common/ModalDialogRunner.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

QPushButton *Button(QDialog &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(name);
}

TEST(ShareProjectDialog, TheProductionCentreEditsNeverAnonymizesAndNeedsNoAddress)
{
    QWidget window;
    window.resize(800, 600);
    TShareProjectDialog dialog(&window);
    ProjectShareOptions options;
    QStringList notices;
    ScopedModalResponder answer([&](QDialog &shown) {
        if (shown.objectName() != "projectsharedialog") {
            auto *text = shown.findChild<QLabel *>("errorLbl");
            notices << (text ? text->text() : QString());
            shown.accept();
            return;
        }
        auto *email = shown.findChild<QLineEdit *>("lineeditEmail");
        auto *editable = shown.findChild<QCheckBox *>("checkBox");
        auto *anonymize = shown.findChild<QCheckBox *>("checkboxAnon");
        EXPECT_TRUE(Button(shown, "btnShareProd")->isChecked());
        EXPECT_EQ(Button(shown, "btnShareProd")->text(), "Production center");
        EXPECT_FALSE(email->isEnabled());
        EXPECT_TRUE(editable->isChecked());
        EXPECT_FALSE(editable->isEnabled());
        EXPECT_FALSE(anonymize->isEnabled());
        // Another user, Editable off, an address: back to the centre clears and re-checks.
        Button(shown, "btnShareUser")->click();
        EXPECT_TRUE(email->isEnabled() && editable->isEnabled() && anonymize->isEnabled());
        editable->setChecked(false);
        email->setText("someone@example.com");
        Button(shown, "btnShareProd")->click();
        EXPECT_TRUE(email->text().isEmpty());
        EXPECT_TRUE(editable->isChecked());
        // No message: told so, the dialog stays with its input.
        ClickDialogButton(shown, "btnOk");
        EXPECT_EQ(notices, QStringList{"Please fill in the message for the recipient."});
        EXPECT_EQ(shown.result(), 0);
        shown.findChild<QPlainTextEdit *>("textEditMessage")->setPlainText("   ");
        ClickDialogButton(shown, "btnOk"); // blanks are a message
    });
    ASSERT_TRUE(dialog.execShare(options, true));
    EXPECT_TRUE(options.toProductionCenter);
    EXPECT_TRUE(options.editable);
    EXPECT_FALSE(options.anonymize);
    EXPECT_TRUE(options.email.isEmpty());
    EXPECT_EQ(options.message, "   ");
}

TEST(ShareProjectDialog, CancelLeavesTheRecordUntouched)
{
    TShareProjectDialog dialog;
    ProjectShareOptions options;
    options.email = "kept";
    ScopedModalResponder answer([&](QDialog &shown) {
        EXPECT_FALSE(Button(shown, "btnShareProd")->isEnabled()) << "a study goes to another user only";
        EXPECT_TRUE(Button(shown, "btnShareUser")->isChecked());
        shown.findChild<QLineEdit *>("lineeditEmail")->setText("changed");
        ClickDialogButton(shown, "btnCancel");
    });
    EXPECT_FALSE(dialog.execShare(options, false));
    EXPECT_EQ(options.email, "kept");
}

} // namespace
