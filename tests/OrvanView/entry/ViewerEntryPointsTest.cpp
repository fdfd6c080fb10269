#include "OrvanView/ViewerEntryPoints.h"

#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/volume/TRawData.h"
#include "OrvanView/ViewerHandOverText.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> g_completionCalls;
void RecordCompletion(int argument)
{
    g_completionCalls.push_back(argument);
}

QStringList g_messages;
int RecordMessage(const char *message)
{
    g_messages << QString::fromLocal8Bit(message);
    return 1;
}

struct Volume {
    explicit Volume(int x, int y, int z) : dims{x, y, z}, voxels(std::size_t(x) * y * z), positions(3 * std::size_t(z))
    {
        for (std::size_t i = 0; i < voxels.size(); ++i)
            voxels[i] = int16_t(i % 1000);
        for (int k = 0; k < z; ++k)
            positions[2 * std::size_t(z) + k] = k * 0.5;
    }
    int Create(int flags = 0, bool withPositions = true)
    {
        return xCreate(voxels.data(), dims, spacing, withDirections ? directions : nullptr,
                       withPositions ? positions.data() : nullptr, 400, 2000, &RecordCompletion, flags, nullptr);
    }
    double directions[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}; // rows, columns, slices ascending in z
    bool withDirections = true;
    int dims[3];
    double spacing[3] = {0.3, 0.3, 0.5};
    std::vector<int16_t> voxels;
    std::vector<double> positions;
};

const char16_t *U(const QString &text)
{
    return reinterpret_cast<const char16_t *>(text.utf16());
}

int SetStudy(const QString &studyLines, const QString &projectFile = QString(), const QString &series = QString())
{
    const QString patient = QStringLiteral("Doe^John\nID\n19700101\nDr");
    // A study folder of its own: the recovery copy goes beside it, into its parent.
    static QTemporaryDir patientFolder;
    const QString folder = patientFolder.path() + QStringLiteral("/study");
    QDir().mkpath(folder);
    const QString source;
    return xSetStudy(U(patient), U(series), U(folder), U(studyLines), U(projectFile), U(source));
}

void RunUntilClosed()
{
    QTimer::singleShot(50, [] {
        if (ViewerMainForm())
            ViewerMainForm()->close();
    });
    EXPECT_EQ(xExec(), 1);
    EXPECT_EQ(ViewerMainForm(), nullptr);
}

TEST(ViewerEntryPoints, VolumeChecksRefuseSingleSlicesAndMissingPositions)
{
    ModalBoxRecorder recorder; // the first xCreate also reports fonts missing from the installation
    Volume single(8, 8, 1);
    EXPECT_EQ(single.Create(), 0);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Series must contain more then one image!")));
    EXPECT_EQ(ViewerMainForm(), nullptr);

    Volume noPositions(4, 4, 3);
    EXPECT_EQ(noPositions.Create(0, false), 0);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Position vector missing!")));
    EXPECT_EQ(ViewerMainForm(), nullptr);
    EXPECT_EQ(xClose(), 1); // no main form: nothing to close
}

