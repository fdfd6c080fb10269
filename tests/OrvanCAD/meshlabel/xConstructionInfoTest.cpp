#include "OrvanCAD/meshlabel/xConstructionInfo.h"

#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include <gtest/gtest.h>

#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyDataMapper.h>
#include <vtkSphereSource.h>
#include <vtkTransform.h>

#include <memory>

TEST(xConstructionInfo, CounterFrameAndDocument)
{
    xConstructionInfo::ResetGlobals();
    EXPECT_EQ(xConstructionInfo::NextId(), 0);
    xConstructionInfo record("part");
    EXPECT_EQ(record.Id, 1);
    EXPECT_EQ(record.Transform, nullptr);
    const QString xml = record.Document.toString(-1);
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<ConstructionInfo")));
    EXPECT_TRUE(xml.contains(QStringLiteral("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"")));

    const float p[3] = {1, 2, 3}, d[3] = {0, 0, 1};
    record.AddDirection(p, d, true); // no frame: stored unchanged
    EXPECT_EQ(record.Directions[0].first[2], 3.0f);
    record.AddPolyline(p, 0, true);
    EXPECT_TRUE(record.Polylines.empty());

    vtkNew<vtkTransform> global;
    global->Translate(10, 0, 0);
    xConstructionInfo::SetGlobalTransform(global);
    global->Translate(100, 0, 0); // the process-wide frame holds a copy
    xConstructionInfo framed("framed");
    ASSERT_NE(framed.Transform, nullptr);
    framed.AddPolyline(p, 1, true);
    EXPECT_EQ(framed.Polylines[0]->GetPoint(0)[0], 11.0);
    xConstructionInfo::ResetGlobals();
}

TEST(xConstructionInfo, PushAndPopRestoreTheFrame)
{
    xConstructionInfo::ResetGlobals();
    xConstructionInfo bare("bare");
    vtkNew<vtkTransform> shift;
    shift->Translate(0, 5, 0);
    bare.PushTransform(shift, true);
    ASSERT_NE(bare.Transform, nullptr);
    bare.PopTransform();
    EXPECT_EQ(bare.Transform, nullptr);

    vtkNew<vtkTransform> global;
    global->Translate(1, 0, 0);
    xConstructionInfo::SetGlobalTransform(global);
    xConstructionInfo record("record");
    record.PushTransform(shift, true);
    record.PushTransform(shift, false);
    double out[3];
    const double origin[3] = {0, 0, 0};
    record.Transform->TransformPoint(origin, out);
    EXPECT_EQ(out[1], 10.0);
    record.PopTransform();
    record.Transform->TransformPoint(origin, out);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[1], 0.0);
    xConstructionInfo::ResetGlobals();
}

TEST(xConstructionInfo, SetMeshShowsNormalsInTheRecordsFrame)
{
    xConstructionInfo::ResetGlobals();
    vtkNew<vtkTransform> frame;
    frame->Scale(2, 2, 2);
    xConstructionInfo::SetGlobalTransform(frame);
    xConstructionInfo record("part");
    xConstructionInfo::ResetGlobals();

    auto label = std::make_shared<xMeshLabel>(QStringLiteral("part"), 0, 1);
    vtkNew<vtkSphereSource> sphere;
    sphere->Update();
    label->GetMesh()->DeepCopy(sphere->GetOutput());
    label->GetMesh()->GetPointData()->SetNormals(nullptr);
    vtkNew<vtkTransform> own;
    own->Translate(0, 5, 0);
    label->SetTransformMatrix(own->GetMatrix());
    label->SetVisible(false);

    record.SetMesh(label);
    EXPECT_TRUE(label->GetComputeNormals());
    EXPECT_TRUE(label->IsVisible());
    EXPECT_DOUBLE_EQ(label->GetOpacity(), 0.6);
    // Shown through the split display, which carries normals of its own.
    vtkPolyData *rendered = label->GetMapper()->GetInput();
    ASSERT_EQ(rendered, label->GetDisplayMesh());
    ASSERT_NE(rendered->GetPointData()->GetNormals(), nullptr);
    EXPECT_GE(rendered->GetNumberOfPoints(), label->GetMesh()->GetNumberOfPoints());
    // The object's own placement first, then the record's frame.
    double p[3] = {1, 0, 0};
    label->GetTransform()->TransformPoint(p, p);
    EXPECT_DOUBLE_EQ(p[0], 2.0);
    EXPECT_DOUBLE_EQ(p[1], 10.0);
    // Without a frame the placement stays as it was.
    xConstructionInfo plain("plain");
    auto other = std::make_shared<xMeshLabel>(QStringLiteral("other"), 0, 2);
    other->SetTransformMatrix(own->GetMatrix());
    plain.SetMesh(other);
    double q[3] = {1, 0, 0};
    other->GetTransform()->TransformPoint(q, q);
    EXPECT_DOUBLE_EQ(q[1], 5.0);
}
