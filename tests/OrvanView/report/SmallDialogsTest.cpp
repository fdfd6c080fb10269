// The mesh export options dialog, the help arrow widget and the help flag reader.
#include "OrvanView/report/ExportOptionsDialog.h"
#include "OrvanView/report/HelpFlagReader.h"
#include "OrvanView/report/TArrowWidget.h"
#include "browser/kit/TSwitcher.h"
#include "common/ModalDialogRunner.h"
#include "common/Settings.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QImage>
#include <QJsonObject>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

class ExportOptionsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetSettingsFolder(m_dir.path() + QLatin1Char('/'));
        OpenOptionsIni();
    }
    void TearDown() override { CloseOptionsIni(); }

    // Runs the dialog; the user sees the switch, may toggle it and presses the named button.
    bool RunDialog(int &value, bool toggle, const char *button)
    {
        ScopedModalResponder responder([&](QDialog &dialog) {
            auto *useDicom = dialog.findChild<TSwitcher *>(QStringLiteral("chkUseDicomReferenceSytem"));
            ASSERT_NE(useDicom, nullptr);
            shownOn = useDicom->isChecked();
            if (toggle)
                QTest::mouseClick(useDicom, Qt::LeftButton);
            EXPECT_TRUE(ClickDialogButton(dialog, QLatin1String(button)));
        });
        praxolite::test::AllowModalDialogs allow;
        return ShowExportOptionsDialog(value, nullptr);
    }

    bool shownOn = false;

private:
    QTemporaryDir m_dir;
};

TEST_F(ExportOptionsDialogTest, StartsOnAndOkStoresTheSwitch)
{
    int value = -1;
    EXPECT_TRUE(RunDialog(value, false, "okButton"));
    EXPECT_TRUE(shownOn);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(ReadIntSetting(QString(), QStringLiteral("use_dicom_reference_system"), -1), 1);

    EXPECT_TRUE(RunDialog(value, true, "okButton"));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(ReadIntSetting(QString(), QStringLiteral("use_dicom_reference_system"), -1), 0);
    EXPECT_TRUE(RunDialog(value, false, "okButton"));
    EXPECT_FALSE(shownOn);
}

TEST_F(ExportOptionsDialogTest, CancelAndCloseStoreNothing)
{
    for (const char *button : {"cancelButton", "cancelXButton"}) {
        int value = -1;
        EXPECT_FALSE(RunDialog(value, true, button)) << button;
        EXPECT_EQ(value, 1) << button; // the stored default
        EXPECT_FALSE(HasSetting(QString(), QStringLiteral("use_dicom_reference_system"))) << button;
    }
}

TEST(TArrowWidget, TipLiesTwentyPixelsBeyondThePositionAndOpensEightyDegrees)
{
    TArrowWidget left(0, Qt::red);
    left.resize(20, 200);
    EXPECT_EQ(left.position(), 100);
    EXPECT_EQ(left.minimumWidth(), 20);
    EXPECT_EQ(left.triangle(), QPolygon({QPoint(0, 120), QPoint(20, 104), QPoint(20, 136)}));

    TArrowWidget up(2, Qt::blue);
    EXPECT_EQ(up.minimumHeight(), 20);
    up.resize(300, 20);
    up.setOffset(50);
    EXPECT_EQ(up.triangle(), QPolygon({QPoint(70, 0), QPoint(54, 20), QPoint(86, 20)}));
    TArrowWidget down(3, Qt::blue);
    down.resize(300, 20);
    EXPECT_EQ(down.triangle(), QPolygon({QPoint(120, 20), QPoint(104, 0), QPoint(136, 0)}));
    TArrowWidget none(1, Qt::blue);
    none.resize(20, 200);
    EXPECT_TRUE(none.triangle().isEmpty());
}

TEST(TArrowWidget, PaintsTheTipInItsColourAndFollowsThePosition)
{
    TArrowWidget arrow(0, Qt::red);
    arrow.resize(20, 200);
    QImage image = arrow.grab().toImage();
    EXPECT_EQ(image.pixelColor(15, 120), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(15, 60), QColor(Qt::red));
    arrow.setPosition(40);
    image = arrow.grab().toImage();
    EXPECT_EQ(image.pixelColor(15, 60), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(15, 120), QColor(Qt::red));
}

TEST(HelpFlagReader, ReadsABooleanMemberOrReportsItMissing)
{
    QByteArray flags(3, 1);
    HelpReadResult result = ReadHelpFlag(QJsonObject(), QStringLiteral("noarrow"), flags, 1);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.messages, QStringList{QStringLiteral("Could not find value named:noarrow")});
    EXPECT_EQ(flags, QByteArray(3, 1));

    flags = QByteArray(3, 0);
    result = ReadHelpFlag(QJsonObject{{QStringLiteral("noarrow"), true}}, QStringLiteral("noarrow"), flags, 1);
    EXPECT_TRUE(result.success);
    EXPECT_TRUE(result.messages.isEmpty());
    EXPECT_EQ(flags, QByteArray("\0\1\0", 3));

    // A member that is not a boolean counts as false.
    result = ReadHelpFlag(QJsonObject{{QStringLiteral("noarrow"), QStringLiteral("yes")}}, QStringLiteral("noarrow"),
                          flags, 1);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(flags, QByteArray(3, 0));

    result = ReadHelpFlag(QJsonObject{{QStringLiteral("noarrow"), true}}, QStringLiteral("noarrow"), flags, 3);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(flags, QByteArray(3, 0));
}
