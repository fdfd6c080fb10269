#include "MeshLabelFixture.h"

#include "OrvanCAD/core/xProjectContext.h"

#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkUnsignedCharArray.h>

#include <gtest/gtest.h>

#include <functional>

using namespace mesh_label_test;

namespace {

// A label with colours, a mask, a two-entry restore stack (one mask empty) and a texture.
std::unique_ptr<xMeshLabel> FullLabel()
{
    auto label = std::make_unique<xMeshLabel>(QStringLiteral("Scan"), 3, 11, Sphere(4.0, 12));
    const vtkIdType n = label->GetNumberOfPoints();
    auto colors = vtkSmartPointer<vtkUnsignedCharArray>::New();
    colors->SetName("Colors");
    colors->SetNumberOfComponents(3);
    colors->SetNumberOfTuples(n);
    for (vtkIdType i = 0; i < 3 * n; ++i)
        colors->SetValue(i, static_cast<unsigned char>(i * 7));
    label->GetMesh()->GetPointData()->AddArray(colors);
    label->GetProtectionMask().assign(static_cast<std::size_t>(n), 0);
    label->GetProtectionMask()[2] = 1;
    label->PushRestoreMesh(Cube(), {});
    auto grid = Grid(3);
    label->PushRestoreMesh(grid, std::vector<uint8_t>(16, 1));
    label->SetOrigin(1.5, -2, 7);
    vtkNew<vtkImageData> image;
    image->SetDimensions(2, 2, 1);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
    for (int i = 0; i < 12; ++i)
        static_cast<unsigned char *>(image->GetScalarPointer())[i] = static_cast<unsigned char>(20 * i);
    vtkNew<vtkFloatArray> coords;
    coords->SetNumberOfComponents(2);
    coords->SetNumberOfTuples(n);
    for (vtkIdType i = 0; i < 2 * n; ++i)
        coords->SetValue(i, static_cast<float>(i % 5) / 5.0f);
    label->SetTexture(coords, image);
    return label;
}

struct Saved {
    QDomDocument document;
    QByteArray data;
    QDomElement Element() const { return document.documentElement().firstChildElement(QStringLiteral("MeshLabel")); }
};

Saved Save(xMeshLabel &label)
{
    Saved saved;
    QDomElement root = saved.document.createElement(QStringLiteral("Project"));
    saved.document.appendChild(root);
    xSaveProject save(QString(), QString(), 0);
    label.Write(saved.document, root, &save);
    saved.data = save.GetBinaryData();
    return saved;
}

// Reads the (possibly damaged) record into a new label; false when it is refused.
bool Load(const Saved &saved, xMeshLabel &label)
{
    xLoadProject load(QString(), QString(), 0);
    load.SetBuffers(saved.document.toByteArray(), saved.data);
    if (!label.Read(saved.Element(), &load))
        return false;
    label.PostRead(&load);
    return true;
}

QDomElement Child(const Saved &saved, const char *tag, int index = 0)
{
    QDomElement element = saved.Element().firstChildElement(QString::fromLatin1(tag));
    for (int i = 0; i < index; ++i)
        element = element.nextSiblingElement(QString::fromLatin1(tag));
    return element;
}

int64_t Offset(const QDomElement &element)
{
    const QByteArray raw = QByteArray::fromBase64(element.text().toLatin1());
    int64_t offset = 0;
    std::memcpy(&offset, raw.constData(), 8);
    return offset;
}

void SetOffset(QDomElement element, int64_t offset)
{
    element.firstChild().setNodeValue(
        QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(&offset), 8).toBase64()));
}

} // namespace

TEST(xMeshLabelPersistenceTest, RoundTripKeepsEverything)
{
    auto label = FullLabel();
    label->SetComputeNormals(true);
    const Saved saved = Save(*label);
    // Restore meshes first, then their masks.
    QStringList tags;
    for (QDomElement e = saved.Element().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.tagName().startsWith(QLatin1String("Restore")))
            tags << e.tagName();
    EXPECT_EQ(tags, QStringList({"RestoreMesh", "RestoreMesh", "RestoreProtection", "RestoreProtection"}));
    EXPECT_EQ(Child(saved, "RestoreProtection").attribute("Size"), QStringLiteral("0"));

    xMeshLabel loaded;
    ASSERT_TRUE(Load(saved, loaded));
    EXPECT_EQ(Coordinates(loaded.GetMesh()), Coordinates(label->GetMesh()));
    EXPECT_EQ(Connectivity(loaded.GetMesh()), Connectivity(label->GetMesh()));
    auto *colors = vtkUnsignedCharArray::SafeDownCast(loaded.GetMesh()->GetPointData()->GetArray("Colors"));
    ASSERT_NE(colors, nullptr);
    EXPECT_EQ(colors->GetValue(3 * 5 + 1), static_cast<unsigned char>((3 * 5 + 1) * 7));
    EXPECT_EQ(loaded.GetProtectionMask(), label->GetProtectionMask());
    ASSERT_EQ(loaded.GetRestoreDepth(), 2u);
    EXPECT_EQ(Coordinates(loaded.GetLastRestoreMesh()), Coordinates(label->GetLastRestoreMesh()));
    EXPECT_EQ(Connectivity(loaded.GetRestoreMesh(0)), Connectivity(label->GetRestoreMesh(0)));
    EXPECT_TRUE(loaded.GetRestoreMask(0).empty());
    EXPECT_EQ(loaded.GetRestoreMask(1), std::vector<uint8_t>(16, 1));
    double origin[3];
    loaded.GetOrigin(origin);
    EXPECT_EQ(origin[0], 1.5);
    EXPECT_EQ(origin[2], 7.0);
    EXPECT_TRUE(loaded.GetSplitMesh());
    EXPECT_EQ(loaded.GetMapper()->GetInput(), loaded.GetDisplayMesh());
    ASSERT_TRUE(loaded.HasTexture());
    EXPECT_EQ(loaded.GetRenderValue(), 1);
    EXPECT_EQ(loaded.GetTextureCoordinates()->GetValue(7), label->GetTextureCoordinates()->GetValue(7));
    EXPECT_EQ(static_cast<unsigned char *>(loaded.GetTextureImage()->GetScalarPointer())[11], 220);
    EXPECT_EQ(loaded.GetLinks()->GetNumberOfPoints(), loaded.GetNumberOfPoints());
}

