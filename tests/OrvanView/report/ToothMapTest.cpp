// The "Identify Tooth" question as a user answers it: positions clicked in order, used
// positions refused, OK without a choice kept open, the US numbering.
#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/report/TMaxillaMandible.h"
#include "common/ModalDialogRunner.h"
#include "common/Settings.h"
#include "common/UserDataFolder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

QRadioButton *Position(QDialog &dialog, const QString &label)
{
    for (QRadioButton *button : dialog.findChildren<QRadioButton *>())
        if (button->text() == label && button->isVisibleTo(&dialog))
            return button;
    return nullptr;
}

struct Question {
    bool mandible = true;
    bool maxilla = false;
    bool multiple = true;
    QStringList used;
    bool library = true;
    bool showLibrary = true;
};

// Runs the question, letting the user act on the dialog; the answer and the chosen labels.
bool Ask(const Question &q, const std::function<void(QDialog &)> &user, QStringList &chosen, bool &library)
{
    ScopedModalResponder responder([&](QDialog &dialog) {
        if (dialog.objectName() == QLatin1String("implantSelection"))
            user(dialog);
        else
            dialog.reject();
    });
    library = q.library;
    TMaxillaMandible question;
    return question.Execute(q.mandible, q.maxilla, q.multiple, q.used, chosen, library, q.showLibrary);
}

class ToothMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetSettingsFolder(GetUserDataFolder());
        OpenOptionsIni();
        WriteIntSetting(QStringLiteral("MainSettings"), QStringLiteral("UseUSToothMap"), 0);
    }
    void TearDown() override { WriteIntSetting(QStringLiteral("MainSettings"), QStringLiteral("UseUSToothMap"), 0); }
    ModalBoxRecorder recorder;
};

TEST_F(ToothMapTest, ChosenPositionsComeBackInTheOrderTheyWereChecked)
{
    QStringList chosen;
    bool library = false;
    const bool ok = Ask(
        Question{},
        [](QDialog &dialog) {
            for (const char *label : {"36", "46", "36"})
                Position(dialog, QLatin1String(label))->click();
            ClickDialogButton(dialog, QStringLiteral("okButton"));
        },
        chosen, library);
    EXPECT_TRUE(ok);
    EXPECT_EQ(chosen, QStringList{QStringLiteral("46")});
    EXPECT_TRUE(library); // the check box kept its state; the library may be offered for the mandible
}

TEST_F(ToothMapTest, OneChoiceOnlyKeepsTheLastCheckedPosition)
{
    Question q;
    q.multiple = false;
    q.maxilla = true;
    q.mandible = false;
    QStringList chosen;
    bool library = true;
    Ask(
        q,
        [](QDialog &dialog) {
            EXPECT_EQ(Position(dialog, QStringLiteral("36")), nullptr); // only the upper jaw
            Position(dialog, QStringLiteral("11"))->click();
            Position(dialog, QStringLiteral("27"))->click();
            ClickDialogButton(dialog, QStringLiteral("okButton"));
        },
        chosen, library);
    EXPECT_EQ(chosen, QStringList{QStringLiteral("27")});
}

TEST_F(ToothMapTest, OkWithoutAChoiceAsksAgainAndCancelAnswersNothing)
{
    QStringList chosen{QStringLiteral("stale")};
    bool library = true;
    Question q;
    q.showLibrary = false;
    const bool ok = Ask(
        q,
        [](QDialog &dialog) {
            ClickDialogButton(dialog, QStringLiteral("okButton"));
            EXPECT_TRUE(dialog.isVisible()); // still open after the notice
            ClickDialogButton(dialog, QStringLiteral("cancelButton"));
        },
        chosen, library);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_FALSE(library); // no library option, no library
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Please select implant position or press Cancel!")));
}

TEST_F(ToothMapTest, UsedPositionsAreRefusedInBothJawsAndUSNumbersAreTheLabels)
{
    Question q;
    q.maxilla = true;
    q.used = QStringList{QStringLiteral("11"), QStringLiteral("46"), QStringLiteral("99")};
    QStringList chosen;
    bool library = false;
    Ask(
        q,
        [](QDialog &dialog) {
            EXPECT_EQ(dialog.findChildren<QRadioButton *>().size(), 32);
            EXPECT_FALSE(Position(dialog, QStringLiteral("11"))->isEnabled());
            EXPECT_FALSE(Position(dialog, QStringLiteral("46"))->isEnabled());
            EXPECT_TRUE(Position(dialog, QStringLiteral("21"))->isEnabled());
            EXPECT_TRUE(Position(dialog, QStringLiteral("21"))->styleSheet().contains(QStringLiteral("0, 220, 0")));
            Position(dialog, QStringLiteral("21"))->click();
            Position(dialog, QStringLiteral("31"))->click();
            ClickDialogButton(dialog, QStringLiteral("okButton"));
        },
        chosen, library);
    EXPECT_EQ(chosen, (QStringList{QStringLiteral("21"), QStringLiteral("31")}));

    WriteIntSetting(QStringLiteral("MainSettings"), QStringLiteral("UseUSToothMap"), 1);
    q.used = QStringList{QStringLiteral("8")}; // US 8 is FDI 11
    Ask(
        q,
        [](QDialog &dialog) {
            EXPECT_EQ(Position(dialog, QStringLiteral("48")), nullptr);
            ASSERT_NE(Position(dialog, QStringLiteral("8")), nullptr);
            EXPECT_FALSE(Position(dialog, QStringLiteral("8"))->isEnabled());
            Position(dialog, QStringLiteral("1"))->click();  // FDI 18
            Position(dialog, QStringLiteral("32"))->click(); // FDI 48
            ClickDialogButton(dialog, QStringLiteral("okButton"));
        },
        chosen, library);
    EXPECT_EQ(chosen, (QStringList{QStringLiteral("1"), QStringLiteral("32")}));
    const struct {
        const char *fdi;
        const char *us;
    } numbers[] = {{"18", "1"}, {"11", "8"}, {"21", "9"}, {"28", "16"}, {"38", "17"}, {"31", "24"}, {"41", "25"}, {"48", "32"}};
    for (const auto &n : numbers)
        EXPECT_EQ(TMaxillaMandible::ToUSNumber(QLatin1String(n.fdi)), QLatin1String(n.us)) << n.fdi;
}

} // namespace
