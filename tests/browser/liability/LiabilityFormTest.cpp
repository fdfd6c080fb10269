#include "browser/liability/TLiabilityForm.h"

#include "common/ModalDialogRunner.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace liability_form_test {

QString PlainText(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

TEST(LiabilityForm, NamesAreShownAsTextAndTheLanguageFallsBackToEnglish)
{
    QTemporaryDir data;
    {
        QSettings languages(data.path() + QStringLiteral("/languages.ini"), QSettings::IniFormat);
        languages.setValue(QStringLiteral("Languages/CurrentIndex"), 1);
        languages.setValue(QStringLiteral("Languages/FilesOpener"),
                           QStringList{QStringLiteral("orvanopen_en.qm"), QStringLiteral("orvanopen_de.qm")});
    }
    TLiabilityForm form;
    form.setDataFolder(data.path() + QLatin1Char('/'));
    form.setTexts(QString(), QStringLiteral("Dr. A & B"), QStringLiteral("<b>Bob</b>"), QStringLiteral("P1"),
                  QStringLiteral("01.02.2026, 10:00:00"));
    form.buildPages();
    ASSERT_EQ(form.pages().size(), 1);
    const QList<TLiabilityFormItem *> &items = form.pages().first()->items();
    ASSERT_EQ(items.size(), 6);
    // Without a German text the English one is used, and the heading moves down.
    const QString body = PlainText(items.at(4)->html());
    EXPECT_TRUE(body.contains(QStringLiteral("PLACEHOLDER")));
    EXPECT_TRUE(body.contains(QStringLiteral("<b>Bob</b>")));
    EXPECT_TRUE(body.contains(QStringLiteral("Dr. A & B")));
    EXPECT_FALSE(body.contains(QStringLiteral("_DATE_")));
    EXPECT_EQ(items.at(2)->percentRect(), QRectF(12, 18, 78, 3));
    EXPECT_EQ(PlainText(items.at(2)->html()), QStringLiteral("Liability Release Form"));
    // Percent rectangles become pixels of the 200 x 250 mm, 300 dpi page.
    EXPECT_NEAR(items.at(4)->pixelRect().bottom(), 0.75 * 250 / 25.4 * 300, 1e-6);
}

TEST(LiabilityForm, PrintsOneRasterPageAndReplacesAReadOnlyTarget)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("P1_liability.pdf"));
    ASSERT_TRUE(praxolite::test::WriteAll(target, "old"));
    QFile::setPermissions(target, QFileDevice::ReadOwner);

    TLiabilityForm form;
    form.setTexts(target, QStringLiteral("Dr. Who"), QStringLiteral("<b>Bob</b>"), QStringLiteral("P1"),
                  QStringLiteral("01.02.2026"));
    ASSERT_TRUE(form.printToFile());
    EXPECT_TRUE(praxolite::test::ReadAll(target).startsWith("%PDF"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    QProcess render;
    render.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                            QStringLiteral("-singlefile"), target, folder.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(render.waitForFinished(60000));
    const QImage page(folder.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(double(page.height()) / page.width(), 297.0 / 210.0, 0.01);
    // Text in the heading and body band, nothing in the empty margins.
    const auto darkIn = [&](double top, double bottom) {
        int dark = 0;
        for (int y = int(top * page.height()); y < int(bottom * page.height()); ++y)
            for (int x = 0; x < page.width(); ++x)
                dark += qGray(page.pixel(x, y)) < 128;
        return dark;
    };
    EXPECT_GT(darkIn(0.17, 0.75), 50);
    EXPECT_EQ(darkIn(0.0, 0.07), 0);
}

TEST(LiabilityForm, ATargetThatCannotBeReplacedIsOfferedAgainOrGivenUp)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("busy.pdf"));
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/inside"))); // a folder in the way
    TLiabilityForm form;
    form.setTexts(target, QString(), QString(), QString(), QString());
    int offered = 0;
    {
        praxolite::test::AllowModalDialogs allow;
        ScopedModalResponder respond([&](QDialog &dialog) {
            auto &box = static_cast<QMessageBox &>(dialog);
            EXPECT_EQ(box.windowTitle(), QStringLiteral("Implant Report Error"));
            EXPECT_TRUE(box.text().startsWith(QStringLiteral("File busy.pdf can not be overwritten!")));
            ++offered;
            box.button(offered < 2 ? QMessageBox::Ok : QMessageBox::Cancel)->click();
        });
        EXPECT_FALSE(form.printToFile());
    }
    EXPECT_EQ(offered, 2);
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

} // namespace liability_form_test
