#include "browser/window/TMainToolbar.h"
#include "browser/window/WidgetKit.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

TEST(MainToolbar, TitleRunsOfTwoBlanksBecomeOneAndButtonsGoToTheirGroup)
{
    TMainToolbar toolbar;
    const std::pair<const char *, const char *> titles[] = {
        {"AAA  BBB", "AAA BBB"}, {"A   B", "A  B"}, {"A    B", "A  B"}, {"plain", "plain"}};
    for (const auto &title : titles) {
        toolbar.SetToolbarTitle(title.first);
        EXPECT_EQ(toolbar.toolbarTitle(), title.second) << title.first;
    }
    auto *left = new QLabel("left");
    auto *right = new QLabel("right");
    toolbar.AddToolbarButton(left, true);
    toolbar.AddToolbarButton(right, false);
    EXPECT_EQ(left->parentWidget()->objectName(), "leftButtons");
    EXPECT_EQ(right->parentWidget()->objectName(), "rightButtons");
    EXPECT_FALSE(toolbar.isMovable());

    auto *button = new TButton;
    toolbar.AddToolbarButton(button, true);
    toolbar.SetupToolbarButton(button, "A rather long caption");
    EXPECT_EQ(button->toolTip(), "A rather long caption");
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance("A rather long caption") + 10);
}

} // namespace

// The browser's own toolbar, used as a user would.
#include "browser/window/BrowserTables.h"
#include "browser/window/TOrvanOpenToolbar.h"
#include "cloud/widgets/TLoginStatusWidget.h"
#include "common/ModalDialogRunner.h"

#include <QAction>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QSignalSpy>

namespace {

TEST(OrvanOpenToolbar, ButtonsGroupsImportMenuAndItsTranslation)
{
    TOrvanOpenToolbar toolbar;
    toolbar.setupButtons();
    const QStringList left{"addPatientBtn", "cloudModeBtn", "settingsBtn", "notificationsBtn"};
    for (const QString &name : left)
        EXPECT_EQ(toolbar.findChild<TButton *>(name)->parentWidget()->objectName(), "leftButtons") << name.toStdString();
    for (const char *name : {"supportBtn", "helpBtn", "exitBtn"})
        EXPECT_EQ(toolbar.findChild<TButton *>(name)->parentWidget()->objectName(), "rightButtons") << name;
    EXPECT_TRUE(toolbar.addPatientButton()->isEnabled());
    EXPECT_TRUE(toolbar.helpButton()->isHidden()) << "no tutorial page configured";

    QStringList entries;
    for (QAction *action : toolbar.importMenu()->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->data().toString());
    EXPECT_EQ(entries, QStringList({"import_file", "import_zip", "-", "import_directory", "import_directory_axial"}));
    EXPECT_EQ(toolbar.importMenu()->actions().at(0)->text(), "Import file") << "after retranslate";
    EXPECT_EQ(toolbar.importMenu()->actions().at(1)->text(), "Import from series/project ZIP");
    EXPECT_EQ(toolbar.supportButton()->text(), "Online\nSupport");
}

TEST(OrvanOpenToolbar, CloudSwitchTogglesTheModeAndDiscModeDisablesWhatWrites)
{
    TOrvanOpenToolbar toolbar;
    toolbar.setupButtons();
    QSignalSpy toggled(&toolbar, &TOrvanOpenToolbar::cloudModeToggled);
    toolbar.cloudButton()->setEnabled(true); // logged in
    toolbar.cloudButton()->click();
    toolbar.cloudButton()->click();
    ASSERT_EQ(toggled.count(), 2);
    EXPECT_TRUE(toggled.at(0).first().toBool());
    EXPECT_FALSE(toggled.at(1).first().toBool());
    EXPECT_FALSE(toolbar.cloudButton()->isChecked());
    EXPECT_FALSE(toolbar.cloudMode());

    TOrvanOpenToolbar disc;
    disc.setReadOnly(true);
    disc.setupButtons();
    EXPECT_FALSE(disc.addPatientButton()->isEnabled());
    EXPECT_FALSE(disc.cloudButton()->isEnabled());
    EXPECT_FALSE(disc.loginStatus()->isEnabled());
    EXPECT_TRUE(disc.settingsButton()->isEnabled());
    EXPECT_TRUE(disc.exitButton()->isEnabled());
}

TEST(OrvanOpenToolbar, ExitAsksOnlyWhileTransfersRunAndCancellingKeepsTheWindow)
{
    QMainWindow window;
    window.show();
    TOrvanOpenToolbar toolbar;
    toolbar.setupButtons();
    TBrowserTableHooks &hooks = BrowserTableHooks();
    bool session = false;
    std::vector<int> kinds;
    hooks.window = [&window]() -> QWidget * { return &window; };
    hooks.isCloudSessionOpen = [&] { return session; };
    hooks.pendingRequestKinds = [&] { return kinds; };
    int asked = 0;
    bool confirm = false;
    ScopedModalResponder user([&](QDialog &dialog) {
        ++asked;
        if (!(confirm && ClickDialogButton(dialog, "okButton")))
            dialog.reject();
    });
    const struct {
        bool session;
        std::vector<int> kinds;
        bool confirm;
        int asked;
        bool closed;
    } cases[] = {
        {false, {8}, false, 0, true},   // no session: closes at once
        {true, {1, 3}, false, 0, true}, // no file transfer
        {true, {8}, false, 1, false},   // an upload: cancelled
        {true, {21}, true, 1, true},    // an asset download: confirmed
    };
    for (const auto &c : cases) {
        window.show();
        session = c.session;
        kinds = c.kinds;
        confirm = c.confirm;
        asked = 0;
        toolbar.exitButton()->click();
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(!window.isVisible(), c.closed);
    }
    hooks = TBrowserTableHooks();
}

} // namespace
