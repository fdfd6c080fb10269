// The planning views hand their mouse, key and life events to the tool manager's tools
// in the fixed order, driven through real Qt events on the running main window.
#include "HeadPhantom.h"
#include "ViewTestSupport.h"

#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/tools/xActiveTool.h"
#include "OrvanView/views/xViewWidget2D.h"
#include "OrvanView/volume/TRawData.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <vtkRenderer.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace view_test;

// What every fake tool heard, in order, as "name:event"; outlives the tools.
struct Journal {
    std::vector<std::string> lines;
    std::map<xViewWidgetBase *, int> destroyed; // code 3 per view
    int destroyedWithoutRenderer = 0;
    std::vector<std::string> Of(const std::string &event) const
    {
        std::vector<std::string> names;
        for (const std::string &line : lines)
            if (line.size() > event.size() && line.compare(line.size() - event.size(), event.size(), event) == 0)
                names.push_back(line.substr(0, line.size() - event.size() - 1));
        return names;
    }
};

// A tool that records each call and consumes the events named in its set.
struct FakeTool : xActiveTool {
    FakeTool(std::string name, std::shared_ptr<Journal> journal, std::vector<std::string> takes)
        : name(std::move(name)), journal(std::move(journal)), takes(std::move(takes))
    {}
    bool Note(const std::string &event)
    {
        journal->lines.push_back(name + ":" + event);
        for (const std::string &taken : takes)
            if (taken == event)
                return true;
        return false;
    }
    bool OnMouseMove(int, int, int, int, int, xViewWidgetBase *, xToolPickInfo *) override { return Note("move"); }
    bool OnMouseLeftBeginDrag(int, int, int, xViewWidgetBase *) override { return Note("leftdown"); }
    bool OnMouseLeftEndDrag(int, int, int, xViewWidgetBase *) override { return Note("leftup"); }
    bool OnMouseRightBeginDrag(int, int, int, xViewWidgetBase *) override { return Note("rightdown"); }
    bool OnMouseRightEndDrag(int, int, int, xViewWidgetBase *) override { return Note("rightup"); }
    bool OnMouseMiddleBeginDrag(int, int, int, xViewWidgetBase *) override { return Note("middledown"); }
    bool OnMouseMiddleEndDrag(int, int, int, xViewWidgetBase *) override { return Note("middleup"); }
    bool OnMouseWheel(double delta, int, xViewWidgetBase *) override
    {
        wheel = delta;
        return Note("wheel");
    }
    bool OnKeyPress(const QString &key, int, xViewWidgetBase *) override
    {
        lastKey = key;
        return Note("keydown");
    }
    bool OnKeyRelease(const QString &, int, xViewWidgetBase *) override { return Note("keyup"); }
    void OnViewWidgetEvent(xViewWidgetBase *view, int code) override
    {
        Note("life" + std::to_string(code));
        if (code == 3) {
            ++journal->destroyed[view];
            if (!view->GetMainRenderer())
                ++journal->destroyedWithoutRenderer;
        }
    }
    std::string name;
    std::shared_ptr<Journal> journal;
    std::vector<std::string> takes;
    double wheel = 0.0;
    QString lastKey;
};

QPoint DisplayPoint(xViewWidgetBase *view, int x, int y)
{
    return QPoint(x, view->height() - 1 - y);
}

void SendMouse(xViewWidgetBase *view, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint at)
{
    QMouseEvent event(type, at, view->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

class ToolDeliveryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = OpenViewer(phantom);
        ASSERT_NE(form, nullptr);
        form->layoutManager()->SetLayoutType(2, 1, true);
        form->layoutManager()->SetDesktopView(2, true);
        ASSERT_TRUE(praxolite::test::WaitFor([&] {
            for (TPresenterWindow *presenter : form->layoutManager()->GetVisiblePresenters())
                if (!presenter->GetCurrentView() || !presenter->GetCurrentView()->isValid())
                    return false;
            return true;
        }));
        form->layoutManager()->UpdateVisiblePresenters();
        journal = std::make_shared<Journal>();
    }
    void TearDown() override
    {
        if (ViewerMainForm())
            CloseViewer();
    }
    // Fake tools in the four slots that receive events; the names say which slot.
    void InstallTools(std::vector<std::string> cursorTakes, std::vector<std::string> measurementsTakes,
                      std::vector<std::string> modeTakes, std::vector<std::string> reservedTakes)
    {
        TActiveToolManager *tools = form->toolManager();
        tools->SetCursorTool(std::make_unique<FakeTool>("cursor", journal, cursorTakes));
        tools->SetMeasurementsTool(std::make_unique<FakeTool>("measurements", journal, measurementsTakes));
        tools->SetModeTool(1, std::make_unique<FakeTool>("mode", journal, modeTakes));
        tools->SetTool(TActiveToolManager::kSecondReservedPlace,
                       std::make_unique<FakeTool>("reserved", journal, reservedTakes));
    }

    ModalBoxRecorder recorder;
    HeadPhantom phantom{64, 64, 40, 0.5, 0.5, 0.5};
    TMainForm *form = nullptr;
    std::shared_ptr<Journal> journal;
};

