// TMainForm: the planning viewer's main window. Holds the loaded volume (TRawData), the
// layout manager and the 3D item collection, reads the study lines of the hand-over,
// opens and saves projects, and sends viewer messages back to the browser.
//
// One instance per viewer run (made by xCreate, deleted by xExec). GUI thread only.
#pragma once

#include "OrvanCAD/core/xEventInterfaces.h"

#include <QByteArray>
#include <QColor>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <memory>

class QLabel;
class T3DEngine;
class TControl3DCollection;
class ViewerReport;
class TActiveToolManager;
class TItem3DCollection;
class TLayoutManager;
class TRawData;
class TObject3D;
class TUndoObject;
class TPolyObjectVTK;
class vtkTransform;
class vtkActor;
class vtkPolyData;
class TItem3D;

namespace ruz {
class Client;
}

class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    TMainForm(ruz::Client *client, int viewerFlags, QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~TMainForm() override;

    // First show: fonts, window geometry, layout and first views.
    void ShowForTheFirstTime();
    // Splits the study lines (escaped values, see ViewerHandOverText.h) into the volume's
    // study texts and sets the study reference text.
    void ParseStudyLines(const QString &studyLines);
    // Opens a ".pr" project with its side files; false (with a message) on failure.
    bool LoadProjectFile(const QString &projectFile, const QString &projectSource);
    // Saves the project into the project folder (".pr" and ".prinfo"); false on failure.
    bool SaveProjectFile(const QString &name);
    // Imports the STL files of the study folder as scene objects.
    void ImportStudyMeshes();
    // Sets up the "Recovery" folder for unsaved projects.
    void PrepareRecoveryFolder();
    // Sends "study reference,project folder,file" through the message callback, if any;
    // returns the callback's result, 0 when none is set.
    int SendViewerMessage(const QString &file);
    // Header caption (shown on the upper toolbar).
    void SetHeaderCaption(const QString &caption);

    TRawData *rawData() const { return m_rawData.get(); }
    TLayoutManager *layoutManager() const { return m_layoutManager.get(); }
    TItem3DCollection *items3D() const { return m_items3D.get(); }
    TActiveToolManager *toolManager() const { return m_toolManager.get(); }
    TControl3DCollection *controls() const { return m_controls.get(); }
    QWidget *desktop() const { return m_desktop; }
    // The listeners of the planning views' camera changes.
    xViewWidgetCameraEventSource &CameraEventSource() { return m_cameraEvents; }

    // Builds the volume and the volume renderer state; false (with the message shown)
    // when the hand-over cannot become a volume.
    bool BuildRawData(int16_t *voxels, const int *dims, const double *spacing, const double *orientation,
                      const double *slicePositions, int windowLevel, int windowWidth, int volumeMode);
    // Refreshes the undo and redo state after an object's undo snapshots changed or it went
    // (an object that goes takes its undo steps with it).
    void UpdateUndoInformation(TUndoObject *object);

    // ---- planning undo: up to ten steps, each an object's snapshots before and after
    // Saves the object's state before a change as a new step named text (redo steps
    // beyond the cursor are dropped); answers the step's index.
    int StartUndoOperation(TUndoObject *object, const QString &text, bool created);
    // Saves the state after the change into the step; false for an index outside the list.
    bool EndUndoOperation(int index, bool created);
    // Restores the state before the last step (after the next one); false when there is
    // none or the object refuses its snapshot (nothing changes then).
    bool Undo();
    bool Redo();
    bool CanUndo() const { return m_undoCursor > 0; }
    bool CanRedo() const { return m_undoCursor < m_undoSteps.size(); }
    QString UndoText() const;
    QString RedoText() const;
    int UndoStepCount() const { return m_undoSteps.size(); }

    // After the voxels changed (flip, rotation, filter, trim, undo): the views show the
    // volume again and the volume counts as changed.
    void RefreshVolume(int mode);
    // Interactive rendering of the volume while the user drags in the 3D view.
    void SetCUDAPaused(bool paused) { m_cudaPaused = paused; }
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
    // Selects a scene object (null: none).
    void SelectObject(TObject3D *object) { m_selectedObject = object; }
    TObject3D *GetSelectedObject() const { return m_selectedObject; }
    // An object that goes is no longer selected.
    void ForgetObject(TObject3D *object);
    // The names of the items offered in the item selector.
    void AddItemName(const QString &name);
    void RemoveItemName(const QString &name) { m_itemNames.removeAll(name); }
    void ClearItemNames() { m_itemNames.clear(); }
    const QStringList &ItemNames() const { return m_itemNames; }
    // A view image was stored under the prefix (with the stack count, -1 for none).
    void ImageAdded(const QString &prefix, int count);
    int ImagesAdded() const { return m_imagesAdded; }
    // The frame of the GPU path tracer shown behind the 3D view (RGB, the view's size); there
    // is none while the path tracer does not run.
    bool HasCurrentFrame() const { return !m_currentFrame.isEmpty(); }
    const QByteArray &CurrentFrame() const { return m_currentFrame; }
    // Emits a user action for the context help and other listeners.
    void emitGlobalAction(int action) { Q_EMIT globalAction(action); }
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
    QString recoveryFolder;
    QString loadedProjectFile;
    bool ready = false;

Q_SIGNALS:
    void globalAction(int action);

public Q_SLOTS:
    void FinishCPRCurve();
    void FinishPoly();
    void implantLayoutSliderChanged(int value);
    void implantLayoutSliderReset();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct UndoStep {
        TUndoObject *object;
        QString text;
        int before;
        int after;
    };

    ruz::Client *m_client;
    int m_viewerFlags;
    std::unique_ptr<TRawData> m_rawData;
    std::unique_ptr<TLayoutManager> m_layoutManager;
    std::unique_ptr<TItem3DCollection> m_items3D;
    std::unique_ptr<TActiveToolManager> m_toolManager;
    std::unique_ptr<T3DEngine> m_engine;
    xViewWidgetCameraEventSource m_cameraEvents;
    QByteArray m_currentFrame;
    bool m_toothPlacement = false;
    QLabel *m_captionLabel = nullptr;
    QWidget *m_desktop = nullptr;
    QLabel *m_hintLabel = nullptr;
    std::unique_ptr<TControl3DCollection> m_controls;
    std::unique_ptr<ViewerReport> m_report;
    QVector<UndoStep> m_undoSteps;
    int m_undoCursor = 0;
    bool m_cudaPaused = false;
    int m_imagesAdded = 0;
    TObject3D *m_selectedObject = nullptr;
    QPointer<TPolyObjectVTK> m_currentSurface;
    QPointer<TPolyObjectVTK> m_currentVolumeSource;
    vtkTransform *m_volumeTransform = nullptr; // owned (released in the destructor)
    QStringList m_itemNames;
    int m_refreshedDims[3] = {0, 0, 0};
};

// Builds the main form's volume from the hand-over (volume mode 1 a volume, 2 the
// one-voxel placeholder), publishes it as the process-wide volume and creates the volume
// renderer state. Returns 1, or 0 after telling the user why the series was refused.
int LoadRawData(TMainForm *form, int16_t *voxels, const int *dims, const double *spacing, const double *orientation,
                const double *slicePositions, int windowLevel, int windowWidth, int volumeKind);
