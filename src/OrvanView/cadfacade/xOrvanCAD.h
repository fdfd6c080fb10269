// xOrvanCAD: the one object through which the planning workspace reaches the CAD half of
// the program.
//
// It owns the process's CAD document for the whole run and installs the document's host
// services once, in its constructor (settings scoped by CAD type, progress splash, busy
// cursor, view-frame decorations, dialogs, context menus). Entering a CAD layout builds
// the CAD environment around the loaded CT and the panoramic curve, registers the facade
// for the framework's tool, undo, view-layout and object notices and tells the module
// listeners; leaving reverses this. In between it offers a flat table of queries and
// commands that are safe at any time: while no CAD module is active every query answers
// false, 0, null or an empty text and every command does nothing. Imports of planning
// objects into the document (implants, teeth as a wax-up, scans, STL files) are members
// too; they convert planning coordinates (voxel units of the smallest spacing) into CAD
// millimetres through ApplyVolumeTransform.
//
// Lifetime: created on the first Instance call (thread-safe) and destroyed when the
// application quits (QCoreApplication::aboutToQuit) or at process exit, whichever comes
// first: its Qt objects must go while the application still exists.
//
// Thread safety: GUI thread only, but for the undo and object listeners, which the CAD
// framework may call on a progress job's worker; they only set atomic pending bits that
// the GUI thread reads when the progress dialog has closed. The settings services run on
// workers too and take the settings lock.
#pragma once

#include "OrvanCAD/core/xEventInterfaces.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QImage;
class QMenu;
class QWidget;
class THintWidget;
class TImplant;
class TItem3DCollection;
class TMainForm;
class TPolyObjectVTK;
class TProgressSplash;
class vtkCamera;
class vtkPolyData;
class vtkTransform;
class vtkVolume;
class xDocument;
class xMeshLabel;
class xSelection;
class xViewLayout;
class xVisualObject;
class xWidget;

// A CAD-ready copy of a planning representation (each member owned by the caller).
struct xCADMeshCopy {
    vtkTransform *transform = nullptr;
    vtkPolyData *mesh = nullptr;
    uint64_t hash = 0;
};

