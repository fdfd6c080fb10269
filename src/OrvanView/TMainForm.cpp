#include "OrvanView/TMainForm.h"

#include "OrvanView/project/TPreemptiveProjectSaver.h"
#include "OrvanView/objects/TCPRCurve.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/TItem3D.h"
#include "OrvanView/objects/vtk/TMeshVTK.h"
#include "OrvanView/objects/vtk/TPolyObjectVTK.h"

#include <vtkActor.h>

#include <vtkTransform.h>

#include "OrvanView/cadfacade/xOrvanCAD.h"
#include "OrvanView/GuiUtilities.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/collections/TItem2DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/chrome/TChangeLayoutWidget.h"
#include "OrvanView/chrome/THelpSystem.h"
#include "OrvanView/chrome/TUpperToolbar.h"
#include "OrvanView/panels/TBaseWizard.h"
#include "OrvanView/panels/TMainTabWidget.h"
#include "OrvanView/presenters/TPresenterWindow3D.h"
#include "OrvanView/report/ViewerReport.h"
#include "OrvanView/collections/TControl3DCollection.h"
#include "OrvanView/objects/TDentalCoordinate.h"
#include "OrvanView/tools/xActiveTool.h"
#include "OrvanView/views/xViewWidget3D.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
#include "OrvanView/volume/TRawData.h"
#include "OrvanView/volumerender/T3DEngine.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/ViewerHandOverText.h"
#include "browser/kit/VectorMath.h"
#include "common/CXml.h"
#include "common/FileUtilities.h"
#include "common/MessageDialogs.h"
#include "common/ScreenScaling.h"
#include "common/Settings.h"
#include "common/SimpleLogger.h"
#include "common/UserDataFolder.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QResizeEvent>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
namespace main_form_detail {

int g_moduleFlags = 0;
int g_vesselAnalysis = 0;
int g_freeFormMode = 0;
TRawData *g_volumes[3] = {nullptr, nullptr, nullptr};
T3DEngine *g_engine = nullptr;

} // namespace main_form_detail
} // namespace

using namespace main_form_detail;

int TMainForm::ModuleFlags()
{
    return g_moduleFlags;
}

int TMainForm::IsVesselAnalysis()
{
    return g_vesselAnalysis;
}

int TMainForm::IsFreeFormMode()
{
    return g_freeFormMode;
}

TRawData *TMainForm::GetVolumeSlot(int slot)
{
    return slot >= 0 && slot < 3 ? g_volumes[slot] : nullptr;
}

T3DEngine *TMainForm::GetEngine()
{
    return g_engine;
}

