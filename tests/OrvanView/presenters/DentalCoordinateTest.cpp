// The dental coordinate system of the running main window on a panoramic curve drawn over
// the phantom's arch: the arrow buttons, the cross-section wheel, the step and angle
// dialogs, the layout slider and the reset, driven as a user drives them.
#include "HeadPhantom.h"
#include "ViewTestSupport.h"

#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/collections/TControl3DCollection.h"
#include "OrvanView/objects/TCPRCurve.h"
#include "OrvanView/objects/TDentalCoordinate.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/scene/TCurveSource.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/views/xViewWidgetCPR.h"
#include "browser/kit/TButton.h"
#include "browser/kit/VectorMath.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace view_test;

enum DentalButton { kLeft, kRight, kMiddle, kUpperLeft, kUpperRight, kUpperMiddle };

void DentalWheel(xViewWidgetBase *view, int delta)
{
    const QPoint at(view->width() / 2, view->height() / 2);
    QWheelEvent wheel(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
}

// Runs the answer on the next modal dialog as soon as it shows (before the recorder, which
// rejects whatever it finds).
void AnswerNextDialog(const std::function<void(QDialog *)> &answer)
{
    QTimer::singleShot(0, [answer] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            answer(dialog);
    });
}

class DentalCoordinateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = OpenViewer(phantom);
        ASSERT_NE(form, nullptr);
        layout = form->layoutManager();
        layout->SetLayoutType(15, 1, true);
        ASSERT_TRUE(praxolite::test::WaitFor([&] {
            return View(0) && View(0)->isValid() && View(4) && View(4)->isValid() && View(0)->isVisible();
        }));
        layout->UpdateVisiblePresenters();
        xViewWidgetBase *axial = View(0);
        curve = dynamic_cast<TCPRCurve *>(form->items3D()->AddObject(kCPRCurveObject, 25));
        ASSERT_NE(curve, nullptr);
        curve->SetVisible(1);
        curve->SetPanoramicView(qobject_cast<xViewWidgetCPR *>(View(4)));
        curve->SetLayoutType(15);
        const int w = axial->width(), h = axial->height();
        const double arch[5][2] = {{0.25, 0.40}, {0.33, 0.62}, {0.5, 0.68}, {0.67, 0.62}, {0.75, 0.40}};
        for (const auto &point : arch)
            ASSERT_TRUE(curve->AddPointAt(w * point[0], h * point[1], axial));
        curve->FinishCreation();
        // The implant step's panoramic desktop view: panoramic view and cross-sections.
        layout->SetLayoutType(8, 1, true);
        layout->SetDesktopView(15, true);
        ASSERT_TRUE(praxolite::test::WaitFor([&] { return View(4) && View(4)->isVisible() && View(5); }));
        layout->UpdateVisiblePresenters();
        dental = form->controls()->GetDentalCoordinate();
        panoramic = qobject_cast<xViewWidgetCPR *>(View(4));
    }
    void TearDown() override { CloseViewer(); }
    xViewWidgetBase *View(int type) const { return layout->GetViewWidget(type); }
    int Index() const { return panoramic->GetCurrentIndex(); }

    ModalBoxRecorder recorder;
    HeadPhantom phantom{96, 96, 60, 0.4, 0.4, 0.5};
    TMainForm *form = nullptr;
    TLayoutManager *layout = nullptr;
    TCPRCurve *curve = nullptr;
    TDentalCoordinate *dental = nullptr;
    xViewWidgetCPR *panoramic = nullptr;
};

