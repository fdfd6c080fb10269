#include "OrvanView/TMainForm.h"

#include "OrvanView/GuiUtilities.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/tools/xActiveTool.h"
#include "OrvanView/volume/TRawData.h"
#include "OrvanView/volumerender/T3DEngine.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/ViewerHandOverText.h"
#include "common/CXml.h"
#include "common/MessageDialogs.h"
#include "common/SimpleLogger.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>

TMainForm::TMainForm(ruz::Client *client, int viewerFlags, QWidget *parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), m_client(client), m_viewerFlags(viewerFlags),
      m_layoutManager(std::make_unique<TLayoutManager>(this)), m_items3D(std::make_unique<TItem3DCollection>()),
      m_toolManager(std::make_unique<TActiveToolManager>())
{
    setObjectName(QStringLiteral("TMainForm"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    m_captionLabel = new QLabel(central);
    m_captionLabel->setObjectName(QStringLiteral("headerCaptionLabel"));
    m_volumeLabel = new QLabel(central);
    m_volumeLabel->setObjectName(QStringLiteral("volumeOverviewLabel"));
    m_volumeLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_captionLabel);
    layout->addWidget(m_volumeLabel, 1);
    setCentralWidget(central);
}

TMainForm::~TMainForm()
{
    // The volume goes first, while everything it reports to still stands.
    if (TRawData::Current() == m_rawData.get())
        TRawData::SetCurrent(nullptr);
    m_rawData.reset();
    m_engine.reset();
    DeleteGuiFonts();
}

void TMainForm::UpdateUndoInformation(TUndoObject *)
{}

bool TMainForm::BuildRawData(int16_t *voxels, const int *dims, const double *spacing, const double *orientation,
                             const double *slicePositions, int windowLevel, int windowWidth, int volumeMode)
{
    std::unique_ptr<TRawData> volume;
    try {
        volume = std::make_unique<TRawData>(voxels, dims, spacing, orientation, slicePositions, windowLevel,
                                            windowWidth, volumeMode);
    } catch (const std::exception &error) {
        ShowExceptionMessage(tr("Error reconstructing the dataset!"), &error);
        return false;
    } catch (...) {
        ShowExceptionMessage(tr("Unknown Error reconstructing the dataset!"));
        return false;
    }
    m_rawData = std::move(volume);
    TRawData::SetCurrent(m_rawData.get());
    try {
        m_engine = std::make_unique<T3DEngine>();
        m_rawData->RebuildImage(); // the engine's mappers take the image
    } catch (const std::exception &error) {
        ShowExceptionMessage(tr("Error initilizing 3D engine!"), &error);
        return false;
    }
    return true;
}

void TMainForm::ShowForTheFirstTime()
{
    InitGuiFonts();
    resize(1280, 800);
    if (m_layoutManager->layoutType() == 0)
        m_layoutManager->SetLayoutType(2, 1, 1);
    ShowVolumeOverview();
}

void TMainForm::ShowVolumeOverview()
{
    if (!m_rawData)
        return;
    const TRawData &raw = *m_rawData;
    if (!raw.voxels() || raw.dims[0] < 1 || raw.dims[1] < 1 || raw.dims[2] < 1)
        return;
    // Middle axial slice, windowed with the volume's default window.
    const int z = raw.dims[2] / 2;
    QImage image(raw.dims[0], raw.dims[1], QImage::Format_Grayscale8);
    const double width = std::max(1, raw.windowWidth);
    const double low = raw.windowLevel - width / 2.0;
    for (int y = 0; y < raw.dims[1]; ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < raw.dims[0]; ++x)
            line[x] = uchar(std::clamp((raw.voxel(x, y, z) - low) / width * 255.0, 0.0, 255.0));
    }
    m_volumeLabel->setPixmap(QPixmap::fromImage(image.scaled(512, 512, Qt::KeepAspectRatio)));
    m_volumeLabel->setToolTip(QStringLiteral("%1 x %2 x %3").arg(raw.dims[0]).arg(raw.dims[1]).arg(raw.dims[2]));
}

