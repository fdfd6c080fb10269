// The window's look as a user sees it on an X display without a compositor: the first
// start, a study with its series and every menu of the studies row, the series row and
// the toolbar are drawn with a ground that is not black and text that stands out from it.
#include "browser/TOrvanViewImpl.h"
#include "browser/crypto/SecureStore.h"
#include "browser/import/ImportTestSupport.h"
#include "browser/window/TSeriesTable.h"
#include "browser/window/TStudiesTable.h"
#include "browser/window/TStudiesTableItem.h"
#include "common/UserDataFolder.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace import_test;

namespace {

// The most common colour of a picture (its ground) and whether some pixels differ from it
// clearly in brightness (text that can be read).
struct Contrast {
    QRgb ground = 0;
    bool readable = false;
};

Contrast Judge(const QImage &image)
{
    QMap<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) & 0xffffff];
    Contrast result;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            result.ground = it.key();
        }
    // Text pixels are many shades (edges are smoothed): counted together.
    const int groundGrey = qGray(result.ground);
    int standingOut = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (std::abs(qGray(it.key()) - groundGrey) > 90)
            standingOut += it.value();
    result.readable = standingOut > 20;
    return result;
}

// What the screen shows where the widget is.
QImage OnScreen(QWidget *widget)
{
    QApplication::processEvents();
    QTest::qWait(200);
    const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    return QApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

class Look : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (the test command runs under Xvfb)";
        const QString user = GetUserDataFolder();
        QDir(user + "../Praxolite50-DB/").removeRecursively();
        QFile::remove(user + "OrvanOpen.ini");
        QFile::remove(user + "database.set");
        QSettings options(user + "options.ini", QSettings::IniFormat);
        options.setValue("MainSettings/AskedForResolutionAdjust", 1);
        options.sync();
        // A remembered cloud user (no server configured): no offline warning at start.
        WriteSecureValue("UserName", "tester@example.com");
        WriteSecureValue("Password", "secret");
        m_window = std::make_unique<TOrvanViewImpl>();
        SetBrowserWindow(m_window.get());
        m_window->resize(1600, 900);
        m_window->show();
        m_window->finishStartup();
    }
    void TearDown() override
    {
        SetBrowserWindow(nullptr);
        m_window.reset();
    }
    std::unique_ptr<TOrvanViewImpl> m_window;
    QTemporaryDir m_sources;
};

TEST_F(Look, FirstStartShowsWhatToDoAndEveryMenuIsReadable)
{
    // An empty database says so and offers the import.
    QWidget *hint = m_window->studiesTable->findChild<QWidget *>(QStringLiteral("emptyHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    auto *import = hint->findChild<QPushButton *>(QStringLiteral("emptyHintImport"));
    ASSERT_NE(import, nullptr);
    QMenu *shown = nullptr;
    QObject::connect(m_window->importMenu(), &QMenu::aboutToShow, [&] { shown = m_window->importMenu(); });
    import->click();
    EXPECT_EQ(shown, m_window->importMenu());
    m_window->importMenu()->hide();

    // A study with its series.
    Identity id;
    for (int i = 1; i <= 3; ++i) {
        id.instance = std::to_string(i);
        ASSERT_TRUE(WriteSlice(m_sources.filePath(QStringLiteral("s/%1.dcm").arg(i)), id));
    }
    {
        ScopedModalResponder answer([](QDialog &dialog) { dialog.reject(); });
        m_window->importDirectory(m_sources.filePath(QStringLiteral("s")), false);
    }
    EXPECT_FALSE(hint->isVisible());
    TStudiesTableItem *row = m_window->studiesTable->findRowWidget(QStringLiteral("1.2.3.4"));
    ASSERT_NE(row, nullptr);
    row->setExpanded(true);
    // No project yet: the row does not claim one.
    EXPECT_EQ(row->findChild<QLabel *>(QStringLiteral("statusLbl"))->text(), QStringLiteral("No project yet"));
    m_window->seriesTable->fillForStudy(QStringLiteral("1.2.3.4"));
    m_window->tabWidget()->setCurrentIndex(1); // "DICOM Images": the series rows
    // The series says what it is, not only its modality.
    QStringList titles;
    for (QLabel *label : m_window->seriesTable->findChildren<QLabel *>())
        titles << label->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("CBCT, 3 slice(s)"))) << titles.join(" | ").toStdString();

    // Every menu: a ground that is not black, and text on it that can be read.
    QList<QMenu *> menus{m_window->importMenu(), row->toolsMenu(), row->discMenu()};
    for (QToolButton *button : m_window->findChildren<QToolButton *>())
        if (button->menu() && !menus.contains(button->menu()))
            menus << button->menu();
    for (QMenu *menu : menus) {
        menu->popup(m_window->mapToGlobal(QPoint(600, 300)));
        const QImage picture = OnScreen(menu);
        const Contrast contrast = Judge(picture);
        menu->hide();
        EXPECT_NE(contrast.ground, 0u) << menu->objectName().toStdString();
        EXPECT_TRUE(contrast.readable) << menu->objectName().toStdString();
    }
    // Button captions on the series rows and the toolbar stand out from their ground.
    QStringList looked;
    for (QToolButton *button : m_window->findChildren<QToolButton *>()) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        looked << button->objectName();
        EXPECT_TRUE(Judge(OnScreen(button)).readable) << button->objectName().toStdString();
    }
    EXPECT_TRUE(looked.contains(QStringLiteral("openBtn"))) << looked.join(' ').toStdString();
    // The toolbar's import button keeps its caption while the mouse is on it.
    for (QToolButton *button : m_window->findChildren<QToolButton *>(QStringLiteral("importButton"))) {
        QTest::mouseMove(button, QPoint(4, 4));
        EXPECT_TRUE(Judge(OnScreen(button)).readable);
    }
}

} // namespace
