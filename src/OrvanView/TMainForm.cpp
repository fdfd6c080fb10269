#include "OrvanView/TMainForm.h"
#include "OrvanView/objects/TItem3D.h"
#include "OrvanView/objects/vtk/TMeshVTK.h"
#include "OrvanView/objects/vtk/TPolyObjectVTK.h"

#include <vtkActor.h>

#include <vtkTransform.h>

#include "OrvanView/GuiUtilities.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/presenters/TPresenterWindow3D.h"
#include "OrvanView/report/ViewerReport.h"
#include "OrvanView/scene/TControl3DCollection.h"
#include "OrvanView/tools/xActiveTool.h"
#include "OrvanView/views/xViewWidget3D.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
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
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

TMainForm::TMainForm(ruz::Client *client, int viewerFlags, QWidget *parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), m_client(client), m_viewerFlags(viewerFlags),
      m_layoutManager(std::make_unique<TLayoutManager>(this)), m_items3D(std::make_unique<TItem3DCollection>()),
      m_toolManager(std::make_unique<TActiveToolManager>()), m_controls(std::make_unique<TControl3DCollection>()),
      m_report(std::make_unique<ViewerReport>())
{
    setObjectName(QStringLiteral("TMainForm"));
    ViewerReport::SetInstance(m_report.get());
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    m_captionLabel = new QLabel(central);
    m_captionLabel->setObjectName(QStringLiteral("headerCaptionLabel"));
    m_desktop = new QWidget(central);
    m_desktop->setObjectName(QStringLiteral("desktop"));
    m_hintLabel = new QLabel(central);
    m_hintLabel->setObjectName(QStringLiteral("hintLabel"));
    layout->addWidget(m_captionLabel);
    layout->addWidget(m_desktop, 1);
    layout->addWidget(m_hintLabel);
    setCentralWidget(central);
}

TMainForm::~TMainForm()
{
    // The views go first, while the collections they report to still stand; then the
    // collections, then the volume.
    delete takeCentralWidget();
    m_desktop = nullptr;
    // The scene objects drop their undo steps as they go, while the step list stands.
    m_items3D.reset();
    if (TRawData::Current() == m_rawData.get())
        TRawData::SetCurrent(nullptr);
    m_rawData.reset();
    m_engine.reset();
    if (m_volumeTransform)
        m_volumeTransform->Delete();
    DeleteGuiFonts();
}

void TMainForm::UpdateUndoInformation(TUndoObject *object)
{
    // Steps of an object that goes can be neither undone nor redone.
    for (int i = m_undoSteps.size() - 1; i >= 0; --i) {
        if (m_undoSteps[i].object != object)
            continue;
        m_undoSteps.remove(i);
        if (i < m_undoCursor)
            --m_undoCursor;
    }
}

int TMainForm::StartUndoOperation(TUndoObject *object, const QString &text, bool created)
{
    if (!object)
        return -1;
    const int before = object->SaveUndoState(created ? 1 : 0);
    m_undoSteps.resize(m_undoCursor); // the redo steps beyond the cursor go
    m_undoSteps.append(UndoStep{object, text, before, -1});
    while (m_undoSteps.size() > 10)
        m_undoSteps.removeFirst();
    m_undoCursor = m_undoSteps.size();
    object->SetUndoOperation(m_undoCursor - 1);
    return m_undoCursor - 1;
}

bool TMainForm::EndUndoOperation(int index, bool)
{
    if (index < 0 || index >= m_undoSteps.size()) {
        ShowExceptionMessage(tr("Wrong EndUndoOperation index!"));
        return false;
    }
    UndoStep &step = m_undoSteps[index];
    step.after = step.object->SaveUndoState();
    return true;
}

bool TMainForm::Undo()
{
    if (m_undoCursor <= 0)
        return false;
    const UndoStep &step = m_undoSteps[m_undoCursor - 1];
    if (step.before < 0 || step.object->RestoreUndoState(step.before) != 1)
        return false;
    --m_undoCursor;
    return true;
}

bool TMainForm::Redo()
{
    if (m_undoCursor >= m_undoSteps.size())
        return false;
    const UndoStep &step = m_undoSteps[m_undoCursor];
    if (step.after < 0 || step.object->RestoreUndoState(step.after) != 1)
        return false;
    ++m_undoCursor;
    return true;
}

QString TMainForm::UndoText() const
{
    return CanUndo() ? m_undoSteps[m_undoCursor - 1].text : QString();
}

QString TMainForm::RedoText() const
{
    return CanRedo() ? m_undoSteps[m_undoCursor].text : QString();
}