void TMainForm::ParseStudyLines(const QString &studyLines)
{
    const QMap<QString, QString> values = viewer_text::ParseStudyLines(studyLines);
    if (!m_rawData)
        return;
    TRawData &raw = *m_rawData;
    raw.patientName = values.value(QStringLiteral("PATIENT_NAME"));
    raw.patientID = values.value(QStringLiteral("PATIENT_ID"));
    raw.patientStudyID = values.value(QStringLiteral("PATIENT_STUDY_ID"));
    raw.dateOfBirth = values.value(QStringLiteral("PATIENT_DOB"));
    raw.referringPhysician = values.value(QStringLiteral("PATIENT_REF"));
    raw.institution = values.value(QStringLiteral("PATIENT_INST"));
    raw.studyDescription = values.value(QStringLiteral("PATIENT_STUDY_DESCR"));
    raw.studyDate = values.value(QStringLiteral("PATIENT_STUDY_DATE"));
    raw.seriesDescription = values.value(QStringLiteral("PATIENT_SERIES_DESCR"));
    raw.modality = values.value(QStringLiteral("MODALITY"));
    raw.studyUID = values.value(QStringLiteral("PATIENT_STUDY_UID"));
    raw.dicomFileStudyUID = values.value(QStringLiteral("DICOM_FILE_STUDY_UID"));
    raw.isCommandLine = values.value(QStringLiteral("IS_COMMAND_LINE")).toInt(); // 0 when missing or not a number
    raw.displayTitle = raw.studyDescription;
    raw.studyReference = raw.studyDescription;
    studyReference = raw.studyDescription;
    SetHeaderCaption(headerCaption);
}

bool TMainForm::LoadProjectFile(const QString &projectFile, const QString &projectSource)
{
    Q_UNUSED(projectSource);
    CXml document;
    if (document.LoadFromFile(projectFile) != 0) {
        QMessageBox::warning(nullptr, tr("Warning"), tr("Can not load project file!"));
        return false;
    }
    loadedProjectFile = QFileInfo(projectFile).absoluteFilePath();
    LogLine(QStringLiteral("Project opened: ") + loadedProjectFile);
    return true;
}

bool TMainForm::SaveProjectFile(const QString &name)
{
    // The project file and its raw volume side file (16-bit voxels, x fastest, no header).
    const QString base = QFileInfo(name).isAbsolute() ? name : projectFolder + name;
    if (!m_rawData)
        return false;
    const TRawData &raw = *m_rawData;
    CXml document;
    raw.SaveProjectKeys(document, QString());
    document.SetInt("COMPRESSED_PROJECT", 0);
    document.SetString(QStringLiteral("DESCRIPTION"), raw.studyDescription);
    QFile side(base + QStringLiteral(".prinfo"));
    const qint64 bytes = qint64(raw.voxelCount()) * 2;
    if (!raw.voxels() || !side.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        side.write(reinterpret_cast<const char *>(raw.voxels()), bytes) != bytes) {
        LogLine(QStringLiteral("Project volume not written: ") + side.fileName());
        return false;
    }
    side.close();
    if (document.SaveToFile(base + QStringLiteral(".pr")) != 1) {
        LogLine(QStringLiteral("Project file not written: ") + base + QStringLiteral(".pr"));
        return false;
    }
    loadedProjectFile = base + QStringLiteral(".pr");
    return true;
}

void TMainForm::ImportStudyMeshes()
{
    LogLine(QStringLiteral("TMainForm::ImportStudyMeshes: ") + projectFolder);
}

void TMainForm::PrepareRecoveryFolder()
{
    recoveryFolder = projectFolder + QStringLiteral("Recovery/");
}

int TMainForm::SendViewerMessage(const QString &file)
{
    const TViewerMessageCallback callback = ViewerMessageCallback();
    if (!callback)
        return 0;
    const QByteArray message = viewer_text::JoinViewerMessage(studyReference, projectFolder, file);
    return callback(message.constData());
}

void TMainForm::SetHeaderCaption(const QString &caption)
{
    headerCaption = caption;
    m_captionLabel->setText(caption);
}

int LoadRawData(TMainForm *form, int16_t *voxels, const int *dims, const double *spacing, const double *orientation,
                const double *slicePositions, int windowLevel, int windowWidth, int volumeKind)
{
    return form->BuildRawData(voxels, dims, spacing, orientation, slicePositions, windowLevel, windowWidth, volumeKind)
               ? 1
               : 0;
}