TEST(xMeshLabelPersistenceTest, PlainLabelWritesOnlyItsFixedChildrenAndHalfTexturesShowNothing)
{
    xMeshLabel plain(QStringLiteral("Model"), 0, 3, Cube());
    const Saved saved = Save(plain);
    for (const char *tag : {"Colors", "ProtectionMask", "RestoreMesh", "RestoreProtection", "TextureImage",
                            "TextureCoordinates"})
        EXPECT_TRUE(Child(saved, tag).isNull()) << tag;
    EXPECT_FALSE(Child(saved, "Origin").isNull());
    EXPECT_FALSE(Child(saved, "SplitMesh").isNull());

    auto label = FullLabel();
    Saved partial = Save(*label);
    partial.Element().removeChild(Child(partial, "TextureCoordinates"));
    xMeshLabel loaded;
    ASSERT_TRUE(Load(partial, loaded));
    EXPECT_FALSE(loaded.HasTexture());
    EXPECT_EQ(loaded.GetRenderValue(), 0);
}

TEST(xMeshLabelPersistenceTest, DamagedRecordsAreRefused)
{
    auto label = FullLabel();
    const Saved good = Save(*label);
    const qint64 points = label->GetNumberOfPoints();
    const struct {
        const char *name;
        std::function<void(Saved &)> damage;
    } cases[] = {
        {"huge colour count", [](Saved &s) { Child(s, "Colors").setAttribute("NumberOfTuples", "1000000000000"); }},
        {"colour count off by one",
         [&](Saved &s) { Child(s, "Colors").setAttribute("NumberOfTuples", QString::number(points + 1)); }},
        {"colours on a short blob", [&](Saved &s) { SetOffset(Child(s, "Colors"), Offset(Child(s, "ProtectionMask"))); }},
        {"mask on a longer blob", [&](Saved &s) { SetOffset(Child(s, "ProtectionMask"), Offset(Child(s, "Colors"))); }},
        {"mask offset outside", [](Saved &s) { SetOffset(Child(s, "ProtectionMask"), int64_t(1) << 50); }},
        {"negative offset", [](Saved &s) { SetOffset(Child(s, "Colors"), -8); }},
        {"restore mesh offset outside", [](Saved &s) { SetOffset(Child(s, "RestoreMesh", 1), s.data.size() + 100); }},
        {"restore mask longer than its mesh",
         [](Saved &s) { Child(s, "RestoreProtection", 1).setAttribute("Size", "17"); }},
        {"restore mask huge", [](Saved &s) { Child(s, "RestoreProtection", 1).setAttribute("Size", "99999999999"); }},
        {"restore mask missing",
         [](Saved &s) { s.Element().removeChild(Child(s, "RestoreProtection", 1)); }},
        {"restore mask before its mesh",
         [](Saved &s) { s.Element().insertBefore(Child(s, "RestoreProtection", 0), Child(s, "RestoreMesh", 0)); }},
        {"texture coordinate count huge",
         [](Saved &s) { Child(s, "TextureCoordinates").setAttribute("NumberOfTuples", "4611686018427387904"); }},
        {"texture coordinate components zero",
         [](Saved &s) { Child(s, "TextureCoordinates").setAttribute("NumberOfComponents", "0"); }},
        {"texture image of huge size",
         [](Saved &s) {
             const int64_t at = Offset(Child(s, "TextureImage")) + 8 + 48; // after origin and spacing
             const int32_t dims[3] = {1 << 20, 1 << 20, 1 << 10};
             std::memcpy(s.data.data() + at, dims, sizeof(dims));
         }},
        {"texture image of unknown type",
         [](Saved &s) {
             const int64_t at = Offset(Child(s, "TextureImage")) + 8 + 60; // after the dimensions
             const int32_t type = 99;
             std::memcpy(s.data.data() + at, &type, 4);
         }},
    };
    for (const auto &c : cases) {
        Saved damaged;
        damaged.document = good.document.cloneNode(true).toDocument();
        damaged.data = good.data;
        damaged.data.detach();
        c.damage(damaged);
        xMeshLabel loaded;
        EXPECT_FALSE(Load(damaged, loaded)) << c.name;
    }
    xMeshLabel intact;
    EXPECT_TRUE(Load(good, intact));
}