using Names = std::vector<std::string>;

TEST_F(ToolDeliveryTest, PressesMovesAndKeysStopAtTheFirstConsumerWhileReleasesAndTheWheelReachAll)
{
    // The cursor takes the left press, the measurements tool the key and the right press,
    // the mode tool the middle press; nobody takes moves.
    InstallTools({"leftdown"}, {"keydown", "rightdown"}, {"middledown", "leftup"}, {});
    xViewWidgetBase *axial = form->layoutManager()->GetViewWidget(0);
    ASSERT_NE(axial, nullptr);
    double before[3], after[3];
    axial->GetOrigin(before);
    const QPoint at = DisplayPoint(axial, 60, 60);

    SendMouse(axial, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
    EXPECT_EQ(journal->Of("leftdown"), (Names{"cursor"}));
    SendMouse(axial, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at + QPoint(15, 10));
    // Neither of the first two took the move: the mode tool and the reserved slot both hear it.
    EXPECT_EQ(journal->Of("move"), (Names{"cursor", "measurements", "mode", "reserved"}));
    SendMouse(axial, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at + QPoint(15, 10));
    // The release reaches every tool even though the mode tool consumed it.
    EXPECT_EQ(journal->Of("leftup"), (Names{"cursor", "measurements", "mode", "reserved"}));
    axial->GetOrigin(after);
    // The consumed press and drag did not move the slices (no point was found).
    for (int a = 0; a < 3; ++a)
        EXPECT_DOUBLE_EQ(after[a], before[a]);

    SendMouse(axial, QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, at);
    SendMouse(axial, QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, at + QPoint(30, 0));
    EXPECT_EQ(journal->Of("middledown"), (Names{"cursor", "measurements", "mode"}));
    EXPECT_EQ(journal->Of("middleup"), (Names{"cursor", "measurements", "mode", "reserved"}));

    SendMouse(axial, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, at);
    SendMouse(axial, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, at + QPoint(30, 0));
    EXPECT_EQ(journal->Of("rightdown"), (Names{"cursor", "measurements"}));
    // Right release: cursor, measurements, then the mode tool (the reserved slot does not hear it).
    EXPECT_EQ(journal->Of("rightup"), (Names{"cursor", "measurements", "mode"}));

    QKeyEvent press(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    QApplication::sendEvent(axial, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    QApplication::sendEvent(axial, &release);
    EXPECT_EQ(journal->Of("keydown"), (Names{"cursor", "measurements"}));
    EXPECT_EQ(journal->Of("keyup"), (Names{"cursor", "measurements", "mode", "reserved"}));
    auto *cursor = static_cast<FakeTool *>(form->toolManager()->GetCursorTool());
    EXPECT_EQ(cursor->lastKey, QStringLiteral("plus"));

    QWheelEvent wheel(QPointF(at), QPointF(axial->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(axial, &wheel);
    EXPECT_EQ(journal->Of("wheel"), (Names{"cursor", "measurements", "mode", "reserved"}));
    EXPECT_DOUBLE_EQ(cursor->wheel, -1.0); // backward: minus the style's wheel factor

    // The first reserved slot stays empty whatever is handed to it.
    form->toolManager()->SetTool(TActiveToolManager::kReservedPlace,
                                 std::make_unique<FakeTool>("first", journal, Names{}));
    EXPECT_EQ(form->toolManager()->GetTool(TActiveToolManager::kReservedPlace), nullptr);
}

TEST_F(ToolDeliveryTest, LifeEventsReachEveryToolAndDestructionComesOncePerViewBeforeItsRenderers)
{
    InstallTools({}, {}, {}, {});
    xViewWidgetBase *axial = form->layoutManager()->GetViewWidget(0);
    axial->UpdateView(true);
    // Order of a life event: mode, cursor, measurements, second reserved slot.
    EXPECT_EQ(journal->Of("life2"), (Names{"mode", "cursor", "measurements", "reserved"}));

    // A view that comes and goes while the tools live.
    journal->lines.clear();
    auto *view = new xViewWidget2D(nullptr, 1, TRawData::Current());
    view->resize(200, 200);
    view->show();
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return view->isValid(); }));
    EXPECT_EQ(journal->Of("life0"), (Names{"mode", "cursor", "measurements", "reserved"}));
    view->hide();
    EXPECT_EQ(journal->Of("life1"), (Names{"mode", "cursor", "measurements", "reserved"}));
    delete view;
    EXPECT_EQ(journal->Of("life3"), (Names{"mode", "cursor", "measurements", "reserved"}));
    ASSERT_EQ(journal->destroyed.size(), 1u);
    EXPECT_EQ(journal->destroyed.begin()->second, 4); // once for each of the four tools
    EXPECT_EQ(journal->destroyedWithoutRenderer, 0);
}

} // namespace
