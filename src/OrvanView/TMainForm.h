// TMainForm: the planning viewer's main window. The side tabs on the left switch between
// the planning steps (layout types of the layout manager, each with its wizard page), the
// upper toolbar carries save, undo, redo, layout and help, and the presenter windows fill
// the view area. It holds the loaded volume and the volume rendering resources (the
// process-wide volume table), the scene collections and the planning undo list, reads the
// study lines of the hand-over, opens and saves projects and sends viewer messages back to
// the browser.
//
// One instance per viewer run (made by xCreate, deleted by xExec); its destructor stores
// the window geometry and takes everything down in a fixed order. GUI thread only.
#pragma once

#include "OrvanCAD/core/xEventInterfaces.h"
#include "OrvanView/xEventManager.h"

#include <QByteArray>
#include <QColor>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>

class CXml;
class QImage;
class QLabel;
class TProgressSplash;
class TPreemptiveProjectSaver;
class QHBoxLayout;
class QVBoxLayout;
class T3DEngine;
class THelpSystem;
class TMainTabWidget;
class TUpperToolbar;
class TControl3DCollection;
class ViewerReport;
class TCustomReportsWizard;
class TActiveToolManager;
class TItem3DCollection;
class TItem2DCollection;
class TLayoutManager;
class TRawData;
class TObject3D;
class TUndoObject;
class TPolyObjectVTK;
class vtkTransform;
class vtkRenderer;
class xVolumeVTK;
class QFont;
class xViewWidgetBase;
class vtkActor;
class vtkPolyData;
class TItem3D;
class TImplant;

namespace ruz {
class Client;
}