TMainForm::TMainForm(ruz::Client *client, int viewerFlags, QWidget *parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), m_client(client), m_viewerFlags(viewerFlags)
{
    m_eventManager = std::make_unique<xEventManager>();
    BuildFormUi();
    g_moduleFlags = viewerFlags;
    xOrvanCAD::Instance()->ClearProjectLocation();
    m_refreshAll2D = ReadIntSetting(QStringLiteral("MainSettings"), QStringLiteral("RefreshAll2D"), 1);
    m_alwaysSnapToImplant = ReadIntSetting(QStringLiteral("MainSettings"), QStringLiteral("AlwaysSnapToImplant"), 0);
    setWindowIcon(QIcon(GetUserDataFolder() + QStringLiteral("/icon.png")));
    setStyleSheet(QStringLiteral("TMainForm { background-color: black;}"));
    MakeScreenScalingSwitch();
    m_report = std::make_unique<ViewerReport>();
    ViewerReport::SetInstance(m_report.get());
    std::fill(g_volumes, g_volumes + 3, nullptr);
    g_engine = nullptr;
    InitGuiFonts();
    m_templateNames = QStringList{QStringLiteral("X-Ray"), QStringLiteral("Bones"), QStringLiteral("Soft Tissues"),
                       QStringLiteral("Teeth")};
    CopyDefaultDentalTemplates();
    m_toolManager = std::make_unique<TActiveToolManager>();
    m_items3D = std::make_unique<TItem3DCollection>();
    m_items2D = std::make_unique<TItem2DCollection>();
    m_controls = std::make_unique<TControl3DCollection>();
    m_controls->CreateControls();
    g_vesselAnalysis = ReadIntSetting(QStringLiteral("MainSettings"), QStringLiteral("IsVesselAnalysis"), 0) == 1;
    g_freeFormMode = ReadIntSetting(QStringLiteral("MainSettings"), QStringLiteral("FreeFormMode"), 0);
    m_upperToolbar = new TUpperToolbar(QString(), QString(), viewerFlags, this);
    m_layoutManager = std::make_unique<TLayoutManager>(this);
    BuildSideTabs();
    m_ui.innerLayout->addWidget(m_sideTabs);
    connect(m_sideTabs, &TMainTabWidget::layoutChanged, this, &TMainForm::OnLayoutChosen);
    connect(m_upperToolbar->layoutButton(), &QToolButton::clicked, this, &TMainForm::OpenLayoutChooser);
    connect(m_upperToolbar->saveButton(), &QToolButton::clicked, this, [this] { SaveProjectFile(QString()); });
    connect(m_upperToolbar->undoButton(), &QToolButton::clicked, this, [this] { Undo(); });
    connect(m_upperToolbar->redoButton(), &QToolButton::clicked, this, [this] { Redo(); });
    addToolBar(m_upperToolbar);
    connect(m_upperToolbar, &TUpperToolbar::toolbarMovedSignal, this, &TMainForm::toolbarMovedSlot);
    m_ui.outerLayout->setContentsMargins(0, 0, 0, 0);
    WriteIntSetting(QStringLiteral("CUDA"), QStringLiteral("Enabled"), 0);
    UpdateUndoInformation(nullptr);
    xOrvanCAD::Instance()->xOrvanCADModulEventSource::Add(this);
    m_helpSystem = new THelpSystem(this);
    connect(m_upperToolbar->tutorialButton(), &QToolButton::clicked, this, &TMainForm::toggleHelpForCurrentLayout);
}

void TMainForm::BuildFormUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TfrmMainFormClass"));
    resize(1221, 1325);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_ui.centralWidget = new QWidget(this);
    m_ui.centralWidget->setObjectName(QStringLiteral("centralWidget"));
    m_ui.centralWidget->setStyleSheet(QStringLiteral("QWidget#centralWidget\n{\n  background-color: black;\n}\n"));
    m_ui.outerLayout = new QHBoxLayout(m_ui.centralWidget);
    m_ui.outerLayout->setObjectName(QStringLiteral("horizontalLayout_30"));
    m_ui.outerLayout->setSpacing(0);
    m_ui.outerLayout->setContentsMargins(0, 0, 0, 0);
    m_ui.innerLayout = new QHBoxLayout();
    m_ui.innerLayout->setObjectName(QStringLiteral("horizontalLayout_29"));
    m_ui.innerLayout->setSpacing(0);
    m_ui.outerLayout->addLayout(m_ui.innerLayout);
    m_ui.viewArea = new QWidget(m_ui.centralWidget);
    m_ui.viewArea->setObjectName(QStringLiteral("pnlParent"));
    m_ui.viewArea->setStyleSheet(QStringLiteral("QWidget#pnlParent { background-color: black; }"));
    m_ui.viewAreaLayout = new QVBoxLayout(m_ui.viewArea);
    m_ui.viewAreaLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    m_ui.viewAreaLayout->setSpacing(6);
    m_ui.viewAreaLayout->setContentsMargins(11, 11, 11, 11);
    m_ui.outerLayout->addWidget(m_ui.viewArea, 1);
    setCentralWidget(m_ui.centralWidget);
    setWindowTitle(QCoreApplication::translate("TfrmMainFormClass", "3D View"));
    m_ui.viewArea->hide();
}