class xOrvanCAD : public xOrvanCADModulEventSource,
                  public xOrvanCADLayoutChangedSource,
                  public IxToolChangeEvent,
                  public IxViewLayoutChangeEvent,
                  public IxUndoManagerEvent,
                  public IxObjectsChangeEvent
{
public:
    enum CADType {
        CAD_UNKNOWN = 0,
        CAD_SURGICAL_GUIDE = 1,
        CAD_TRAY = 2,
        CAD_RECONSTRUCTION = 3,
        CAD_BONE_SEGMENTATION = 4,
        CAD_TOOTH_SEGMENTATION = 5,
        CAD_EDIT_STL = 6,
        CAD_MODEL = 7,
        CAD_EDIT_STL_ONLY = 9,
        CAD_CROWN_SEGMENTATION = 10,
        CAD_SEGMENTATION_TOOLS = 12,
    };
    // Pending main-window refreshes noted on a worker thread.
    enum PendingBit : uint8_t { PendingObjects = 1, PendingUndo = 2 };

    static xOrvanCAD *Instance();
    ~xOrvanCAD() override;
    xOrvanCAD(const xOrvanCAD &) = delete;
    xOrvanCAD &operator=(const xOrvanCAD &) = delete;

    // ---- tables (no active module needed)
    static int CADTypeOfPage(int layoutType);
    // Desktop view (1 to 13) of a CAD arrangement (0 to 11); 0 outside the table.
    static int DesktopViewOfArrangement(int arrangement);
    // CAD arrangement of a desktop view; -1 for 9 and numbers outside 1 to 13.
    static int ArrangementOfDesktopView(int desktopView);
    // The process-wide style sheet every CAD side-panel page appends.
    static const QString &CADPanelStyleSheet();
    static int PanelScrollBarWidth() { return 8; }
    static int PanelFrameMargin() { return 2; }
    static double DevicePixelRatio();

    // ---- lifetime of the module
    xViewLayout *StartCADModule(TMainForm *mainWindow, int arrangement, vtkVolume *volumeProp);
    void StopCADModule();
    void CreateSidePanels();
    void UpdatePanelGeometry();
    void NotifyLayoutChanged(int layoutType);

    // ---- state queries
    bool IsCADActive() const { return m_viewLayout != nullptr; }
    int GetCADType() const;
    int GetLayoutType() const;
    xWidget *GetCurrentTool() const;
    int GetCurrentToolId() const;
    bool AppendCurrentToolName(QStringList &names) const;
    bool HasObjectOfType(int type) const;
    bool CanUndo() const;
    bool CanRedo() const;
    QString GetUndoText() const;
    QString GetRedoText() const;
    bool IsPlanningModeAllowed() const;
    bool IsNotEditSTLOnly() const;
    int GetCADDesktopView() const;
    xDocument *GetDocument() const { return m_document.get(); }
    TMainForm *GetMainWindow() const;
    THintWidget *GetHintPanel() const { return m_hintPanel; }
    QWidget *GetObjectsPanel() const { return m_objectsPanel; }
    uint8_t GetPendingBits() const { return m_pending.load(); }

    // ---- commands (nothing while inactive unless said otherwise)
    void SetPlanningModeOverride(std::optional<bool> allowed); // either state
    void Undo();
    void Redo();
    void ClearUndoHistory();
    bool StartTool(int toolId, xWidget **tool = nullptr);
    bool SetCADProperty(int id, float value, float minimum, float maximum, float step);
    void SetCADDesktopView(int desktopView);
    void SetCADViewArrangement(int arrangement);
    bool ResetMain3DCamera(const double *bounds = nullptr);
    void ResetSlicePosition();
    void ResetViews();
    bool AlignCameraWithVolume(vtkCamera *camera, bool applyVolumeTransform);
    bool RenderThumbnail(QImage &image, int width, int height);
    void HideSlicePlanes();
    void ShowSlicePlanes();
    void ShowSlicePlanesAlt();
    void SetContrastMode(bool on);
    void SetTypesVisible(const std::vector<int> &types, bool visible);
    void ToggleObjectsVisibility(const std::vector<int> &types);
    void ToggleTypeVisibility(int type);
    void ToggleVolumeVisibility();
    void ToggleContactsPanel();
    void ToggleObjectsTreePanel();
    void ToggleSectionalViewPanel();
    void ToggleMaximizedView(QWidget *frame);
    void ShowHint(const QString &text); // either state
    void ShowActiveToolHint();
    void ShowObjectsPanel();
    void HideObjectsPanel();
    void SetObjectsPanelEnabled(bool enabled);
    void SetLayoutType(int layoutType);
    void PerformLayoutAction(int argument);
    void SetMainWindowWidget(QWidget *widget); // either state
    void SetProjectLocation(const QString &folder, const QString &name);
    void ClearProjectLocation();
    QString GetProjectFolder() const { return m_projectFolder; }
    QString GetProjectName() const { return m_projectName; }
    bool SaveCADProject(const QString &folder, const QString &name);
    bool SaveCurrentCADProject();
    bool CopyCADProjectFiles(const QString &folder, const QString &oldName, const QString &newName, int currentType);
    bool RemoveProjectFiles();
    // Appends the planning-to-CAD map (scale by the smallest voxel spacing, then the volume
    // origin) to transform; inverted when invert is set. Needs no active module.
    void ApplyVolumeTransform(vtkTransform *transform, bool invert) const;
    void Log(const QString &text) const;

    // ---- imports of planning objects
    void ImportObject(const std::shared_ptr<xVisualObject> &object, bool recordUndo, bool defaultToolFirst);
    void ImportImplants(bool recordUndo);
    void ImportTeethAsWaxup(bool recordUndo);
    std::shared_ptr<xMeshLabel> ImportImplant(TImplant *object, int cadType);
    std::shared_ptr<xMeshLabel> CreateImplantMeshes(TPolyObjectVTK *representation, const QString &name, int cadType);
    // false (and a message naming the file) when the file adds nothing.
    bool AddMeshFromFile(const QString &path);
    void GetCADTransform(TPolyObjectVTK *representation, vtkTransform *target) const;
    xCADMeshCopy GetCADMesh(TPolyObjectVTK *representation) const;
    static int IsImportedScanName(const QString &name);

    // ---- context menus (host service 26)
    static QMenu *CreateContextMenu(QWidget *parent);

    // ---- listeners of the CAD framework
    void OnToolChanged(IxToolChangeEvent *sender, TTool newTool, TTool previousTool) override;
    void OnLayoutTypeChanged(void *sender, int newType, int oldType) override;
    void OnViewsPlaced(xViewLayout *layout, int layoutType) override;
    void OnUndoHistoryChanged(IxUndoManagerEvent *sender, int code) override;
    void OnUndoOperationEnded(IxUndoManagerEvent *sender) override;
    void OnObjectsChanged(IxObjectsChangeEvent *sender, int kind, int objectId) override;
    void OnProgressEvent(int event);

private:
    xOrvanCAD();
    void InstallHostServices();
    void OnViewLayoutChanging();
    void OnViewLayoutPlaced();
    void OnUndoChanged();
    void RefreshUndoControls() const;
    bool IsMainWindowThread() const;
    void ReleasePanels();
    void RefreshToolbarStates() const;
    void BuildVolumeRecord(vtkVolume *volumeProp);
    void BuildPanoramicReslice();
    void AddImplantPartLabel(TPolyObjectVTK *representation, const QString &name, const QString &displayText,
                             int type, vtkTransform *volumeTransform, bool maxilla, bool recordUndo,
                             xSelection &selection);
    vtkTransform *NewCADSpaceTransform(TPolyObjectVTK *representation, vtkTransform *volumeTransform) const;
    bool IsMaxillaCurve() const;
    TItem3DCollection *Items3D() const;
    bool UsesUSToothNumbers() const;

    std::unique_ptr<xDocument> m_document;
    TProgressSplash *m_progressSplash = nullptr;
    QWidget *m_progressOverlay = nullptr;
    xViewLayout *m_viewLayout = nullptr;
    // The main window may go before the facade (tests make several): a guarded pointer.
    QPointer<TMainForm> m_mainWindow;
    THintWidget *m_hintPanel = nullptr;
    QWidget *m_objectsPanel = nullptr;
    QWidget *m_contactsPanel = nullptr;
    QWidget *m_sectionalViewPanel = nullptr;
    QString m_projectFolder;
    QString m_projectName;
    std::atomic<uint8_t> m_pending{0};
    std::optional<bool> m_planningModeOverride;

    friend struct xOrvanCADAccess;
};