TEST_F(DentalCoordinateTest, ArrowButtonsAndTheCrossSectionWheelStepWholeSamples)
{
    ASSERT_NE(dental, nullptr);
    ASSERT_EQ(form->controls()->GetActiveCoordinateSystem(), dental);
    ASSERT_EQ(form->controls()->GetCoordinateSystem()->IsEnabled(), 0);
    ASSERT_NE(panoramic, nullptr);
    ASSERT_GT(panoramic->GetCurveSource()->GetNumberOfPoints(), 20);
    for (int i = 0; i < 6; ++i)
        ASSERT_NE(dental->GetButton(i), nullptr) << i;
    EXPECT_EQ(dental->GetButton(kLeft)->parentWidget(), panoramic);
    // The drawn panoramic view shows the lower row beside the cross-section line.
    EXPECT_TRUE(praxolite::test::WaitFor([&] { return dental->GetButton(kRight)->isVisible(); }, 3000));
    dental->PlaceCrossSectionButtons();
    QApplication::processEvents();
    const QImage screen = form->grab().toImage();
    Keep(screen, QStringLiteral("dental_panoramic_buttons"));
    EXPECT_TRUE(dental->GetButton(kRight)->isVisible());
    EXPECT_FALSE(dental->GetButton(kUpperRight)->isVisible());

    dental->ResetView(1);
    const int middle = Index();
    EXPECT_EQ(middle, panoramic->GetCurveSource()->GetNumberOfPoints() / 2);
    // 1 mm at 0.4 mm per unit: 2 samples, not 2.5.
    dental->GetButton(kRight)->click();
    EXPECT_EQ(Index(), middle + 2);
    EXPECT_EQ(curve->GetResliceIndex(), middle + 2);
    EXPECT_EQ(dental->GetButton(kMiddle)->text(),
              QStringLiteral("%1mm").arg((middle + 2) * 0.4, 3, 'f', 1, QLatin1Char(' ')));
    dental->GetButton(kLeft)->click();
    EXPECT_EQ(Index(), middle);

    // The wheel in the cross-section view steps the section the same way.
    xViewWidgetBase *cross = dental->GetCrossSectionView();
    ASSERT_NE(cross, nullptr);
    DentalWheel(cross, -120);
    EXPECT_EQ(Index(), middle - 2);
    EXPECT_EQ(dental->GetInteractionState(), 0);

    // Dragging the section line moves it along the curve only: the pointer's height does not
    // count.
    double origin[3], display[3];
    panoramic->GetOrigin(origin);
    panoramic->WorldToDisplayOnPlane(origin, display);
    const double up[2] = {display[0] + 25.0, display[1] + 30.0}, down[2] = {display[0] + 25.0, display[1] - 30.0};
    dental->DragPlaneLine(up, panoramic, 1);
    const int dragged = Index();
    EXPECT_GT(dragged, middle - 2);
    dental->SetOrigin(origin, panoramic, 0);
    dental->DragPlaneLine(down, panoramic, 1);
    EXPECT_EQ(Index(), dragged);

    // A step past the last sample or before sample 1 leaves the section.
    const int last = panoramic->GetCurveSource()->GetNumberOfPoints() - 1;
    dental->SetOrigin(panoramic->GetCurveSource()->Point(last - 1), panoramic, 0);
    const int nearEnd = Index();
    dental->StepAlongCurve(1.0, panoramic);
    EXPECT_EQ(Index(), nearEnd);
    dental->SetOrigin(panoramic->GetCurveSource()->Point(1), panoramic, 0);
    dental->StepAlongCurve(-1.0, panoramic);
    EXPECT_EQ(Index(), 1);
}

TEST_F(DentalCoordinateTest, StepAndAngleDialogsSetTheStepTheTiltAndTheJaw)
{
    ASSERT_NE(dental, nullptr);
    // "Pano Step": 0.5 is accepted although the form's own minimum is 1.
    AnswerNextDialog([](QDialog *dialog) {
        auto *spin = dialog->findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBox"));
        spin->setValue(0.5);
        dialog->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    });
    dental->GetButton(kMiddle)->click();
    EXPECT_DOUBLE_EQ(dental->GetCrossSectionStep(), 0.5);
    AnswerNextDialog([](QDialog *dialog) {
        dialog->findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBox"))->setValue(7);
        dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    });
    dental->GetButton(kMiddle)->click();
    EXPECT_DOUBLE_EQ(dental->GetCrossSectionStep(), 0.5);

    // The jaw boxes exclude each other; both may be off.
    QDialog *angleDialog = dental->GetAngleDialog();
    auto *mandible = angleDialog->findChild<QCheckBox *>(QStringLiteral("mandibleChkBox"));
    auto *maxilla = angleDialog->findChild<QCheckBox *>(QStringLiteral("maxillaChkBox"));
    mandible->setChecked(true);
    maxilla->setChecked(true);
    EXPECT_FALSE(mandible->isChecked());
    maxilla->setChecked(false);
    EXPECT_FALSE(mandible->isChecked());

    // 30 degrees for a mandible and for a maxilla tilt to opposite sides.
    auto enterAngle = [&](const char *jaw) {
        AnswerNextDialog([jaw](QDialog *dialog) {
            dialog->findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBox"))->setValue(30.0);
            dialog->findChild<QCheckBox *>(QLatin1String(jaw))->setChecked(true);
            dialog->findChild<QPushButton *>(QStringLiteral("angleOkButton"))->click();
        });
        dental->GetButton(kUpperMiddle)->click();
        return dental->GetCrossSectionAngle();
    };
    const double forMandible = enterAngle("mandibleChkBox");
    EXPECT_EQ(curve->GetMaxillaMandible(), -1);
    const double forMaxilla = enterAngle("maxillaChkBox");
    EXPECT_EQ(curve->GetMaxillaMandible(), 1);
    EXPECT_NEAR(std::fabs(forMandible), DegToRad(30.0), 1e-9);
    EXPECT_NEAR(forMandible, -forMaxilla, 1e-9);
    EXPECT_EQ(dental->GetButton(kUpperMiddle)->text(), QStringLiteral("30.0°"));
}