TMainForm::~TMainForm()
{
    WriteIntSetting(QStringLiteral("MainSettings"), QStringLiteral("ToolBarOrientation"),
                    m_upperToolbar ? int(m_upperToolbar->orientation()) : int(Qt::Horizontal));
    if (m_toolManager)
        m_toolManager->SetModeTool(0, nullptr); // the active tool is switched off first
    // The geometry as Base64 text; nothing else reads the file, an unwritable one is skipped.
    QSaveFile state(GetUserDataFolder() + QStringLiteral("/state_viewer.xlb"));
    if (state.open(QIODevice::WriteOnly)) {
        state.write(saveGeometry().toBase64());
        state.commit();
    }
    RemoveFolderRecursively(GetUserDataFolder() + QStringLiteral("/tmp"));
    m_projectSaver.reset(); // a normal close leaves no recovery copy behind
    m_report.reset();
    // A running path tracer ends before the views and volumes it reads go.
    m_toolManager.reset();
    // The views go first, while the collections they report to still stand; the scene
    // objects drop their undo steps as they go, while the step list stands.
    m_layoutManager.reset();
    m_items2D.reset();
    m_items3D.reset();
    m_controls.reset();
    delete takeCentralWidget();
    m_ui = FormUi{};
    if (TRawData::Current() == m_rawData.get())
        TRawData::SetCurrent(nullptr);
    m_rawData.reset();
    std::fill(g_volumes, g_volumes + 3, nullptr);
    m_engine.reset();
    g_engine = nullptr;
    if (m_volumeTransform)
        m_volumeTransform->Delete();
    DeleteGuiFonts();
    xOrvanCAD::Instance()->SetMainWindowWidget(nullptr);
    xOrvanCAD::Instance()->xOrvanCADModulEventSource::Remove(this);
    LogLine(QStringLiteral("DESTRUCTOR Program END"));
}

void TMainForm::toolbarMovedSlot()
{
    WriteIntSetting(QStringLiteral("MainSettings"), QStringLiteral("ToolBarOrientation"),
                    int(m_upperToolbar->orientation()));
    // The view area changed its shape: the desktop is laid out anew.
    QResizeEvent event(size(), QSize(0, 0));
    QApplication::sendEvent(this, &event);
}

void TMainForm::toggleHelpForCurrentLayout()
{
    if (m_helpSystem)
        m_helpSystem->ToggleForCurrentLayout();
}

void TMainForm::OnLayoutChosen(int layoutType)
{
    m_layoutManager->SaveCrossSectionGrid(m_layoutManager->GetPresenters().value(1));
    m_layoutManager->SetLayoutType(layoutType, 1, true);
    if (m_helpSystem)
        m_helpSystem->SetLayoutType(layoutType);
    // The panoramic drawing step's panel starts the curve drawing when it is shown.
    if (layoutType == 15)
        ActivateCPRDrawing();
}

void TMainForm::ActivateCPRDrawing()
{
    if (!m_items3D)
        return;
    TCPRCurve *curve = nullptr;
    for (int i = 0; i < m_items3D->GetCount() && !curve; ++i) {
        auto *candidate = dynamic_cast<TCPRCurve *>(m_items3D->GetItem(i));
        if (candidate && !candidate->IsDeleted() && candidate->GetObjectSubType() == TCPRCurve::kDentalCurve)
            curve = candidate;
    }
    if (curve)
        m_items3D->SetCurrentCPRCurve(curve);
    else
        curve = m_items3D->CreateCPRCurve(QStringLiteral("Maxilla_CPR"));
    if (!curve)
        return;
    curve->SetEnabled(1);
    m_items3D->SetMode(5);
    m_layoutManager->UpdateVisiblePresenters();
}

