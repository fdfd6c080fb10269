#include "OrvanCAD/core/xProjectContext.h"
#include "OrvanCAD/core/xSerialize.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

namespace {

struct Fixture {
    QDomDocument document;
    QDomElement root;
    Fixture()
    {
        root = document.createElement(QStringLiteral("Root"));
        document.appendChild(root);
    }
};

QStringList ChildTags(const QDomElement &element)
{
    QStringList tags;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        tags << child.tagName();
    return tags;
}

vtkSmartPointer<vtkPolyData> Triangle(bool withFace)
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->InsertNextPoint(0.1, 1234567.0, -2.5);
    points->InsertNextPoint(1, 0, 0);
    points->InsertNextPoint(0, 1, 0);
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    if (withFace) {
        auto polys = vtkSmartPointer<vtkCellArray>::New();
        const vtkIdType ids[3] = {0, 1, 2};
        polys->InsertNextCell(3, ids);
        mesh->SetPolys(polys);
    }
    return mesh;
}

TEST(xSerializeHelpersTest, PointsMapsAndTexts)
{
    Fixture f;
    const float point[3] = {0.1f, 1234567.0f, -2.5f};
    const QDomElement written = xSerialize::WritePointXYZ(f.document, f.root, QStringLiteral("P"), point);
    EXPECT_EQ(ChildTags(written), QStringList({"x", "y", "z"}));
    EXPECT_EQ(written.firstChildElement("x").text(), "0.1");
    EXPECT_EQ(written.firstChildElement("y").text(), "1.23457e+06");

    xSerialize::WriteIntMap(f.document, f.root, QStringLiteral("MarkerId"), {{5, 7}, {2, 9}});
    xSerialize::WriteIntMap(f.document, f.root, QStringLiteral("Empty"), {});
    const QDomElement map = f.root.firstChildElement("MarkerIds");
    EXPECT_EQ(map.attribute("Count"), "2");
    EXPECT_TRUE(f.root.firstChildElement("Emptys").isNull());
    std::map<int, int> read;
    ASSERT_TRUE(xSerialize::ForEachChildElement(
        map, [&](const QDomElement &entry) { return xSerialize::ReadIntMapEntry(entry, read); }));
    EXPECT_EQ(map.firstChildElement().attribute("Key"), "2");
    EXPECT_EQ(read, (std::map<int, int>{{2, 9}, {5, 7}}));
    QDomElement bad = map.firstChildElement().cloneNode().toElement();
    bad.setAttribute("Key", "abc");
    EXPECT_FALSE(xSerialize::ReadIntMapEntry(bad, read));
    EXPECT_EQ(read.size(), 2u);

    const QString text = QStringLiteral("Zähne <&> 牙");
    xSerialize::WriteStringElement(f.document, f.root, QStringLiteral("S"), text);
    QString back;
    ASSERT_TRUE(xSerialize::ReadBase64String(f.root.firstChildElement("S"), back));
    EXPECT_EQ(back, text);

    auto transform = vtkSmartPointer<vtkTransform>::New();
    transform->RotateX(33);
    transform->Translate(1, 2, 3);
    const QDomElement t = xSerialize::WriteTransformElement(f.document, f.root, QStringLiteral("T"), transform);
    EXPECT_EQ(t.firstChildElement("Data").attribute("Size"), "16");
    auto loaded = vtkSmartPointer<vtkTransform>::New();
    ASSERT_TRUE(xSerialize::ReadTransformElement(t, loaded));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(loaded->GetMatrix()->GetElement(r, c), transform->GetMatrix()->GetElement(r, c));

    QDomDocument commented;
    ASSERT_TRUE(commented.setContent(QStringLiteral("<A><!--note--><Data/></A>")));
    QStringList walked;
    EXPECT_TRUE(xSerialize::ForEachChildElement(commented.documentElement(), [&](const QDomElement &e) {
        walked << e.tagName();
        return true;
    }));
    EXPECT_EQ(walked, QStringList{"Data"});
}

