// The dental chart in a graphics view, with tooth masks made here: numbering, tints by
// state, hover looks, clicks by mask and label, access rules and the message mode.
#include "OrvanView/chrome/TTeethView.h"
#include "OrvanView/objects/TObject3D.h"
#include "common/Settings.h"

#include <QDir>
#include <QGraphicsPixmapItem>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A 20 x 20 mask: pure white 12 x 12 centre inside a mid-grey ring.
QImage Mask()
{
    QImage mask(20, 20, QImage::Format_RGB32);
    mask.fill(QColor(128, 128, 128));
    for (int y = 4; y < 16; ++y)
        for (int x = 4; x < 16; ++x)
            mask.setPixelColor(x, y, Qt::white);
    return mask;
}

class TeethChart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetSettingsFolder(dir.path() + QLatin1Char('/'));
        OpenOptionsIni();
        QDir(dir.path()).mkpath(QStringLiteral("teeth"));
        for (int quadrant = 1; quadrant <= 4; ++quadrant)
            for (int tooth = 1; tooth <= 8; ++tooth)
                Mask().save(dir.path() + QStringLiteral("/teeth/%1%2_m.png").arg(quadrant).arg(tooth));
    }
    void TearDown() override { CloseOptionsIni(); }

    std::unique_ptr<TTeethView> Chart(int mode)
    {
        auto chart = std::make_unique<TTeethView>(mode, nullptr, dir.path() + QLatin1Char('/'));
        view = std::make_unique<QGraphicsView>(chart.get());
        view->setSceneRect(-40, -20, 320, 260);
        view->resize(400, 320);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return chart;
    }
    QPoint At(QPointF scene) const { return view->mapFromScene(scene); }
    void Move(QPointF scene, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent move(QEvent::MouseMove, At(scene), view->viewport()->mapToGlobal(At(scene)), Qt::NoButton,
                         Qt::NoButton, modifiers);
        QApplication::sendEvent(view->viewport(), &move);
    }
    void Press(QPointF scene, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(view->viewport(), button, modifiers, At(scene));
    }
    // Alpha and colour of the tooth's overlay at its white centre.
    QColor Overlay(const TTeethView &chart, int index) const
    {
        const QImage image = chart.Teeth()[index - 1].pictureItem->pixmap().toImage();
        return image.isNull() ? QColor() : image.pixelColor(10, 10);
    }

    QTemporaryDir dir;
    std::unique_ptr<QGraphicsView> view;
};

// Overlays go through a pixmap (premultiplied): colours come back within a step or two.
::testing::AssertionResult Looks(const QColor &seen, const QColor &expected)
{
    const bool near = seen.alpha() == expected.alpha() && std::abs(seen.red() - expected.red()) <= 2 &&
                      std::abs(seen.green() - expected.green()) <= 2 && std::abs(seen.blue() - expected.blue()) <= 2;
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << seen.name(QColor::HexArgb).toStdString() << " is not "
                                         << expected.name(QColor::HexArgb).toStdString();
}

// The white centre of the mask of chart index 8 (upper 11 at 95, 24) and 9 (21 at 124, 24).
const QPointF kTooth8(105, 34), kTooth9(134, 34);

} // namespace

TEST_F(TeethChart, NamesFollowTheNumberingWhilePicturesKeepFdiNames)
{
    auto upper = Chart(0);
    ASSERT_EQ(upper->Teeth().size(), 16u);
    EXPECT_EQ(upper->GetToothName(1), QStringLiteral("18"));
    EXPECT_EQ(upper->GetToothName(16), QStringLiteral("28"));
    EXPECT_EQ(upper->GetToothIndex(QStringLiteral("21")), 9);
    EXPECT_EQ(upper->GetToothIndex(QStringLiteral("48")), -1);
    EXPECT_EQ(upper->GetToothState(QStringLiteral("99")), 0);
    EXPECT_TRUE(upper->GetToothName(17).isEmpty());
    EXPECT_EQ(upper->Teeth()[0].labelItem->toPlainText(), QStringLiteral("18"));

    WriteIntSetting(QStringLiteral("MainSettings"), QStringLiteral("UseUSToothMap"), 1);
    upper->CreateTeeth(0);
    EXPECT_EQ(upper->GetToothName(1), QStringLiteral("1"));
    EXPECT_TRUE(upper->Teeth()[0].picturePath.endsWith(QStringLiteral("teeth/18_m.png")));
    upper->CreateTeeth(1);
    EXPECT_EQ(upper->GetToothName(1), QStringLiteral("32"));
    EXPECT_EQ(upper->GetToothName(16), QStringLiteral("17"));
    EXPECT_TRUE(upper->Teeth()[0].picturePath.endsWith(QStringLiteral("teeth/48_m.png")));

    upper->SetToothState(QStringLiteral("30"), 1, nullptr);
    upper->SetToothState(QStringLiteral("19"), 1, nullptr);
    EXPECT_EQ(upper->GetTeethWithState(1), (QStringList{"30", "19"}));
}

