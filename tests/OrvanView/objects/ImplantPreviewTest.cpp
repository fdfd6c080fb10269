#include "ImplantBoxes.h"
#include "MeasurementWorkspace.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/objects/T3DImplantPreviewWidget.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/vtk/xSleeveAnnotation.h"
#include "OrvanView/presenters/TPresenterWindow3D.h"

#include <QTemporaryDir>

namespace {

using ImplantPreviewTest = MeasurementWorkspace;

// An implant of box models with an abutment, its drill guide shown or not.
void MakeImplant(TImplant &implant, const QTemporaryDir &folder, const char *abutmentGuid, bool guideShown)
{
    TImplantModelInfo info;
    info.GUID = "preview-implant";
    info.NAME = "Preview";
    implant.SetModelInfo(info);
    implant.SetModelFile(WritePartBox(folder.filePath(QStringLiteral("implant.stl")), 8));
    TPartModelInfo abutment;
    abutment.FILE_NAME = WritePartBox(folder.filePath(QStringLiteral("abutment.stl")), 2).toStdString();
    abutment.GUID = abutmentGuid;
    implant.SetAbutmentInfo(abutment);
    const double point[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, up[3] = {1, 0, 0};
    implant.InitVtkHandle(point, axis, up);
    TSleeveInfo sleeve;
    sleeve.outerDiameter = 5;
    sleeve.innerDiameter = 3;
    sleeve.sleeveLength = 4;
    implant.SetSleeveParameters(sleeve);
    implant.SetSleeveVisible(guideShown ? 1 : 0);
}

TEST_F(ImplantPreviewTest, ThePreviewIsOneCopyReusedAndItsSleeveIsDrawnOnlyBesideAPlannedImplant)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    T3DImplantPreviewWidget preview;
    preview.resize(400, 300);
    preview.show();
    EXPECT_GE(preview.GetPresenter()->minimumWidth(), 310);

    TImplant first;
    MakeImplant(first, folder, "abutment-a", true);
    preview.ShowImplant(nullptr);
    EXPECT_EQ(preview.GetPreviewImplant(), nullptr);
    // No implant in the plan: no sleeve annotation.
    ASSERT_EQ(form->items3D()->FindByType(kImplantObject), nullptr);
    preview.ShowImplant(&first);
    TImplant *copy = preview.GetPreviewImplant();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &first);
    EXPECT_EQ(copy->GetObjectSubType(), 48);
    EXPECT_EQ(preview.GetSleeveAnnotation(), nullptr);
    TPartModelInfo part;
    copy->GetAbutmentInfo(part);
    EXPECT_EQ(part.GUID, "abutment-a");

    // A second object replaces the descriptions of the same preview implant; with an
    // implant in the plan and the drill guide shown the sleeve is drawn.
    form->items3D()->AddObject(kImplantObject, 0);
    TImplant second;
    MakeImplant(second, folder, "abutment-b", true);
    preview.ShowImplant(&second);
    EXPECT_EQ(preview.GetPreviewImplant(), copy);
    copy->GetAbutmentInfo(part);
    EXPECT_EQ(part.GUID, "abutment-b");
    EXPECT_TRUE(copy->IsPartVisible(TImplant::kPartSleeve));
    ASSERT_NE(preview.GetSleeveAnnotation(), nullptr);
    EXPECT_FALSE(preview.GetSleeveAnnotation()->GetLabels().isEmpty());

    // The guide hidden on the source: the annotation goes.
    second.SetSleeveVisible(0);
    preview.ShowImplant(&second);
    EXPECT_EQ(preview.GetSleeveAnnotation(), nullptr);
}

} // namespace