TEST_F(DentalCoordinateTest, LayoutSliderTurnsTheSectionsAndResetPutsEverythingBack)
{
    ASSERT_NE(dental, nullptr);
    xViewWidgetBase *cross = dental->GetCrossSectionView();
    ASSERT_NE(cross, nullptr);
    dental->ResetView(1); // sections at the middle of the curve, both angles 0
    double before[3];
    cross->GetNormal(before);
    form->implantLayoutSliderChanged(20);
    EXPECT_NEAR(dental->GetImplantLayoutAngle(), DegToRad(20), 1e-12);
    EXPECT_EQ(form->controls()->GetDentalCoordinateValue(), 20.0);
    double turned[3];
    cross->GetNormal(turned);
    EXPECT_NEAR(std::acos(std::clamp(std::fabs(Dot(before, turned)), 0.0, 1.0)), DegToRad(20), 1e-3);

    dental->RotatePlanes(DegToRad(120), panoramic); // past 90: folded back by 180
    EXPECT_NEAR(dental->GetCrossSectionAngle(), DegToRad(-60), 1e-9);
    dental->StepAlongCurve(5.0, panoramic);
    dental->ResetView(1);
    EXPECT_EQ(dental->GetCrossSectionAngle(), 0.0);
    EXPECT_EQ(dental->GetImplantLayoutAngle(), 0.0);
    EXPECT_EQ(Index(), panoramic->GetCurveSource()->GetNumberOfPoints() / 2);
    form->implantLayoutSliderReset();
    EXPECT_EQ(dental->GetImplantLayoutAngle(), 0.0);

    // A fly-through step advances "CPRFlyStep" (5) samples along the curve.
    const int start = Index();
    dental->FlyStep();
    EXPECT_EQ(Index(), start + 5);
}

TEST_F(DentalCoordinateTest, CentringOnAnImplantPutsTheSectionAtItsNearestSample)
{
    ASSERT_NE(dental, nullptr);
    TCurveSource *samples = panoramic->GetCurveSource();
    const int target = samples->GetNumberOfPoints() / 4;
    TImplant *implant = form->items3D()->CreateImplant(0, 0);
    ASSERT_NE(implant, nullptr);
    implant->SetPosition(samples->Point(target));
    double at[3];
    implant->GetOrigin(at);
    dental->CenterOnObject(implant, panoramic);
    EXPECT_EQ(Index(), samples->FindNearestPoint(at));
    // The section is where the plane across the curve through the implant meets it: the
    // nearest sample or its neighbour.
    EXPECT_NEAR(curve->GetResliceIndex(), samples->FindNearestPoint(at), 1);
}

TEST_F(DentalCoordinateTest, WithoutACurveTheButtonsShowNothingAndTheAngleDialogStaysShut)
{
    ASSERT_NE(dental, nullptr);
    form->items3D()->DeleteItem(curve, true);
    curve = nullptr;
    dental->UpdateCrossSectionButtons();
    EXPECT_TRUE(dental->GetButton(kMiddle)->text().isEmpty());
    EXPECT_TRUE(dental->GetButton(kUpperMiddle)->text().isEmpty());
    const int seen = recorder.boxes.size();
    dental->GetButton(kUpperMiddle)->click();
    QApplication::processEvents();
    EXPECT_EQ(recorder.boxes.size(), seen);
    EXPECT_EQ(GetPanoramicCurveOffset(), 0.0);
    // A disabled dental system hides every button.
    form->controls()->ActivateMPRCoordinate();
    dental->PlaceCrossSectionButtons();
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(dental->GetButton(i)->isVisible()) << i;
}

} // namespace