TEST(ViewerEntryPoints, RepairedVolumeReleasesTheLoaderBufferARegularOneKeepsTheLoan)
{
    ModalBoxRecorder recorder;
    Volume(1, 1, 2).Create(); // registers the fonts, if no earlier test did
    const int boxesBefore = recorder.boxes.size();
    RunUntilClosed();

    // A series with a gap is rebuilt into a buffer of the viewer's own: the loader is told
    // at once that its buffer is free.
    g_completionCalls.clear();
    Volume gapped(1, 1, 5);
    const double z[5] = {0, 0.5, 1.0, 2.0, 2.5};
    std::copy(z, z + 5, gapped.positions.begin() + 10);
    ASSERT_EQ(gapped.Create(), 1);
    EXPECT_GT(recorder.boxes.size(), boxesBefore); // the rearranging warnings, no font box
    EXPECT_FALSE(recorder.Contains(QStringLiteral("Error loading font")));
    EXPECT_EQ(ViewerVolumeKind(), 1);
    TMainForm *form = ViewerMainForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(g_completionCalls, std::vector<int>{0});
    EXPECT_EQ(form->rawData()->voxelState, TRawData::kReleased);
    EXPECT_EQ(form->items3D()->typeAt(0), TItem3DCollection::kSphere);
    gapped.voxels.assign(gapped.voxels.size(), -1); // the viewer no longer reads the loader's buffer
    EXPECT_EQ(form->rawData()->voxel(0, 0, 4), 3);
    EXPECT_EQ(form->rawData()->voxel(0, 0, 5), 4);
    RunUntilClosed();

    // A regular, aligned series stays the loader's until the viewer closes.
    g_completionCalls.clear();
    Volume regular(2, 2, 5);
    ASSERT_EQ(regular.Create(), 1);
    form = ViewerMainForm();
    EXPECT_TRUE(g_completionCalls.empty());
    EXPECT_EQ(form->rawData()->voxelState, TRawData::kLoaderBuffer);
    EXPECT_EQ(form->rawData()->voxels(), regular.voxels.data());

    EXPECT_EQ(SetStudy(QStringLiteral("PATIENT_NAME=Doe^John\nPATIENT_STUDY_DESCR=") +
                       viewer_text::EscapeField(QStringLiteral("CBCT,\nPATIENT_NAME=X")) +
                       QStringLiteral("\nIS_COMMAND_LINE=1")),
              1);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Praxolite 3D View  -  \"\""));
    EXPECT_EQ(form->rawData()->patientName, QStringLiteral("Doe^John"));
    EXPECT_EQ(form->rawData()->isCommandLine, 1);
    EXPECT_EQ(form->headerCaption, QStringLiteral("Doe^John"));
    EXPECT_TRUE(form->ready);
    EXPECT_EQ(form->items3D()->collisionChecks(), 1);

    g_messages.clear();
    xSetMessageCallback(&RecordMessage);
    EXPECT_EQ(form->SendViewerMessage(QStringLiteral("/tmp/capture.bmp")), 1);
    ASSERT_EQ(g_messages.size(), 1);
    const QStringList fields = viewer_text::SplitViewerMessage(g_messages.first().toLocal8Bit());
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields.at(0), QStringLiteral("CBCT,\nPATIENT_NAME=X"));
    EXPECT_EQ(fields.at(2), QStringLiteral("/tmp/capture.bmp"));
    RunUntilClosed();
}

TEST(ViewerEntryPoints, FileWithoutVolumeOpensTheMeshLayouts)
{
    ModalBoxRecorder recorder;
    Volume placeholder(1, 1, 1);
    ASSERT_EQ(placeholder.Create(viewer_flags::kDoubleScan), 1);
    EXPECT_EQ(ViewerVolumeKind(), 2);
    xSetMessageCallback(&RecordMessage);
    ASSERT_EQ(SetStudy(QString(), QStringLiteral("/nowhere/jaw.stl")), 1);
    TMainForm *form = ViewerMainForm();
    EXPECT_EQ(form->layoutManager()->layoutType(), 64);
    EXPECT_EQ(form->fileToOpen, QStringLiteral("/nowhere/jaw.stl"));
    EXPECT_TRUE(form->projectName.isEmpty());
    RunUntilClosed();

    // A new xCreate clears the message callback.
    ASSERT_EQ(placeholder.Create(), 1);
    EXPECT_EQ(ViewerMessageCallback(), nullptr);
    ASSERT_EQ(SetStudy(QString()), 1);
    EXPECT_EQ(ViewerMainForm()->layoutManager()->layoutType(), 44);
    RunUntilClosed();
}

TEST(ViewerEntryPoints, DoubleScanStudyIsNamedAfterItsSeriesBlock)
{
    ModalBoxRecorder recorder;
    Volume volume(4, 4, 3);
    ASSERT_EQ(volume.Create(viewer_flags::kDoubleScan), 1);
    ASSERT_EQ(SetStudy(QStringLiteral("PATIENT_NAME=P"), QString(), QStringLiteral("Upper jaw")), 1);
    EXPECT_EQ(ViewerMainForm()->projectName, QStringLiteral("Upper jaw"));
    EXPECT_EQ(ViewerMainForm()->headerCaption, QStringLiteral("P//Upper jaw"));
    RunUntilClosed();
}

} // namespace