class TMainForm : public QMainWindow, public IxOrvanCADModulEvent
{
    Q_OBJECT
public:
    TMainForm(ruz::Client *client, int viewerFlags, QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~TMainForm() override;

    // The generated form: central widget, outer and inner horizontal layouts, the view area
    // (parent of the presenter windows) and its vertical layout.
    struct FormUi {
        QWidget *centralWidget = nullptr;
        QHBoxLayout *outerLayout = nullptr;
        QHBoxLayout *innerLayout = nullptr;
        QWidget *viewArea = nullptr;
        QVBoxLayout *viewAreaLayout = nullptr;
    };

    // First show: window geometry, layout manager with its presenter windows, the first
    // layout and the hint panel; then the window is shown.
    void ShowForTheFirstTime();
    // The process-wide module flag word of the running viewer (bits: 1 CD viewer, 2
    // surgical-guide work, 8 reports and advanced tools, 16 segmentation workspace).
    static int ModuleFlags();
    static int IsVesselAnalysis();
    static int IsFreeFormMode();
    // Process-wide volume table: slots 0 to 2 volumes (0 the loaded one), null when empty.
    static TRawData *GetVolumeSlot(int slot);
    // Slot 3: the volume rendering resources, null when they could not be made.
    static T3DEngine *GetEngine();
    // Names of the four built-in 3D templates ("X-Ray", "Bones", "Soft Tissues", "Teeth").
    const QStringList &TemplateNames() const { return m_templateNames; }
    const FormUi &formUi() const { return m_ui; }
    // Splits the study lines (escaped values, see ViewerHandOverText.h) into the volume's
    // study texts and sets the study reference text.
    void ParseStudyLines(const QString &studyLines);
    // ---- project files (TMainFormProject.cpp)
    // Reads the planning state of a ".pr" (with its ".stlinfo", the bookmarks, templates
    // and layout); minfname is an optional second document. 1, or 0 with a message when
    // the ".pr" cannot be read (then nothing changes).
    int LoadProjectFile(const QString &fname, const QString &minfname);
    // Saves the ".mobile", ".prinfo", ".stlinfo" and ".pr" set under the project name given
    // (not a path; empty: asks). 1 when the set was written; 0 when nothing was (wizard
    // open, no name, overwrite refused) or a file could not be written, and then the old
    // files stay as they were and the changes still count as unsaved.
    int SaveProjectFile(const QString &name = QString());
    // Writes the buffer through a save file in about 20 chunks (on a worker thread, while
    // meanwhile runs here) with progress on the save splash; 1, or 0 (after a warning) when
    // the file could not be written.
    int WriteVolumeFile(const char *buffer, qint64 bytes, const QString &path,
                        const std::function<void()> &meanwhile = {});
    // Replaces working template i (0 to 3, "CT/Dental/<name>.3dv") by its factory copy
    // ("Wizard_Template_<i>.3dv") in the user's template folder; a missing or damaged
    // factory copy keeps the working copy.
    void ResetDefaultTemplate(int i);
    // All four, unless the viewer runs as a CD viewer.
    void CopyDefaultDentalTemplates();
    // ---- surface objects (TMainFormSurfaces.cpp). Kinds: 29 anatomy model ("Anatomy"),
    // 30 wax-up prosthesis ("Waxup-Prosthesis"), 33 any other mesh; kinds 29 and 30 are the
    // object's type, 33 is a mesh object (an implant of subtype 33).
    // A surface object from an STL file in millimetres (an empty path asks for one); its
    // colour from the kind's setting (green for a "_Markers" jaw scan). Null when cancelled
    // or the file holds no mesh.
    TImplant *CreateSurfaceObject(const QString &name, int type, int subType, const QString &file, int enabled);
    // Keeps a copy of the object's STL in the output folder as "[<name>].stl" (a "_" more in
    // front while the name is taken), with a ".png" preview in the partner output style.
    // The object is unchanged; false (reported) when the copy failed.
    bool importSTLObject(TImplant *object);
    // The output folder: "Custom"/"CP_OUTPUT_FOLDER" + "/", else the project folder.
    QString OutputFolder() const;
    // The kind of a surface object (29, 30, 33), 0 for other objects.
    static int SurfaceKind(const TObject3D *object);
    // Name of a "_Markers" scan of a jaw ("Upper jaw_Markers", "Lower jaw_Markers" ...).
    static bool IsMarkersScanName(const QString &name);
    // The partner output style ("MainSettings"/"PartnerOutputStyle", 1 = on).
    static bool IsPartnerOutputStyle();
    // Standard models: -1 deletes, 0 hides, other values show (or create through the file
    // chooser, which then is the result) the first object of the type.
    TImplant *SetImplantSTLModelVisibility(int visible, int type, const QString &text, int transparency = 100);
    // 1 with "Implant"/"CUSTOM_SETTING_1" set, else 2 for surgical-guide work, else 0.
    int CanExportOriginalSTL() const;
    // Creates a hidden surface object from every STL file directly in the project folder
    // (kind and name from the file name) and marks nothing as changed (TMainFormSurfaces.cpp).
    void ImportProjectFolderSTLs();
    // The project's recovery copy: a new auto-saver for the parent of the project folder and
    // the project name ("unsaved_project" without one), replacing the previous one; none
    // for a project opened from a "Recovery" folder (TMainFormSteps.cpp).
    void CreateProjectSaver();
    TPreemptiveProjectSaver *projectSaver() const { return m_projectSaver.get(); }
    // Imports the tutorial videos from a chosen ZIP archive: unpacked into a fresh folder
    // first, they replace the old videos only when the whole archive came out; false (the
    // old videos kept, the user told) otherwise or when nothing was chosen.
    bool ImportTutorials(QWidget *parent);
    // ---- reports (TMainFormReports.cpp)
    // The patient and study lines of the viewer entry ("KEY=value" per line, a later key
    // replacing an earlier one) go to the volume's patient record and the implant report.
    void SetPatientParameters(const QString &parameters);
    // Numbers a new report tab in an export document: "TAB_COUNT" + 1, the tab's type and
    // empty image and object lists; the record's keys then point below the new tab.
    struct ReportExport {
        CXml *document = nullptr;
        QString imageKey;
        QString objectKey;
    };
    void AddReportTab(ReportExport &record, const QString &tabType);
    // Sends the implant plan to the cloud service as a drill report; the private temporary
    // file goes when the request ends. False when the file could not be written.
    bool ShowDrillReport();
    // Sends "study reference,project folder,file" through the message callback, if any;
    // returns the callback's result, 0 when none is set.
    int SendViewerMessage(const QString &file);
    // Header caption (shown on the upper toolbar).
    void SetHeaderCaption(const QString &caption);
    // ---- window (TMainFormWindow.cpp)
    // The "CompanyInfo"/"Title" setting, "  -  " and the name in double quotation marks.
    void SetWindowTitle(const QString &name);
    void SetToolbarTitle(const QString &text);
    // True when closing asks the save question: the items or the volume changed since the
    // last save, or a reconstruction CAD document is open.
    bool HasUnsavedChanges() const;
    // The layout manager's bookmarks: adding asks before overwriting (1 added, 0 not).
    int AddBookmark(const QString &name, xViewWidgetBase *view);
    void DeleteBookmark(const QString &name);
    void ShowBookmark(const QString &name);
    // Packed 8-bit RGB rows, bottom row first, into an opaque picture.
    static void RenderPixelsToImage(QImage *image, const unsigned char *rgb, int width, int height);
    // Every shown mesh object (subtype 33) is clipped to the volume's thin slab while it is
    // on; switching it off shows every mesh object whole again.
    void ApplyThinSlabToMeshes();
    // Adds the probe sphere (object type 37) to the 3D collection.
    void CreateProbeSphere();
    // ---- commands (TMainFormCommands.cpp)
    // The interactive tool follows a selection change when switchTool is set (pins and
    // implants get the selection tool); the wizard pages hear of it.
    void SelectObject(TObject3D *object, bool switchTool = false);
    // An object was edited: the selection tool follows a pin or implant, and the wizard
    // pages hear of it.
    void ObjectChanged(TObject3D *object);
    // A 3D item is being moved by a tool or the navigation buttons.
    void NotifyPanelsItemMoved(TItem3D *item);
    // The names of the global action events (the context help's keys), by value; empty
    // for a value outside 0 to 33.
    static QString GlobalActionName(int action);
    static QString GetSurgicalGuideName() { return QStringLiteral("Surgical Guide"); }
    // Opens a new tab set of that type in the viewer report: the report's next pictures and
    // objects go under "TAB_<t>::IMAGES::" and "TAB_<t>::OBJECTS::".
    static void OpenReportImageSet(ViewerReport *report, const QString &setType);
    // A view captured a picture into the viewer report under the image prefix: the reports
    // panel adds it to the report editor.
    void ReportImageAdded(const QString &imagePrefix);
    TCustomReportsWizard *reportsPanel() const { return m_reportsPanel; }
    // The volume object of the 3D view (also while its presenter is hidden), or null.
    xVolumeVTK *GetVolume() const;
    // The renderer of the 3D view widget, or null.
    vtkRenderer *Get3DRenderer() const;
    // Replaces the process-wide measurement font.
    void SetMeasurementFont(const QFont &font);
    // CAD module opened (1) and closed (2).
    void OnCADModuleStarted(IxOrvanCADModulEvent *sender) override;
    void OnCADModuleStopping(IxOrvanCADModulEvent *sender) override;

    TRawData *rawData() const { return m_rawData.get(); }
    TLayoutManager *layoutManager() const { return m_layoutManager.get(); }
    TItem3DCollection *items3D() const { return m_items3D.get(); }
    // The measurements and marks of the 2D views.
    TItem2DCollection *items2D() const { return m_items2D.get(); }
    TActiveToolManager *toolManager() const { return m_toolManager.get(); }
    TControl3DCollection *controls() const { return m_controls.get(); }
    QWidget *desktop() const { return m_ui.viewArea; }
    TMainTabWidget *sideTabs() const { return m_sideTabs; }
    TUpperToolbar *upperToolbar() const { return m_upperToolbar; }
    THelpSystem *helpSystem() const { return m_helpSystem; }
    // Enabled state of the upper toolbar's Save and Layout buttons.
    void UpdateToolbarButtons();
    // The visible wizard pages hear that the objects changed (null: no object in particular).
    void NotifyPanelsObjectChanged(TObject3D *object);
    // An object was just marked deleted: the current panel's ObjectsChanged, then ObjectRemoved.
    void NotifyPanelsObjectRemoved(TObject3D *object);
    int panelNotices() const { return m_panelNotices; }
    // The listeners of the planning views' camera changes.
    // The planning views' camera and item-representation notices (owned for the window's life).
    xEventManager *eventManager() const { return m_eventManager.get(); }
    xViewWidgetCameraEventSource &CameraEventSource() { return *m_eventManager; }
    // After a layout arrangement: a new cross-hair on the coordinate system that drives
    // the views (TMainFormViewControls.cpp).
    void SetupViewControls();
    // The coordinate system of the layout is switched on and every control takes its owners.
    void AssignViewControls();
    // Re-drawn outlines of scene objects in the planning views.
    xItemRepresentationEventSource &ItemRepresentationEventSource() { return *m_eventManager; }

    // Builds the volume and the volume renderer state; false (with the message shown)
    // when the hand-over cannot become a volume.
    bool BuildRawData(int16_t *voxels, const int *dims, const double *spacing, const double *orientation,
                      const double *slicePositions, int windowLevel, int windowWidth, int volumeMode);
    // ---- planning undo: at most ten steps, each an object's snapshots before and after;
    // the undo index is the last done step (-1: nothing to undo). While a CAD document is
    // active, Undo and Redo act on the CAD history.
    // Opens a step (redo steps beyond the index are dropped); answers its index.
    Q_SLOT int StartUndoOperation(TUndoObject *obj, const QString &undo_text, int objectCreated = 0);
    // Closes a step: 1, or 0 for an index outside the list or a second close.
    Q_SLOT int EndUndoOperation(int operation_link_index, int objectCreated = 0);
    // Undoes the step at the undo index; 1 when something remains to undo afterwards.
    Q_SLOT int Undo();
    Q_SLOT void Redo();
    // Drops the steps of a dying object (with one) and refreshes the undo and redo buttons.
    Q_SLOT void UpdateUndoInformation(TUndoObject *obj = nullptr);
    Q_SLOT void ClearUndoStack();
    bool CanUndo() const { return m_undoIndex >= 0 && m_undoIndex < m_undoSteps.size(); }
    bool CanRedo() const { return m_undoIndex + 1 >= 0 && m_undoIndex + 1 < m_undoSteps.size(); }
    QString UndoText() const;
    QString RedoText() const;
    int UndoStepCount() const { return m_undoSteps.size(); }
    int UndoIndex() const { return m_undoIndex; }

    // After the voxels changed (flip, rotation, filter, trim, undo): the views show the
    // volume again. With keep 0 the volume also counts as changed and the 3D view builds
    // its volume mapper anew (cropping box reset) and renders it in high quality.
    void RefreshVolume(int keep);
    // The path tracer pauses while the user drags in a view; resuming needs the GPU renderer
    // to be switched on (setting "CUDA"/"Enabled").
    void SetCUDAPaused(bool paused);
    bool IsCUDAPaused() const { return m_cudaPaused; }
    void ShowHint(const QString &text);
    QString GetHint() const;
    // The surface a surface wizard edits and the object holding its editable volume
    // (either may be null); undo of a volume edit regenerates that surface.
    void SetCurrentSurface(TPolyObjectVTK *surface, TPolyObjectVTK *volumeSource);
    TPolyObjectVTK *CurrentSurface() const;
    TPolyObjectVTK *CurrentVolumeSource() const;
    // A new mesh object (type 8, subtype 33) of the 3D collection showing the mesh, placed
    // as the actor (when given), named and coloured; null when the collection is full or
    // missing.
    TItem3D *AddSurfaceObject(vtkActor *actor, vtkPolyData *mesh, const QString &name, const QColor &color,
                              const QString &displayText);
    // The volume transform of the undercut layout: the undercut surface is placed by it
    // (identity until a wizard sets it).
    vtkTransform *VolumeTransform();
    TObject3D *GetSelectedObject() const { return m_selectedObject; }
    // An object that goes is no longer selected.
    void ForgetObject(TObject3D *object);
    // The measurement name list: each new item's name (an empty name is not added), the
    // first equal entry removed when the item goes.
    void AddItemName(const QString &name);
    void RemoveItemName(const QString &name) { m_itemNames.removeOne(name); }
    void ClearItemNames() { m_itemNames.clear(); }
    const QStringList &ItemNames() const { return m_itemNames; }
    // A view image was stored under the prefix (with the stack count, -1 for none).
    void ImageAdded(const QString &prefix, int count);
    int ImagesAdded() const { return m_imagesAdded; }
    // The frame of the GPU path tracer shown behind the 3D view (RGB, the view's size); there
    // is none while the path tracer does not run.
    bool HasCurrentFrame() const { return !m_currentFrame.isEmpty(); }
    const QByteArray &CurrentFrame() const { return m_currentFrame; }

    // Tooth labels that carry an implant or a tooth marker already.
    QStringList UsedToothLabels() const;
    // The "Use Implant Library" answer of the last tooth question.
    bool UseImplantLibrary() const { return m_useImplantLibrary; }
    // Tooth markers are placed on the 3D view while this is on.
    void SetToothPlacementActive(bool on) { m_toothPlacement = on; }
    bool IsToothPlacementActive() const { return m_toothPlacement; }
    ruz::Client *cloudClient() const { return m_client; }
    int viewerFlags() const { return m_viewerFlags; }

    QString fileToOpen;
    QString projectName;
    QString projectFolder; // absolute, ends with "/"
    QString patientText;
    QString headerCaption;
    QString studyReference;
    QString loadedProjectFile;
    bool ready = false;
    // Set to 1 by the viewer entry point at the end of its project set-up; until then the
    // 3D presenter lookup also accepts a hidden 3D window.
    unsigned char startUpDone = 0;
    // 1 while the 3D presenter shows the path tracer's frame.
    int pathTracerImage = 0;
    QString stlFileName;
    QString surfaceOutputPath;

public Q_SLOTS:
    // The tooth map question for the jaw of the active panoramic curve: the chosen
    // positions become the collection's next tooth names.
    void btnIdentifyToothClicked();
    // The step buttons: a recovery copy first (outside the CAD module), then the layout
    // manager's step flow.
    void WizardNext();
    void WizardBack();
    void WizardTutorial();
    // Opens the panel of the CAD document's selected design job (entering the CAD module
    // first); without a selected job the reconstruction set-up step and a message.
    int ShowReconstructionWizardOnTab();
    // A global action event (0 to 33, see GlobalActionName) for the context help.
    void emitGlobalAction(int action);
    // Shows the sending button's tool tip as the hint.
    void InfoChangeOnButtonEnter();
    // A nerve being drawn is finished before it is hidden; then the visibility is set.
    void SetItemVisibility(TObject3D *Sender, int visibility);
    // The probe sphere on the axial view is switched on or off.
    void ShowProbeTool(bool showTool);
    void setAirwaysLayout();
    void setImplantLayout();
    void onDock(Qt::DockWidgetArea Sender);
    void offDock();
    void toggleHelpForCurrentLayout();
    void FinishCPRCurve();
    // The panoramic drawing step: the jaw curve (subtype 25) becomes active, or a new
    // "Maxilla_CPR" curve is made, and the curve tool runs on it until the finish button.
    void ActivateCPRDrawing();
    // A new dental ("Custom Dental") or custom ("Custom") curve in the panoramic layouts
    // 4 and 5, every other curve hidden, with the curve tool on it.
    void startDentalCPR();
    void startCustomCPR();
    void FinishPoly();
    void implantLayoutSliderChanged(int value);
    void implantLayoutSliderReset();
    void set3DLayout();
    void setMPRLayout();
    void setTMJLayout();
    void setCephalometryLayout();
    void setAdvancedToolsWizard();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void toolbarMovedSlot();

private:
    struct UndoStep {
        TUndoObject *object;
        QString text;
        int start;
        int end;
        int objectCreated;
    };

    void BuildFormUi();
    // The image changed: the volume counts as changed and the 3D view renders it anew.
    void RebuildVolumeRendering();
    QImage Take3DScreenshot();
    void RestoreProjectTemplates(const CXml &pr);
    void BuildSideTabs();
    void BuildWizardPages();
    void OnLayoutChosen(int layoutType);
    void ChooseNerveDrawing();
    void OpenLayoutChooser();

    ruz::Client *m_client;
    int m_viewerFlags;
    FormUi m_ui;
    TUpperToolbar *m_upperToolbar = nullptr;
    TMainTabWidget *m_sideTabs = nullptr;
    TCustomReportsWizard *m_reportsPanel = nullptr;
    THelpSystem *m_helpSystem = nullptr;
    QStringList m_templateNames;
    int m_refreshAll2D = 1;
    int m_alwaysSnapToImplant = 0;
    int m_frameBorder = 0;
    int m_panelNotices = 0;
    std::unique_ptr<TRawData> m_rawData;
    std::unique_ptr<TLayoutManager> m_layoutManager;
    std::unique_ptr<TItem3DCollection> m_items3D;
    std::unique_ptr<TItem2DCollection> m_items2D;
    std::unique_ptr<TActiveToolManager> m_toolManager;
    std::unique_ptr<T3DEngine> m_engine;
    std::unique_ptr<xEventManager> m_eventManager;
    QByteArray m_currentFrame;
    bool m_toothPlacement = false;
    std::unique_ptr<TControl3DCollection> m_controls;
    std::unique_ptr<ViewerReport> m_report;
    QVector<UndoStep> m_undoSteps;
    int m_undoIndex = -1;
    bool m_cudaPaused = false;
    int m_imagesAdded = 0;
    TObject3D *m_selectedObject = nullptr;
    QPointer<TPolyObjectVTK> m_currentSurface;
    QPointer<TPolyObjectVTK> m_currentVolumeSource;
    vtkTransform *m_volumeTransform = nullptr; // owned (released in the destructor)
    QStringList m_itemNames;
    int m_refreshedDims[3] = {0, 0, 0};
    TProgressSplash *m_saveSplash = nullptr; // during a save only
    std::unique_ptr<TPreemptiveProjectSaver> m_projectSaver;
    bool m_useImplantLibrary = false;
};

// Builds the main form's volume from the hand-over (volume mode 1 a volume, 2 the
// one-voxel placeholder), publishes it as the process-wide volume and creates the volume
// renderer state. Returns 1, or 0 after telling the user why the series was refused.
int LoadRawData(TMainForm *form, int16_t *voxels, const int *dims, const double *spacing, const double *orientation,
                const double *slicePositions, int windowLevel, int windowWidth, int volumeKind);
