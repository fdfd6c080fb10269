#include "OrvanCAD/core/xProjectContext.h"
#include "OrvanCAD/core/xVisualObject.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkMatrix4x4.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <cstring>
#include <random>

namespace {

// A small irregular triangle mesh with float coordinates that do not survive a
// transform and its inverse bit for bit.
vtkSmartPointer<vtkPolyData> MakeMesh(int pointCount)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-23.7f, 31.3f);
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    for (int i = 0; i < pointCount; ++i)
        points->InsertNextPoint(coordinate(random), coordinate(random), coordinate(random));
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    for (vtkIdType i = 0; i + 2 < pointCount; ++i) {
        const vtkIdType ids[3] = {i, i + 1, i + 2};
        polys->InsertNextCell(3, ids);
    }
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(polys);
    return mesh;
}

vtkSmartPointer<vtkMatrix4x4> Placement()
{
    auto transform = vtkSmartPointer<vtkTransform>::New();
    transform->Translate(12.25, -3.5, 40.125);
    transform->RotateWXYZ(37.0, 0.3, 0.7, 0.2);
    transform->Scale(1.1, 0.9, 1.3);
    auto matrix = vtkSmartPointer<vtkMatrix4x4>::New();
    matrix->DeepCopy(transform->GetMatrix());
    return matrix;
}

std::vector<float> PointBytes(vtkPolyData *mesh)
{
    std::vector<float> values(static_cast<std::size_t>(mesh->GetNumberOfPoints()) * 3);
    std::memcpy(values.data(), mesh->GetPoints()->GetVoidPointer(0), values.size() * 4);
    return values;
}

TEST(xVisualObjectTest, NewObjectDefaultsNamesAndUndercutList)
{
    xMeshLabel model(QStringLiteral("Crown"), 0, 4);
    const xColorRGBA color = model.GetColor();
    EXPECT_FLOAT_EQ(color[0], 218 / 255.0f);
    EXPECT_FLOAT_EQ(color[3], 1.0f);
    EXPECT_EQ(model.GetOpacity(), 1.0);
    EXPECT_TRUE(model.IsVisible() && model.IsPickable());
    EXPECT_EQ(model.GetUndercutOrigin(), nullptr);
    EXPECT_EQ(model.GetUndercutDirectionArray()[2], 1.0);

    EXPECT_EQ(model.GetDisplayName(), QStringLiteral("Crown"));
    model.SetDisplayText(QStringLiteral("UR6"));
    EXPECT_EQ(model.GetDisplayName(), QStringLiteral("UR6 (Crown)"));
    EXPECT_TRUE(model.CanBeRenamed());
    model.SetType(51);
    EXPECT_FALSE(model.CanBeRenamed());

    model.PopUndercutDirection(); // empty list: nothing happens
    EXPECT_EQ(model.GetUndercutDirectionArray()[2], 1.0);
    int notices = 0;
    model.AddCallback(&notices, std::function<void(xVisualObject::TUndercutDirectionChangeEvent)>(
                                    [&](xVisualObject::TUndercutDirectionChangeEvent) { ++notices; }));
    model.PushUndercutDirection();
    const double tilted[3] = {0, 1, 0};
    model.SetUndercutDirectionArray(tilted);
    EXPECT_EQ(notices, 1);
    model.PopUndercutDirection();
    EXPECT_EQ(model.GetUndercutDirectionArray()[1], 0.0);
    EXPECT_TRUE(model.GetUndercutRestoreList().empty());
}