TEST(xSerializeHelpersTest, PolyDataElementsAndMalformedFaces)
{
    Fixture f;
    auto empty = vtkSmartPointer<vtkPolyData>::New();
    EXPECT_EQ(xSerialize::WritePolyDataElement(f.document, f.root, QStringLiteral("Empty"), empty), f.root);

    const QDomElement pointsOnly =
        xSerialize::WritePolyDataElement(f.document, f.root, QStringLiteral("Cloud"), Triangle(false));
    EXPECT_EQ(ChildTags(pointsOnly), QStringList{"Points"});
    auto cloud = vtkSmartPointer<vtkPolyData>::New();
    ASSERT_TRUE(xSerialize::ReadPolyDataElement(pointsOnly, cloud));
    EXPECT_EQ(cloud->GetNumberOfPoints(), 3);
    EXPECT_EQ(cloud->GetNumberOfCells(), 0);

    const QDomElement full =
        xSerialize::WritePolyDataElement(f.document, f.root, QStringLiteral("Mesh"), Triangle(true));
    EXPECT_EQ(full.firstChildElement("Faces").attribute("NumberOfFaces"), "1");
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    ASSERT_TRUE(xSerialize::ReadPolyDataElement(full, mesh));
    EXPECT_EQ(mesh->GetNumberOfPolys(), 1);
    EXPECT_FLOAT_EQ(static_cast<float>(mesh->GetPoint(0)[1]), 1234567.0f);

    // A face naming point 7 of a 3-point element fails and leaves the target alone.
    QDomElement broken = full.cloneNode().toElement();
    QDomElement data = broken.firstChildElement("Faces").firstChildElement("Data");
    const int64_t values[4] = {3, 0, 1, 7};
    data.firstChild().setNodeValue(
        QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(values), 32).toBase64()));
    auto untouched = vtkSmartPointer<vtkPolyData>::New();
    EXPECT_FALSE(xSerialize::ReadPolyDataElement(broken, untouched));
    EXPECT_EQ(untouched->GetNumberOfPoints(), 0);
}

struct ImageHolder : xSerialize {
    QImage image;
    QImage loaded;
    bool Read(const QDomElement &element, xLoadProject *context) override
    {
        if (element.tagName() == QLatin1String("Thumb"))
            return ReadImageBlock(element, loaded, context);
        return ReadChildren(this, element, context, false);
    }
    QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *context) override
    {
        return WriteImageBlock(document, parent, QStringLiteral("Thumb"), image, context);
    }
};

TEST(xSerializeHelpersTest, WholeDocumentWithImageBlock)
{
    QTemporaryDir folder;
    ImageHolder holder;
    holder.image = QImage(7, 5, QImage::Format_ARGB32);
    holder.image.fill(QColor(10, 200, 30, 255));
    xSaveProject save(folder.path(), QStringLiteral("case"), 0);
    ASSERT_TRUE(holder.WriteToProject(&save, QStringLiteral("Thumbs")));

    QFile xml(save.XmlPath());
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QByteArray text = xml.readAll();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    const int timestamp = text.indexOf("Timestamp=\""), version = text.indexOf("Version=\"1.0.0\"");
    EXPECT_GT(timestamp, 0); // QDom keeps attributes in a hash: their order is Qt's
    EXPECT_GT(version, 0);

    xLoadProject load(folder.path(), QStringLiteral("case"), 0);
    ASSERT_TRUE(holder.ReadFromProject(&load));
    EXPECT_EQ(holder.loaded.size(), QSize(7, 5));
    EXPECT_EQ(holder.loaded.pixelColor(3, 2), QColor(10, 200, 30, 255));

    // An offset at the end of the data is outside it.
    QDomDocument document;
    ASSERT_TRUE(document.setContent(load.GetXml()));
    QDomElement thumb = document.documentElement().firstChildElement("Thumb");
    const int64_t end = load.GetData().size();
    thumb.firstChild().setNodeValue(
        QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(&end), 8).toBase64()));
    QImage image;
    EXPECT_FALSE(xSerialize::ReadImageBlock(thumb, image, &load));
    xLoadProject missing(folder.path(), QStringLiteral("absent"), 0);
    EXPECT_FALSE(holder.ReadFromProject(&missing));

    // A pair that cannot be stored is reported; a document that does not parse is refused.
    const QString blockedXml = CADProjectXmlPath(folder.path(), QStringLiteral("blocked"), 0);
    ASSERT_TRUE(QDir().mkpath(blockedXml));
    xSaveProject blocked(folder.path(), QStringLiteral("blocked"), 0);
    EXPECT_FALSE(holder.WriteToProject(&blocked, QStringLiteral("Thumbs")));
    EXPECT_FALSE(blocked.GetError().isEmpty());
    QFile damaged(save.XmlPath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("<Thumbs><Thumb");
    damaged.close();
    xLoadProject unparsable(folder.path(), QStringLiteral("case"), 0);
    EXPECT_FALSE(holder.ReadFromProject(&unparsable));
    EXPECT_TRUE(unparsable.GetError().contains(QFileInfo(save.XmlPath()).fileName()));
}

} // namespace
