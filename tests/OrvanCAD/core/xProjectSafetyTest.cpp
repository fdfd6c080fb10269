// A damaged or hostile project is refused as a whole and leaves the open document as it
// was; a save replaces the file pair only when both files are complete, and an interrupted
// replace is finished or rolled back at the next open.
#include "DocumentFixture.h"

#include "OrvanCAD/core/xDocumentNames.h"
#include "OrvanCAD/core/xProjectContext.h"

#include <QDir>
#include <QFile>

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cstring>
#include <functional>
#include <limits>

namespace {

using praxolite::test::ReadAll;

void WriteFile(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(praxolite::test::WriteAll(path, bytes));
}

QString RawText(const void *bytes, int size)
{
    return QString::fromLatin1(QByteArray(static_cast<const char *>(bytes), size).toBase64());
}

class xProjectSafetyTest : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        folder = praxolite::test::HomeFolder() + "/safety";
        QDir(folder).removeRecursively();
        document->SetCADType(CAD_MODEL);
    }
    QString Xml() const { return CADProjectXmlPath(folder, "case", CAD_MODEL); }
    QString Data() const { return CADProjectDataPath(folder, "case", CAD_MODEL); }

    // A mesh object with a fan of `triangles` triangles and parent ids.
    std::shared_ptr<xMeshLabel> AddFan(int id, int triangles)
    {
        auto mesh = vtkSmartPointer<vtkPolyData>::New();
        auto points = vtkSmartPointer<vtkPoints>::New();
        auto polys = vtkSmartPointer<vtkCellArray>::New();
        points->InsertNextPoint(0, 0, 0);
        for (int i = 0; i <= triangles; ++i)
            points->InsertNextPoint(i, 1, id);
        for (vtkIdType i = 0; i < triangles; ++i) {
            const vtkIdType ids[3] = {0, i + 1, i + 2};
            polys->InsertNextCell(3, ids);
        }
        mesh->SetPoints(points);
        mesh->SetPolys(polys);
        auto object = AddMesh(id);
        object->SwapMesh(mesh);
        object->SetParentIds({id, id + 1});
        return object;
    }
    // The ids and triangle counts of the open document.
    std::vector<std::pair<int, vtkIdType>> Contents() const
    {
        std::vector<std::pair<int, vtkIdType>> contents;
        for (const auto &object : document->GetVisualObjects())
            contents.emplace_back(object->GetId(), object->GetMesh() ? object->GetMesh()->GetNumberOfPolys() : -1);
        return contents;
    }
    void SaveProject()
    {
        praxolite::test::AllowModalDialogs allow; // saving runs behind the progress dialog
        ASSERT_TRUE(document->Save(folder, "case")) << document->GetLastError().toStdString();
    }

    QString folder;
};

TEST_F(xProjectSafetyTest, SaveWritesThePairAndLeavesNoTemporaries)
{
    AddFan(1, 5);
    AddFan(2, 7);
    SaveProject();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
    const auto saved = Contents();
    document->Clear();
    ASSERT_TRUE(document->Load(folder, "case"));
    EXPECT_EQ(Contents(), saved);
    EXPECT_EQ(document->GetVisualObjectById(2)->GetParentIds(), (std::vector<int>{2, 3}));
}