TEST(xVisualObjectTest, ConcatenationModesDiffer)
{
    auto rotation = vtkSmartPointer<vtkTransform>::New();
    rotation->RotateZ(90);
    auto translation = vtkSmartPointer<vtkMatrix4x4>::New();
    translation->SetElement(0, 3, 5.0);
    xMeshLabel pre(QStringLiteral("A"), 0, 1), post(QStringLiteral("B"), 0, 2);
    pre.SetTransformMatrix(rotation->GetMatrix());
    post.SetTransformMatrix(rotation->GetMatrix());
    pre.ConcatenateMatrix(translation, 1);
    post.ConcatenateMatrix(translation, 2);
    EXPECT_NEAR(pre.GetTransform()->GetMatrix()->GetElement(1, 3), 5.0, 1e-12); // rotate after translate
    EXPECT_NEAR(post.GetTransform()->GetMatrix()->GetElement(0, 3), 5.0, 1e-12);
    // The inverse follows.
    double point[3] = {1, 2, 3}, back[3];
    pre.GetTransform()->TransformPoint(point, back);
    pre.GetInverseTransform()->TransformPoint(back, back);
    EXPECT_NEAR(back[2], 3.0, 1e-12);
}

TEST(xVisualObjectTest, BoundsLeaveTheMeshUntouched)
{
    // Bounds used to move the points into world space and back, drifting every query.
    xMeshLabel object(QStringLiteral("Model"), 0, 1);
    vtkSmartPointer<vtkPolyData> mesh = MakeMesh(500);
    object.SwapMesh(mesh);
    object.SetTransformMatrix(Placement());
    const std::vector<float> before = PointBytes(object.GetMesh());
    const vtkMTimeType modified = object.GetMesh()->GetMTime();

    double bounds[6];
    for (int i = 0; i < 50; ++i)
        object.GetBounds(bounds);
    EXPECT_EQ(PointBytes(object.GetMesh()), before);
    EXPECT_EQ(object.GetMesh()->GetMTime(), modified);

    auto filter = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
    filter->SetInputData(object.GetMesh());
    filter->SetTransform(object.GetTransform());
    filter->Update();
    double expected[6];
    filter->GetOutput()->GetBounds(expected);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(bounds[i], expected[i], 1e-4);
    float single[6];
    object.GetBounds(single);
    EXPECT_FLOAT_EQ(single[3], static_cast<float>(bounds[3]));
}

struct SavedProject {
    QByteArray xml;
    QByteArray data;
};

SavedProject Save(xVisualObject &object)
{
    xSaveProject save(QString(), QString(), 0);
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("Root"));
    document.appendChild(root);
    object.Write(document, root, &save);
    return {document.toByteArray(), save.GetBinaryData()};
}

bool Load(const SavedProject &saved, xVisualObject &object, xLoadProject &load)
{
    load.SetBuffers(saved.xml, saved.data);
    QDomDocument document;
    EXPECT_TRUE(document.setContent(saved.xml));
    const QDomElement element = document.documentElement().firstChildElement();
    return xSerialize::ReadChildren(&object, element, &load, true);
}