TEST(ToothTint, AlphaIsTheMasksGreyTimesTheStatesOpacity)
{
    QImage mask(4, 1, QImage::Format_ARGB32);
    mask.setPixelColor(0, 0, QColor(255, 255, 255, 0)); // the mask's own alpha is ignored
    mask.setPixelColor(1, 0, QColor(254, 254, 254));
    mask.setPixelColor(2, 0, QColor(128, 128, 128));
    mask.setPixelColor(3, 0, QColor(255, 0, 0)); // grey (11 x 255) / 32 = 87
    const QImage faint = TintImage(mask, QColor(199, 2, 2), 80);
    EXPECT_EQ(faint.pixelColor(0, 0), QColor(199, 2, 2, 80));
    EXPECT_EQ(faint.pixelColor(2, 0).alpha(), int(128 * (80 / 255.0f)));
    EXPECT_EQ(faint.pixelColor(3, 0).alpha(), int(87 * (80 / 255.0f)));
    const QImage none = TintImage(mask, QColor(255, 255, 255), 1); // state 0
    EXPECT_EQ(none.pixelColor(0, 0).alpha(), 1);
    EXPECT_EQ(none.pixelColor(1, 0).alpha(), 0);
    EXPECT_EQ(ToothStateColor(3), std::make_pair(QColor(199, 2, 2), 80));
    EXPECT_EQ(ToothStateColor(42), std::make_pair(QColor(0, 0, 0), 255));
    EXPECT_EQ(ToothIndexColor(0, true), std::make_pair(QColor(255, 255, 255), 200));
    EXPECT_EQ(ToothIndexColor(16, false), std::make_pair(QColor(0, 0, 128), 200));
    EXPECT_EQ(ToothIndexColor(99, false), ToothIndexColor(0, false));
}

TEST_F(TeethChart, HoverShowsTheStrongLookAndTheAddIcon)
{
    auto chart = Chart(0);
    chart->SetToothState(QStringLiteral("11"), 3, nullptr);
    chart->UpdateTeeth();
    EXPECT_TRUE(Looks(Overlay(*chart, 8), QColor(199, 2, 2, 80)));
    EXPECT_EQ(chart->Teeth()[7].labelItem->defaultTextColor(), QColor(199, 2, 2));
    Move(kTooth8);
    EXPECT_TRUE(Looks(Overlay(*chart, 8), QColor(199, 2, 2, 200)));
    EXPECT_FALSE(chart->AddIcon()->isVisible());
    Move(kTooth9); // an empty tooth: add icon at its centre, no hover look
    EXPECT_TRUE(Looks(Overlay(*chart, 8), QColor(199, 2, 2, 80)));
    EXPECT_TRUE(chart->AddIcon()->isVisible());
    EXPECT_EQ(chart->AddIcon()->pos(), QPointF(124 + 10 - 16, 24 + 10 - 16));
    chart->SetToothAccess(QStringLiteral("21"), 2); // nothing can be added there
    Move(kTooth9);
    EXPECT_FALSE(chart->AddIcon()->isVisible());
    chart->SetToothState(QStringLiteral("11"), 1, nullptr);
    chart->SetToothAccess(QStringLiteral("11"), 1);
    chart->UpdateTeeth();
    Move(kTooth8, Qt::AltModifier);
    EXPECT_TRUE(chart->RemoveIcon()->isVisible());
    EXPECT_TRUE(Looks(Overlay(*chart, 8), QColor(111, 215, 0, 200))); // state 1 hovers as 2
    chart->ClearHover();
    EXPECT_FALSE(chart->RemoveIcon()->isVisible());
    EXPECT_TRUE(Looks(Overlay(*chart, 8), QColor(210, 255, 162, 200)));
}

