#include "OrvanCAD/mesh/xConstructionInfo.h"

#include <gtest/gtest.h>

#include <vtkPoints.h>
#include <vtkTransform.h>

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