void TMainForm::RefreshVolume(int)
{
    if (!m_rawData)
        return;
    m_rawData->dataChanged = 1;
    // A new voxel layout (rotation, trim) puts every slice back on the volume's centre.
    const bool newLayout = !std::equal(m_refreshedDims, m_refreshedDims + 3, m_rawData->dims);
    std::copy(m_rawData->dims, m_rawData->dims + 3, m_refreshedDims);
    for (TPresenterWindow *presenter : m_layoutManager->GetPresenters()) {
        if (newLayout) {
            for (int i = 0; i < presenter->GetViewCount(); ++i)
                if (xViewWidgetBase *view = presenter->GetView(i))
                    view->ResetPlane();
            presenter->FitViews();
        }
        if (presenter->isVisible())
            presenter->UpdateViews();
    }
    if (auto *presenter3D = m_layoutManager->Get3DPresenter())
        if (auto *view3D = qobject_cast<xViewWidget3D *>(presenter3D->GetCurrentView()))
            view3D->PlaceTrimmingBox();
    if (xVolumeVTK *volume = m_layoutManager->GetVolume())
        volume->RequestUpdate();
}

void TMainForm::ShowHint(const QString &text)
{
    m_hintLabel->setText(text);
}

QString TMainForm::GetHint() const
{
    return m_hintLabel->text();
}

void TMainForm::ForgetObject(TObject3D *object)
{
    if (m_selectedObject == object)
        m_selectedObject = nullptr;
}

void TMainForm::AddItemName(const QString &name)
{
    if (!m_itemNames.contains(name))
        m_itemNames.append(name);
}

void TMainForm::ImageAdded(const QString &, int)
{
    ++m_imagesAdded;
}

void TMainForm::FinishCPRCurve()
{
    for (TPresenterWindow *presenter : m_layoutManager->GetPresenters())
        presenter->ShowFinishToolbar(9, false);
}

void TMainForm::FinishPoly()
{
    for (TPresenterWindow *presenter : m_layoutManager->GetPresenters())
        presenter->ShowFinishToolbar(4, false);
}

void TMainForm::implantLayoutSliderChanged(int value)
{
    Q_UNUSED(value); // the slider stays disabled until a dental coordinate control exists
}

void TMainForm::implantLayoutSliderReset()
{}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The presenters have their sizes once the window is laid out: fit and draw them.
    QTimer::singleShot(0, this, [this] { m_layoutManager->UpdateVisiblePresenters(); });
}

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
    if (m_rawData)
        std::copy(m_rawData->dims, m_rawData->dims + 3, m_refreshedDims);
    m_layoutManager->Init(m_desktop);
    if (m_layoutManager->layoutType() == 0)
        m_layoutManager->SetLayoutType(2, 1, 1);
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
    const QStringList info = {raw.patientName, raw.patientID,   raw.dateOfBirth,       raw.studyDescription,
                              raw.studyDate,   raw.institution, raw.referringPhysician};
    m_report->SetInfo(info, raw.isCommandLine);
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

void TMainForm::SetCurrentSurface(TPolyObjectVTK *surface, TPolyObjectVTK *volumeSource)
{
    m_currentSurface = surface;
    m_currentVolumeSource = volumeSource;
}

TPolyObjectVTK *TMainForm::CurrentSurface() const
{
    return m_currentSurface.data();
}

TPolyObjectVTK *TMainForm::CurrentVolumeSource() const
{
    return m_currentVolumeSource.data();
}

vtkTransform *TMainForm::VolumeTransform()
{
    if (!m_volumeTransform)
        m_volumeTransform = vtkTransform::New();
    return m_volumeTransform;
}

TItem3D *TMainForm::AddSurfaceObject(vtkActor *actor, vtkPolyData *mesh, const QString &name, const QColor &color,
                                     const QString &displayText)
{
    auto *item = m_items3D ? dynamic_cast<TItem3D *>(m_items3D->AddObject(kImplantObject, kMeshObject)) : nullptr;
    if (!item)
        return nullptr;
    xViewWidgetBase *view3D = m_layoutManager ? m_layoutManager->GetViewWidget(3) : nullptr;
    auto body = std::make_unique<TMeshVTK>(view3D ? view3D->GetMainRenderer() : nullptr, mesh);
    if (actor) {
        body->GetActor()->SetOrientation(actor->GetOrientation());
        body->SetPosition(actor->GetPosition()); // the pose update takes the orientation too
    }
    body->SetColor(color);
    item->SetName(name);
    item->SetDisplayText(displayText);
    item->SetRepresentation(std::move(body));
    item->AssignOwners();
    return item;
}
