#include "DocumentFixture.h"

#include "OrvanCAD/core/xDocumentNames.h"
#include "OrvanCAD/core/xProjectContext.h"

#include <QDateTime>
#include <QFile>

namespace {

class xDocumentXmlTest : public DocumentFixture
{
protected:
    static void SetUpTestSuite()
    {
        xReconstruction::RegisterFactory("ModelBuilderReconstruction", [] { return std::make_unique<TestJob>(); });
    }
    QDomElement Root(const QByteArray &xml)
    {
        EXPECT_TRUE(parsed.setContent(xml));
        return parsed.documentElement();
    }
    QDomDocument parsed;
};

TEST_F(xDocumentXmlTest, EmptyDocumentWritesModeAndInputModeOnly)
{
    document->SetCADType(CAD_RECONSTRUCTION);
    const QDomElement root = Root(document->WriteXml(nullptr));
    EXPECT_EQ(root.tagName(), "Praxolite");
    EXPECT_EQ(root.attribute("Version"), "1.0.0");
    EXPECT_TRUE(QDateTime::fromString(root.attribute("Timestamp"), Qt::ISODate).isValid());
    QStringList tags;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        tags << e.tagName();
    EXPECT_EQ(tags, (QStringList{"Mode", "InputMode"})); // no 3D view here
    const QDomElement mode = root.firstChildElement("Mode");
    EXPECT_EQ(mode.attribute("Size"), "1");
    EXPECT_EQ(mode.text(), QString::fromLatin1(QByteArray("\x03\0\0\0", 4).toBase64()));
    EXPECT_TRUE(parsed.firstChild().isProcessingInstruction());
}

TEST_F(xDocumentXmlTest, ObjectsJobsAndSelectionsRoundTrip)
{
    document->SetCADType(CAD_MODEL);
    auto a = AddMesh(3, false, 2);
    a->SetName("Crown");
    a->SetColor({0.5f, 0.25f, 1.0f, 1.0f});
    AddVolume(5);
    auto seven = AddMesh(7);
    xSelection selection;
    selection.Append(seven.get());
    selection.Append(a.get());
    document->SetSelection(selection, nullptr, false);
    auto job = std::make_unique<TestJob>();
    job->SetId(4);
    xReconstructionsSelection jobs;
    jobs.Append(document->AddReconstruction(std::move(job), false));
    document->SetReconstructionsSelection(jobs, nullptr, false);

    const QByteArray xml = document->WriteXml(nullptr);
    const QDomElement objects = Root(xml).firstChildElement("VisualObjects");
    EXPECT_EQ(objects.attribute("Count"), "3");
    const QDomElement selected = objects.firstChildElement("SelectedVisualObjects");
    EXPECT_EQ(selected.attribute("Size"), "2");
    EXPECT_EQ(xSerialize::DecodeRaw(selected), QByteArray("\x07\0\0\0\x03\0\0\0", 8));

    document->SetCADType(CAD_UNKNOWN);
    ASSERT_TRUE(document->ReadXml(xml, nullptr));
    EXPECT_EQ(document->GetCADType(), CAD_MODEL);
    EXPECT_EQ(Ids(), (std::vector<int>{3, 5, 7}));
    EXPECT_TRUE(dynamic_cast<xVolumeLabel *>(document->GetVisualObjects()[1].get()));
    EXPECT_EQ(document->GetVisualObjectById(3)->GetName(), "Crown");
    EXPECT_EQ(document->GetVisualObjectById(3)->GetColor()[1], 0.25f);
    ASSERT_EQ(document->GetSelection().size(), 2u);
    EXPECT_EQ(document->GetSelection()[0]->GetId(), 7);
    EXPECT_EQ(document->GetSelection()[1]->GetId(), 3);
    ASSERT_EQ(document->GetReconstructions().size(), 1u);
    EXPECT_EQ(document->GetReconstructions()[0]->GetId(), 4);
    EXPECT_EQ(document->GetReconstructionsSelection().size(), 1u);
    EXPECT_EQ(document->NewObjectId(), 8); // above the loaded ids
}

TEST_F(xDocumentXmlTest, ReadingRules)
{
    auto raw = [](std::initializer_list<int32_t> values) {
        std::vector<int32_t> v(values);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(v.data()), int(v.size() * 4)).toBase64());
    };
    const QString xml = QString("<Praxolite><Wrapper><MeshLabel><Id Size=\"1\">%1</Id></MeshLabel></Wrapper>"
                                "<MeshLabel><Id Size=\"1\">%2</Id></MeshLabel>"
                                "<SelectedVisualObjects Size=\"3\">%3</SelectedVisualObjects>"
                                "<Reconstructions><ModelBuilderReconstruction/></Reconstructions>"
                                "<SelectedReconstructions Size=\"2\">%4</SelectedReconstructions></Praxolite>")
                            .arg(raw({1}), raw({2}), raw({1, 2, 1}), raw({-1, 5}));
    ASSERT_TRUE(document->ReadXml(xml.toUtf8(), nullptr));
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));     // the wrapper's child is recreated
    ASSERT_EQ(document->GetSelection().size(), 2u); // id 1 once, at its last mention
    EXPECT_EQ(document->GetSelection()[0]->GetId(), 2);
    EXPECT_EQ(document->GetSelection()[1]->GetId(), 1);
    EXPECT_TRUE(document->GetReconstructionsSelection().empty()); // -1 and 5 select nothing

    EXPECT_FALSE(document->ReadXml("<Praxolite><SelectedVisualObjects/></Praxolite>", nullptr));       // no Size
    EXPECT_FALSE(document->ReadXml("<Praxolite><View3D><FocalPoint/></View3D></Praxolite>", nullptr)); // no view
    EXPECT_FALSE(document->ReadXml("<Praxolite><HybridReconstruction/></Praxolite>", nullptr));        // no job class
}

TEST_F(xDocumentXmlTest, SaveAndLoadThroughProjectFiles)
{
    praxolite::test::AllowModalDialogs allow; // saving runs behind the progress dialog
    const QString folder = praxolite::test::HomeFolder() + "/project";
    document->SetCADType(CAD_MODEL);
    AddMesh(1);
    AddMesh(2);
    ASSERT_TRUE(document->Save(folder, "case"));
    EXPECT_TRUE(QFile::exists(CADProjectXmlPath(folder, "case", CAD_MODEL)));
    document->Clear();
    EXPECT_TRUE(document->Load(folder, "case"));
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
    EXPECT_EQ(recorder.objectEvents.back(), std::make_pair(0, -1));
    EXPECT_EQ(document->GetProjectState(), 0);
    EXPECT_FALSE(document->Save("", "case"));
    EXPECT_FALSE(document->Load(folder, "missing"));
    const QString copies = praxolite::test::HomeFolder() + "/copies";
    EXPECT_TRUE(document->CopyProjectFiles(folder, "case", copies, CAD_RECONSTRUCTION));
    EXPECT_TRUE(QFile::exists(CADProjectXmlPath(copies, "case", CAD_MODEL)));
    EXPECT_TRUE(document->CopyProjectFiles(folder, "case", copies + "2", CAD_MODEL));
    EXPECT_FALSE(QFile::exists(CADProjectXmlPath(copies + "2", "case", CAD_MODEL)));
    EXPECT_TRUE(document->RemoveProjectFiles(folder, "case"));
    EXPECT_FALSE(document->RemoveProjectFiles(folder, "case"));
}

} // namespace