TEST(xVisualObjectTest, RecordRoundTripsBitForBit)
{
    xMeshLabel source(QStringLiteral("Crown"), 2, 17);
    vtkSmartPointer<vtkPolyData> mesh = MakeMesh(300);
    source.SwapMesh(mesh);
    source.SetTransformMatrix(Placement());
    auto exportTransform = vtkSmartPointer<vtkTransform>::New();
    exportTransform->Translate(1, 2, 3);
    source.SetExportTransform(exportTransform);
    source.SetDisplayText(QStringLiteral("UR6"));
    source.SetColor({0.1f, 0.2f, 0.3f, 0.4f});
    source.SetOpacity(0.35);
    source.SetPontic(true);
    source.SetMaxilla(true);
    source.SetLocked(true);
    source.SetParseUSToothName(true);
    source.SetRepresentation(2);
    source.SetMeshHash(0xfedcba9876543210ULL);
    source.SetCadMeshHash(42);
    source.SetRetention(0.125);
    source.SetParentToothIds({11, 12, 13});
    source.SetParentToothOrderNumbers({1, 2, 3});
    const double origin[3] = {1.5, -2.5, 3.25};
    source.SetUndercutOriginArray(origin);
    source.PushUndercutDirection();
    const double direction[3] = {0.6, 0.0, 0.8};
    source.SetUndercutDirectionArray(direction);
    source.PushUndercutDirection();

    const SavedProject saved = Save(source);
    QDomDocument document;
    ASSERT_TRUE(document.setContent(saved.xml));
    const QDomElement element = document.documentElement().firstChildElement(QStringLiteral("MeshLabel"));
    EXPECT_TRUE(element.firstChildElement(QStringLiteral("ParentIds")).isNull()); // empty list: no element
    EXPECT_EQ(element.firstChildElement(QStringLiteral("Pontic")).text(), QStringLiteral("AQ=="));
    EXPECT_EQ(element.firstChildElement(QStringLiteral("Color")).attribute(QStringLiteral("Size")), "3");
    EXPECT_EQ(xSerialize::DecodeRaw(element.firstChildElement(QStringLiteral("Color"))).size(), 12);
    const QDomElement restore = element.firstChildElement(QStringLiteral("RestoreUndercutDirections"));
    EXPECT_EQ(restore.attribute(QStringLiteral("Count")), QStringLiteral("6"));
    xLoadProject probe(QString(), QString(), 0);
    probe.SetBuffers(saved.xml, saved.data);
    int64_t restoreOffset = 0;
    ASSERT_TRUE(xSerialize::ReadBlockOffset(restore, &probe, restoreOffset));
    int64_t byteCount = 0;
    std::memcpy(&byteCount, saved.data.constData() + restoreOffset, 8);
    EXPECT_EQ(byteCount, 48);

    xMeshLabel loaded;
    const xColorRGBA loadingColor = loaded.GetColor();
    xLoadProject load(QString(), QString(), 0);
    ASSERT_TRUE(Load(saved, loaded, load));
    EXPECT_EQ(loaded.GetId(), 17);
    EXPECT_EQ(loaded.GetType(), 2);
    EXPECT_EQ(loaded.GetDisplayText(), QStringLiteral("UR6"));
    EXPECT_EQ(loaded.GetColor()[2], 0.3f);
    EXPECT_EQ(loaded.GetColor()[3], loadingColor[3]); // alpha is not saved
    EXPECT_EQ(loaded.GetOpacity(), 0.35);
    EXPECT_TRUE(loaded.IsPontic() && loaded.IsMaxilla() && loaded.IsLocked() && loaded.IsParseUSToothName());
    EXPECT_FALSE(loaded.IsAuxiliary() || loaded.IsServerTracking() || loaded.IsRenderOverlay());
    EXPECT_EQ(loaded.GetRepresentation(), 2);
    EXPECT_EQ(loaded.GetMeshHash(), 0xfedcba9876543210ULL);
    EXPECT_EQ(loaded.GetCadMeshHash(), 42u);
    EXPECT_EQ(loaded.GetRetention(), 0.125);
    EXPECT_TRUE(loaded.GetParentIds().empty());
    EXPECT_EQ(loaded.GetParentToothIds(), (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(loaded.GetParentToothOrderNumbers(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(loaded.GetUndercutRestoreList(), source.GetUndercutRestoreList());
    ASSERT_NE(loaded.GetUndercutOrigin(), nullptr);
    EXPECT_EQ(loaded.GetUndercutOrigin()[2], 3.25);
    EXPECT_EQ(std::memcmp(loaded.GetUndercutDirectionArray(), direction, sizeof(direction)), 0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(loaded.GetTransform()->GetMatrix()->GetElement(r, c),
                      source.GetTransform()->GetMatrix()->GetElement(r, c));
            EXPECT_EQ(loaded.GetInverseTransform()->GetMatrix()->GetElement(r, c),
                      source.GetInverseTransform()->GetMatrix()->GetElement(r, c));
        }
    ASSERT_NE(loaded.GetExportTransform(), nullptr);
    EXPECT_EQ(loaded.GetExportTransform()->GetMatrix()->GetElement(2, 3), 3.0);

    ASSERT_EQ(loaded.GetMesh()->GetNumberOfPoints(), 300);
    EXPECT_EQ(PointBytes(loaded.GetMesh()), PointBytes(source.GetMesh()));
    ASSERT_EQ(loaded.GetMesh()->GetNumberOfPolys(), source.GetMesh()->GetNumberOfPolys());
    vtkIdType n = 0;
    const vtkIdType *a = nullptr, *b = nullptr;
    loaded.GetMesh()->GetPolys()->GetCellAtId(297, n, a);
    source.GetMesh()->GetPolys()->GetCellAtId(297, n, b);
    EXPECT_TRUE(std::equal(a, a + 3, b));
    // Loaded state reaches the actor.
    EXPECT_EQ(loaded.GetActor()->GetUserTransform(), loaded.GetTransform());

    // A record without an export transform leaves none.
    xMeshLabel plain(QStringLiteral("Model"), 0, 3);
    xMeshLabel plainLoaded;
    xLoadProject plainLoad(QString(), QString(), 0);
    ASSERT_TRUE(Load(Save(plain), plainLoaded, plainLoad));
    EXPECT_EQ(plainLoaded.GetExportTransform(), nullptr);
    EXPECT_EQ(plainLoaded.GetUndercutOrigin(), nullptr);
}

TEST(xVisualObjectTest, MeshOffsetsAndMalformedBlocks)
{
    xMeshLabel source(QStringLiteral("Model"), 0, 1);
    xMeshLabel filler(QStringLiteral("Filler"), 0, 2);
    vtkSmartPointer<vtkPolyData> first = MakeMesh(10), second = MakeMesh(20);
    filler.SwapMesh(first);
    source.SwapMesh(second);
    xSaveProject save(QString(), QString(), 0);
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("Root"));
    document.appendChild(root);
    filler.Write(document, root, &save); // the second mesh lies at a non-zero offset
    QDomElement element = source.Write(document, root, &save);
    const QByteArray data = save.GetBinaryData();

    // Files that stored the offset as a double still find their mesh.
    QDomElement meshElement = element.firstChildElement(QStringLiteral("Mesh"));
    xLoadProject probe(QString(), QString(), 0);
    probe.SetBuffers(QByteArray(), data);
    int64_t offset = 0;
    ASSERT_TRUE(xSerialize::ReadBlockOffset(meshElement, &probe, offset));
    ASSERT_GT(offset, 0);
    const double asDouble = static_cast<double>(offset);
    meshElement.firstChild().setNodeValue(
        QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(&asDouble), 8).toBase64()));
    xMeshLabel legacy;
    xLoadProject load(QString(), QString(), 0);
    ASSERT_TRUE(Load({document.toByteArray(), data}, legacy, load));
    EXPECT_EQ(legacy.GetMesh()->GetNumberOfPoints(), 10); // first element read = filler record
    xMeshLabel legacySecond;
    load.SetBuffers(document.toByteArray(), data);
    ASSERT_TRUE(xSerialize::ReadChildren(&legacySecond, element, &load, true));
    EXPECT_EQ(legacySecond.GetMesh()->GetNumberOfPoints(), 20);

    // A triangle naming a point beyond the block's points: the mesh stays empty.
    QByteArray broken = data;
    const int64_t firstTriangle = offset + 8 + 8 + 20 * 12 + 8;
    const int64_t badId = 20;
    std::memcpy(broken.data() + firstTriangle + 8, &badId, 8);
    xLoadProject brokenLoad(QString(), QString(), 0);
    brokenLoad.SetBuffers(QByteArray(), broken);
    auto target = vtkSmartPointer<vtkPolyData>::New();
    EXPECT_FALSE(brokenLoad.ReadMesh(offset, target));
    EXPECT_EQ(target->GetNumberOfPoints(), 0);
    EXPECT_FALSE(brokenLoad.ReadMesh(broken.size(), target));
    EXPECT_FALSE(brokenLoad.ReadMesh(-8, target));
}

} // namespace
