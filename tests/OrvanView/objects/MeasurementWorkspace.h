// The running workspace over a 0.25 / 0.25 / 0.3 mm head phantom (one grid unit is
// 0.25 mm) in the MPR layout, with helpers that place 2D items on the views.
#pragma once

#include "HeadPhantom.h"

#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/collections/TItem2DCollection.h"
#include "OrvanView/objects/TAngle.h"
#include "OrvanView/objects/TAnnotations.h"
#include "OrvanView/objects/TDistance.h"
#include "OrvanView/objects/TItemLabel.h"
#include "OrvanView/objects/TPolygon.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/report/TAnnotationsDialog.h"
#include "OrvanView/tools/xActiveTool.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/volume/TRawData.h"
#include "common/CXml.h"
#include "common/ModalDialogRunner.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

class MeasurementWorkspace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int dims[3] = {phantom.nx, phantom.ny, phantom.nz};
        ASSERT_EQ(xCreate(phantom.voxels.data(), dims, phantom.spacing, phantom.cosines, phantom.positions.data(), 1000,
                          4000, nullptr, 0, nullptr),
                  1);
        form = ViewerMainForm();
        ASSERT_NE(form, nullptr);
        form->show();
        layout = form->layoutManager();
        layout->SetLayoutType(2, 1, true);
        layout->SetDesktopView(2, true);
        ASSERT_NE(layout->GetPresenterWindow(0, 1), nullptr);
        items = form->items2D();
        ASSERT_NE(items, nullptr);
        ASSERT_TRUE(praxolite::test::WaitFor([&] {
            for (TPresenterWindow *presenter : layout->GetVisiblePresenters())
                if (!presenter->GetCurrentView() || !presenter->GetCurrentView()->isValid())
                    return false;
            return true;
        }));
    }
    void TearDown() override
    {
        QTimer::singleShot(20, [] {
            if (ViewerMainForm())
                ViewerMainForm()->close();
        });
        xExec();
    }
    xViewWidgetBase *View(int viewType) const { return layout->GetPresenterWindow(viewType, 1)->GetCurrentView(); }
    // A point of the axial slice the view shows, offset in the grid from its origin.
    TObject3D::Point OnAxial(double dx, double dy) const
    {
        double o[3];
        View(0)->GetOrigin(o);
        return {o[0] + dx, o[1] + dy, o[2]};
    }
    template <class T> T *Add(int type, std::initializer_list<TObject3D::Point> points, int viewType = 0)
    {
        auto *item = dynamic_cast<T *>(items->AddObject(type, 0));
        EXPECT_NE(item, nullptr);
        item->SetViewWidget(View(viewType));
        int i = 0;
        for (const auto &p : points)
            item->SetPoint(i++, p);
        return item;
    }

    ModalBoxRecorder recorder;
    // 0.25 / 0.25 / 0.3 mm voxels: one grid unit is 0.25 mm.
    HeadPhantom phantom{64, 64, 40, 0.25, 0.25, 0.3};
    TMainForm *form = nullptr;
    TLayoutManager *layout = nullptr;
    TItem2DCollection *items = nullptr;
};