void TMainForm::startDentalCPR()
{
    m_items3D->HideCPRCurves();
    m_layoutManager->SetLayoutType(4, 1, true);
    if (TCPRCurve *curve = m_items3D->CreateCPRCurve(QStringLiteral("Custom Dental")))
        curve->SetEnabled(1);
    m_items3D->SetMode(5);
    m_layoutManager->UpdateVisiblePresenters();
}

void TMainForm::startCustomCPR()
{
    m_items3D->HideCPRCurves();
    m_layoutManager->SetLayoutType(5, 1, true);
    if (TCPRCurve *curve = m_items3D->CreateCPRCurve(QStringLiteral("Custom")))
        curve->SetEnabled(1);
    m_items3D->SetMode(5);
    m_layoutManager->UpdateVisiblePresenters();
}

void TMainForm::OpenLayoutChooser()
{
    TChangeLayoutWidget chooser(m_layoutManager->desktopView(), m_items3D->FindByType(kCPRCurveObject) != nullptr,
                                this);
    if (chooser.exec() == QDialog::Accepted && chooser.chosenView() >= 0)
        m_layoutManager->SetDesktopView(chooser.chosenView(), true);
}

void TMainForm::UpdateToolbarButtons()
{
    if (!m_upperToolbar)
        return;
    if (xOrvanCAD::Instance()->IsCADActive()) {
        m_upperToolbar->saveButton()->setEnabled(xOrvanCAD::Instance()->GetCADType() != 9);
        m_upperToolbar->layoutButton()->setEnabled(xOrvanCAD::Instance()->IsPlanningModeAllowed());
        return;
    }
    m_upperToolbar->saveButton()->setEnabled(true);
    const int view = m_layoutManager ? m_layoutManager->desktopView() : 0;
    const int type = m_layoutManager ? m_layoutManager->layoutType() : 0;
    const bool drawing = view == 20 || view == 21 || view == 22 || type == 29 || type == 18;
    m_upperToolbar->layoutButton()->setEnabled(!drawing);
}

void TMainForm::NotifyPanelsObjectChanged(TObject3D *)
{
    // The panel that is shown refreshes what it lists.
    ++m_panelNotices;
    if (m_sideTabs && m_sideTabs->isVisible())
        if (TBaseWizard *wizard = m_sideTabs->GetCurrentWizard())
            wizard->ObjectsChanged();
}

void TMainForm::NotifyPanelsObjectRemoved(TObject3D *object)
{
    ++m_panelNotices;
    if (TBaseWizard *wizard = m_sideTabs ? m_sideTabs->GetCurrentWizard() : nullptr) {
        wizard->ObjectsChanged();
        wizard->ObjectRemoved(object);
    }
}

void TMainForm::RefreshVolume(int keep)
{
    if (!m_rawData)
        return;
    if (keep == 0)
        RebuildVolumeRendering();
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
    m_upperToolbar->SetHintText(text);
}

QString TMainForm::GetHint() const
{
    return m_upperToolbar->HintText();
}

void TMainForm::ForgetObject(TObject3D *object)
{
    if (m_selectedObject == object)
        m_selectedObject = nullptr;
}

void TMainForm::AddItemName(const QString &name)
{
    if (!name.isEmpty())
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
    // The curve being drawn is finished and the curve tool stops.
    const int mode = m_toolManager ? m_toolManager->GetToolMode() : 0;
    if (mode == 2 || mode == 3)
        m_toolManager->SetActiveTool(0, nullptr);
    for (int i = 0; m_items3D && i < m_items3D->GetCount(); ++i) {
        TObject3D *curve = m_items3D->GetItem(i);
        if (curve->GetObjectType() == kCPRCurveObject && curve->IsInCreation() && !curve->IsDeleted())
            curve->SetEnabled(0);
    }
}

void TMainForm::FinishPoly()
{
    for (TPresenterWindow *presenter : m_layoutManager->GetPresenters())
        presenter->ShowFinishToolbar(4, false);
}