TEST_F(TeethChart, PressesReportTheToothByItsMaskAndAccess)
{
    qRegisterMetaType<TObject3D *>("TObject3D*");
    auto chart = Chart(0);
    QSignalSpy left(chart.get(), &TTeethView::objectIdLeftClick);
    QSignalSpy right(chart.get(), &TTeethView::objectIdRightClick);
    QSignalSpy added(chart.get(), &TTeethView::addObject);
    QSignalSpy removed(chart.get(), &TTeethView::removeObject);
    QSignalSpy leftObject(chart.get(), &TTeethView::objectLeftClick);

    // A fresh chart's overlays are fully transparent: only the labels can be hit.
    Press(kTooth9, Qt::LeftButton);
    EXPECT_EQ(added.size(), 0);

    TObject3D implant;
    TObject3D *object = &implant;
    chart->SetToothState(QStringLiteral("11"), 1, object);
    chart->UpdateTeeth();
    chart->SetSelectionMode(true);
    Press(kTooth8, Qt::LeftButton);
    Press(kTooth8, Qt::RightButton);
    Press(kTooth8, Qt::MiddleButton);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.at(0).at(0).toString(), QStringLiteral("11"));
    EXPECT_EQ(leftObject.at(0).at(0).value<TObject3D *>(), object);
    EXPECT_EQ(right.size(), 1);

    Press(kTooth9, Qt::LeftButton); // empty tooth in state 0: its white centre counts
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.at(0).at(0).toString(), QStringLiteral("21"));
    Press(kTooth9, Qt::RightButton);
    EXPECT_EQ(added.size(), 1);
    Press(kTooth9 + QPointF(8, 8), Qt::LeftButton); // grey ring at state 0: no hit
    EXPECT_EQ(added.size(), 1);

    chart->SetAllToothAccess(1);
    Press(kTooth8, Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(left.size(), 1); // no click signal with the removal
    Press(kTooth9, Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(added.size(), 1);
    chart->SetToothAccess(QStringLiteral("11"), 3); // ignored by the mouse
    Press(kTooth8, Qt::LeftButton);
    EXPECT_EQ(left.size(), 1);
    // The label is a target of its own.
    chart->SetToothAccess(QStringLiteral("11"), 0);
    Press(chart->Teeth()[7].labelItem->sceneBoundingRect().center(), Qt::LeftButton);
    EXPECT_EQ(left.size(), 2);
}

TEST_F(TeethChart, WithoutACurveOnlyTheMessageShowsAndTheMouseIsIgnored)
{
    auto chart = Chart(2);
    EXPECT_TRUE(chart->Teeth().empty());
    EXPECT_EQ(chart->AddIcon(), nullptr);
    ASSERT_NE(chart->MessageItem(), nullptr);
    EXPECT_EQ(chart->MessageItem()->toPlainText(),
              QStringLiteral("No CPR found, please draw a CPR curve in the CPR tab."));
    EXPECT_EQ(chart->MessageItem()->defaultTextColor(), QColor(255, 0, 0));
    EXPECT_EQ(chart->MessageItem()->pos(), QPointF(50, 100));
    chart->ClearSelection();
    EXPECT_TRUE(chart->MessageItem()->isVisible());
    QSignalSpy added(chart.get(), &TTeethView::addObject);
    Move(QPointF(60, 110));
    Press(QPointF(60, 110), Qt::LeftButton);
    EXPECT_EQ(added.size(), 0);
    chart->UpdateTeeth();
    chart->SetMessage(QStringLiteral("one\ntwo"));
    EXPECT_EQ(chart->MessageItem()->document()->blockCount(), 2);
    EXPECT_EQ(chart->MessageItem()->document()->lastBlock().blockFormat().alignment(), Qt::AlignHCenter);

    auto lower = Chart(1);
    EXPECT_EQ(lower->MessageItem()->pos(), QPointF(50, 15));
    EXPECT_TRUE(lower->BackgroundItem()->pixmap().isNull()); // no jaw picture here: empty
}