TEST_F(xProjectSafetyTest, DamagedOrHostileProjectsAreRefusedAndChangeNothing)
{
    AddFan(1, 5);
    AddFan(2, 7);
    SaveProject();
    const QByteArray xml = ReadAll(Xml()), data = ReadAll(Data());
    // The first mesh block: 8 bytes of blob length, point count, 7 points, triangle count.
    const int firstTriangle = 8 + 8 + 7 * 12 + 8;
    const int64_t hugeOffset = std::numeric_limits<int64_t>::max() - 4;

    // The open document that every refused load must leave as it is.
    document->Clear();
    AddFan(9, 3);
    xSelection selection;
    selection.Append(document->GetVisualObjectById(9));
    document->SetSelection(selection, nullptr, false);
    const auto open = Contents();

    // Changes the first element of a tag: an attribute, or its text when attribute is empty.
    auto edit = [](QByteArray &text, const QString &tag, const QString &attribute, const QString &value) {
        QDomDocument dom;
        ASSERT_TRUE(dom.setContent(text));
        QDomElement element = dom.elementsByTagName(tag).item(0).toElement();
        ASSERT_FALSE(element.isNull()) << tag.toStdString();
        if (attribute.isEmpty())
            element.firstChild().setNodeValue(value);
        else
            element.setAttribute(attribute, value);
        text = dom.toByteArray(1);
    };
    struct Case {
        const char *name;
        std::function<void(QByteArray &, QByteArray &)> damage;
        const char *file; // the file the message names
    };
    const std::vector<Case> cases = {
        {"truncated data", [](QByteArray &, QByteArray &bin) { bin.truncate(bin.size() / 2); }, ".bin"},
        {"missing data", [](QByteArray &, QByteArray &bin) { bin.clear(); }, ".bin"},
        {"triangle naming a bad point",
         [&](QByteArray &, QByteArray &bin) {
             const int64_t bad = 7;
             std::memcpy(bin.data() + firstTriangle + 8, &bad, 8);
         },
         ".bin"},
        {"mesh offset near the 64-bit limit",
         [&](QByteArray &text, QByteArray &) { edit(text, "Mesh", QString(), RawText(&hugeOffset, 8)); }, ".bin"},
        {"list count of two billion",
         [&](QByteArray &text, QByteArray &) { edit(text, "ParentIds", "Count", "2000000000"); }, ".bin"},
        {"selection size of two billion",
         [&](QByteArray &text, QByteArray &) { edit(text, "SelectedVisualObjects", "Size", "2000000000"); }, ".xml"},
        {"malformed XML", [](QByteArray &text, QByteArray &) { text.chop(20); }, ".xml"},
    };
    // The saved project had a selection too: give it one so the selection case applies.
    for (const Case &c : cases) {
        QByteArray text = xml, bin = data;
        if (!text.contains("<SelectedVisualObjects")) {
            const int32_t one = 1;
            text.replace("</VisualObjects>", QString("<SelectedVisualObjects Size=\"1\">%1</SelectedVisualObjects>"
                                                     "</VisualObjects>")
                                                 .arg(RawText(&one, 4))
                                                 .toUtf8());
        }
        c.damage(text, bin);
        WriteFile(Xml(), text);
        if (bin.isEmpty())
            QFile::remove(Data());
        else
            WriteFile(Data(), bin);
        EXPECT_FALSE(document->Load(folder, "case")) << c.name;
        EXPECT_EQ(Contents(), open) << c.name;
        ASSERT_EQ(document->GetSelection().size(), 1u) << c.name;
        EXPECT_EQ(document->GetSelection()[0]->GetId(), 9) << c.name;
        const QString error = document->GetLastError();
        EXPECT_TRUE(error.contains(QFileInfo(Xml()).completeBaseName() + c.file)) << c.name << ": " << error.toStdString();
    }
}

TEST_F(xProjectSafetyTest, InterruptedReplaceIsCompletedWithMarkerAndRolledBackWithout)
{
    AddFan(1, 4);
    SaveProject();
    const QByteArray oldXml = ReadAll(Xml()), oldData = ReadAll(Data());
    AddFan(2, 6);
    SaveProject();
    const QByteArray newXml = ReadAll(Xml()), newData = ReadAll(Data());

    // Killed between the two renames: the data file is new, the XML still old.
    WriteFile(Xml(), oldXml);
    WriteFile(Data(), newData);
    WriteFile(Xml() + ".saving", newXml);
    WriteFile(Xml() + ".commit", QByteArray());
    document->Clear();
    ASSERT_TRUE(document->Load(folder, "case")) << document->GetLastError().toStdString();
    EXPECT_EQ(Contents(), (std::vector<std::pair<int, vtkIdType>>{{1, 4}, {2, 6}}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);

    // Killed while writing the temporaries: no marker, the old pair stays.
    WriteFile(Xml(), oldXml);
    WriteFile(Data(), oldData);
    WriteFile(Data() + ".saving", newData.left(100));
    WriteFile(Xml() + ".saving", newXml.left(10));
    ASSERT_TRUE(document->Load(folder, "case")) << document->GetLastError().toStdString();
    EXPECT_EQ(Contents(), (std::vector<std::pair<int, vtkIdType>>{{1, 4}}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);

    // Copying and removing a project see the pair whole as well.
    WriteFile(Data() + ".saving", newData);
    WriteFile(Xml() + ".saving", newXml);
    WriteFile(Xml() + ".commit", QByteArray());
    const QString copies = folder + "/copies";
    praxolite::test::AllowModalDialogs allow; // copying runs behind the progress dialog
    ASSERT_TRUE(document->CopyProjectFiles(folder, "case", copies, CAD_UNKNOWN));
    EXPECT_EQ(ReadAll(CADProjectXmlPath(copies, "case", CAD_MODEL)), newXml);
    EXPECT_TRUE(document->RemoveProjectFiles(folder, "case"));
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST_F(xProjectSafetyTest, FailedSaveKeepsTheOldPairAndSaysWhy)
{
    AddFan(1, 4);
    SaveProject();
    const QByteArray oldXml = ReadAll(Xml()), oldData = ReadAll(Data());
    AddFan(2, 6);
    // A folder where the data temporary must go: the new data cannot be written.
    ASSERT_TRUE(QDir(folder).mkpath(QFileInfo(Data()).fileName() + ".saving/blocked"));
    praxolite::test::AllowModalDialogs allow;
    EXPECT_FALSE(document->Save(folder, "case"));
    EXPECT_TRUE(document->GetLastError().contains(QFileInfo(Xml()).completeBaseName())) <<
        document->GetLastError().toStdString();
    EXPECT_EQ(ReadAll(Xml()), oldXml);
    EXPECT_EQ(ReadAll(Data()), oldData);
}

} // namespace