void TMainForm::implantLayoutSliderChanged(int value)
{
    // The slider's whole degrees turn the cross-sections about their vertical axis.
    if (TDentalCoordinate *dental = m_controls ? m_controls->GetDentalCoordinate() : nullptr)
        dental->ChangeImplantLayoutAngle(DegToRad(value));
}

void TMainForm::implantLayoutSliderReset()
{
    if (TDentalCoordinate *dental = m_controls ? m_controls->GetDentalCoordinate() : nullptr) {
        dental->ChangeImplantLayoutAngle(0.0); // the sections turn back first
        dental->SetImplantLayoutAngle(0.0);    // then the slider shows 0
    }
}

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
    g_volumes[0] = m_rawData.get();
    // The rendering resources; without them the viewer goes on with slot 3 empty.
    try {
        m_engine = std::make_unique<T3DEngine>();
        m_rawData->RebuildImage(); // the engine's mappers take the image
        g_engine = m_engine.get();
    } catch (...) {
        m_engine.reset();
        ShowExceptionMessage(tr("Error initilizing 3D engine!"));
    }
    return true;
}

void TMainForm::ShowForTheFirstTime()
{
    LogLine(QStringLiteral("ShowForTheFirstTime->Begin"));
    LogLine(QStringLiteral("ShowForTheFirstTime->InitLayout"));
    if (HasSetting(QStringLiteral("MainForm"), QStringLiteral("Geometry")))
        restoreGeometry(ReadByteArraySetting(QStringLiteral("MainForm"), QStringLiteral("Geometry"), QByteArray()));
    else
        setWindowState(windowState() | Qt::WindowMaximized);
    if (isMaximized()) {
        // Fit the frame into the work area.
        const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect area = screen->availableGeometry();
            const int dx = (frameGeometry().width() - width()) / 2;
            const int dy = (frameGeometry().height() - height()) / 2;
            area.translate(dx, dy);
            area.setHeight(area.height() - 2 * dy);
            setGeometry(area);
        }
    }
    LogLine(QStringLiteral("START TMainForm::InitLayout() "));
    QApplication::setOverrideCursor(Qt::BusyCursor);
    LogLine(QStringLiteral("InitLayout()->Start"));
    m_ui.viewArea->show();
    if (m_rawData)
        std::copy(m_rawData->dims, m_rawData->dims + 3, m_refreshedDims);
    m_layoutManager->Init(m_ui.viewArea);
    m_items3D->AddObject(kSelectionObject, 0);
    m_layoutManager->SetLayoutType(m_layoutManager->GetInitialLayoutType(), 1, true);
    QApplication::restoreOverrideCursor();
    LogLine(QStringLiteral("InitLayout()->End"));
    LogLine(QStringLiteral("ShowForTheFirstTime->End"));
    m_frameBorder = (frameGeometry().width() - width()) / 2;
    if (TPresenterWindow3D *presenter = m_layoutManager->Get3DPresenter()) {
        m_upperToolbar->MoveHintInto(presenter);
        m_upperToolbar->SetHintVisible(
            ReadIntSetting(QStringLiteral("MainSettings"), QStringLiteral("ShowHint"), 1) == 1);
    }
    NotifyPanelsObjectChanged(nullptr);
    // The viewer's event loop (xExec) shows the window once the study is set.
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
    m_upperToolbar->SetCaption(caption);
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
    auto *item = m_items3D ? dynamic_cast<TImplant *>(m_items3D->AddObject(kImplantObject, kMeshObject)) : nullptr;
    if (!item)
        return nullptr;
    item->SetName(name);
    item->SetDisplayText(displayText);
    item->SetColorAll(color);
    if (!item->TakeSurfaceMesh(mesh, actor ? actor->GetMatrix() : nullptr)) {
        // Nothing to show (an empty mesh or no copy written): the object goes again.
        m_items3D->DeleteItem(item, true);
        return nullptr;
    }
    item->AssignOwners();
    return item;
}
