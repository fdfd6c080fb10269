// xVolumeVTK: the loaded CT volume in a 3D view, rendered by VTK's ray casters.
//
// It keeps how the volume looks: the transfer-function points with their window and
// level, composite or maximum-intensity blending, a shading preset, a cropping box, a
// thin slab of two clipping planes that follows the camera, and the interactive and
// high render qualities (update rates). Two mapper paths render the same look:
//  - GPU: its own vtkGPUVolumeRayCastMapper with two fragment-shader additions, a volume
//    opacity ("in_volumeOpacity": where opaque geometry lies in the depth buffer the
//    volume's colour is scaled by it, so meshes show through) and an opacity threshold
//    ("in_opacityThreshold": samples at or below it are skipped, the first sample above
//    it is refined half a step back and a quarter step back or forward);
//  - processor: the engine's one shared vtkFixedPointVolumeRayCastMapper, used when
//    "Volume/USE_GPU" is neither 1 nor 3 or after the GPU mapper failed (a VTK error
//    while it was being proven); the failure switches the process to this path. A view
//    made without the rendering engine (outside a running viewer) has its own.
// The per-render state (clipping planes, blend mode, cropping) is applied to the mapper
// in use before each render, so volume objects can share the processor mapper.
// GUI thread only.
#pragma once

#include "OrvanView/volumerender/xTemplateLook.h"
#include "OrvanView/volumerender/xTransferPoint.h"

#include <QObject>
#include <QPixmap>
#include <QTimer>

#include <vtkSmartPointer.h>

#include <cstdint>
#include <functional>
#include <vector>

class CXml;
class QImage;
class vtkCellPicker;
class vtkFlyingEdges3D;
class vtkImageResample;
class vtkProp;
class vtkStructuredPoints;
class vtkColorTransferFunction;
class vtkGPUVolumeRayCastMapper;
class vtkPiecewiseFunction;
class vtkPlane;
class vtkPointPicker;
class vtkRenderWindow;
class vtkRenderer;
class vtkVolume;
class vtkVolumeMapper;
class vtkVolumePicker;
class vtkVolumeProperty;
class vtkWorldPointPicker;
class xViewWidgetBase;

class xVolumeVTK : public QObject
{
    Q_OBJECT
public:
    explicit xVolumeVTK(xViewWidgetBase *view);
    ~xVolumeVTK() override;

    // ---- lifecycle and rendering
    void InitVolume();
    // InitVolume; false without a loaded volume image.
    bool InitPipeline();
    void CreateRenderVolumeMapper(int recreate);
    void RecreateVolumeMapper(int resetBox);
    void SetVolumeMapper();
    void Render(int quality = 1);
    void RenderHighQuality();
    void RenderInteractive();
    void SetRenderPending(int pending) { m_renderPending = pending; }
    // The deviation (mm) of the last scan-to-volume matching; -1 before one.
    void SetMatchingDelta(double delta) { m_matchingDelta = delta; }
    double GetMatchingDelta() const { return m_matchingDelta; }
    void ResetMatchingDelta() { m_matchingDelta = -1; }
    int GetRenderPending() const { return m_renderPending; }
    void ReadRenderQualitySettings();
    void SetFlyTimerActive(bool on);
    bool IsFlyTimerActive() const { return m_flyTimer.isActive(); }
    // What each fly-timer tick does besides the interactor's timer event (tests, panoramic
    // navigation).
    void SetFlyStep(std::function<void()> step) { m_flyStep = std::move(step); }
    void SetVisible(int visible);
    int IsVisible() const;
    vtkVolume *GetVolumeActor() const;
    vtkVolume *GetVolume() const { return GetVolumeActor(); }
    // The mapper in use (GPU or the shared processor mapper), null without one.
    vtkVolumeMapper *GetMapper() const { return m_mapperInUse; }
    vtkGPUVolumeRayCastMapper *GetGPUMapper() const;
    bool UsesGPUMapper() const;
    float GetVolumeOpacity() const;
    void SetVolumeOpacity(float opacity);
    float GetOpacityThreshold() const { return m_opacityThreshold; }
    void GetRenderWindowSize(int &width, int &height) const;
    // Marks the volume changed (the voxels were edited) and redraws the view.
    void RequestUpdate();
    int GetRenderCount() const { return m_renders; }

    // ---- look
    void SetTransferFunctionPoints(const std::vector<xTransferPoint> &points);
    const std::vector<xTransferPoint> &GetTransferFunctionPoints() const { return m_points; }
    void GetWindowLevel(int &window, int &level) const;
    void SetWindowLevel(int window, int level);
    void SetMip(int mip) { m_mip = mip; }
    int GetMip() const { return m_mip; }
    void SetShading(int mode);
    int GetShading() const { return m_shading; }
    // ---- 3D template files (".3dv" key-path documents; xVolumeTemplates.cpp)
    // The working templates: <user data>/3D_Templates/CT/Dental/ (ends with "/").
    static QString TemplateFolder();
    // Copies the installation's working template of that file name to the path when the
    // path has none.
    static void EnsureWorkingTemplate(const QString &path);
    // Reads a template and applies it; false (after a warning) when it cannot be read, and
    // then nothing of the volume changes.
    bool LoadTemplate(const QString &path);
    // The named template of the template folder (empty: the "DefaultTemplateName" setting,
    // else "Bones"); a name without its file falls back to "Bones". A working copy missing
    // from the user's folder is taken from the installation first. False when none exists.
    bool LoadDefaultTemplate(const QString &name);
    // Writes the current look; 1 written, 0 for an empty path or a failed write.
    int SaveTemplate(const QString &path);
    static QPixmap GetTemplateThumbnail(const CXml &document);
    void ForgetCurrentTemplate() { m_currentTemplatePath.clear(); }
    QString GetTemplateFolder() const;
    QString GetCurrentTemplatePath() const { return m_currentTemplatePath; }
    QString GetDefaultTemplatePath() const { return m_defaultTemplatePath; }
    // Base name of the template the default look came from.
    QString GetCurrentTemplateName() const;

    // Path-tracer values kept with a template.
    xPathTracerValues tracer;

    // ---- cropping box (world coordinates)
    void SetClippingBox(int on, const double *minimum = nullptr, const double *maximum = nullptr);
    void GetClippingBox(double minimum[3], double maximum[3]) const;
    void ResetClippingBox();
    bool IsClippingBoxReduced() const;
    bool IsClippingBoxOn() const { return m_clippingBoxOn != 0; }

    // ---- thin slab
    void SetThinSlab(int on, const double *centre = nullptr, const double *normal = nullptr,
                     const double *viewUp = nullptr, double halfThickness = -1);
    bool IsThinSlabOn() const;
    double GetSlabHalfThickness() const { return m_slabHalfThickness; }
    void UpdateThinSlabFromCamera();
    void UpdateThinSlabCenter();
    void GetThinSlabPlanes(double normal[3], double farOrigin[3], double nearOrigin[3]) const;
    // The centre and normal of the last slab set (also after it was switched off); false
    // while no slab was ever set.
    bool GetLastThinSlab(double centre[3], double normal[3]) const;

    // ---- background and camera
    void ApplyBackgroundColors();
    void GetBackground(double &r, double &g, double &b) const;
    double GetCameraDistance() const;
    void ResetCameraZoom(double factor);

    // True with the world point where the ray under (x, y) meets the rendered volume.
    bool PickVolume(int x, int y, double out[3]);

    // ---- what the view shows (xVolumePicking.cpp)
    // Modes 1 and 2: the cell picker's hit (its point id or cell id; -1 on a miss). Mode 0:
    // a prop under (x, y) gives 1 with the prop; else a ray from the display point, one
    // world unit per step and at most about 20 volume diagonals long, is sampled from where
    // it enters the cropping box: the first voxel whose opacity is above 0.001 (in MIP mode
    // the first largest value) gives 1; 0 when there is none or the volume is hidden.
    int PickPoint(int x, int y, int mode, double world[3], vtkProp **picked);
    void DisplayToWorld(const double display[3], double world[3]) const;
    // The volume (cubic millimetres) of the visible voxels inside the cropping box (the
    // whole volume while the box is off) and their mean value (0 when none is visible).
    double MeasureVisibleVoxels(double &mean) const;
    // The view as a picture (the own window's one-pixel border cut).
    void GrabImage(QImage &image, vtkRenderWindow *window = nullptr);
    // The iso-surface of the loaded volume (resampled by 1/factor per axis) or of a
    // caller's voxel buffer (spacing times the factors), written as STL to the main window's
    // surface output path or to <data folder>/tmp/<i>generate_surface.stl; the path, or
    // empty after the memory message.
    QString GenerateSurface(int16_t *buffer, const int *dims, double iso, const int factors[3]);
    void DeleteSurfacePipeline();

public Q_SLOTS:
    void OnFlyTimer();

private:
    void SetUpdateRates(double desired, double still);
    bool SlabFollowsCamera() const;
    void AddVolumeProp();
    xTemplateLook CurrentLook() const;
    bool IsVisibleValue(double value) const;
    void PickBox(double box[6]) const;
    void ApplyGPUSettings();
    void DropGPUMapper();

    xViewWidgetBase *m_view;
    vtkRenderWindow *m_renderWindow = nullptr;
    vtkRenderer *m_renderer = nullptr;
    vtkSmartPointer<vtkVolume> m_volume;
    vtkSmartPointer<vtkVolumeProperty> m_property;
    vtkSmartPointer<vtkColorTransferFunction> m_color;
    vtkSmartPointer<vtkPiecewiseFunction> m_opacity;
    vtkSmartPointer<vtkGPUVolumeRayCastMapper> m_gpuMapper;
    // The processor mapper of a view that runs without the rendering engine (no viewer).
    vtkSmartPointer<vtkVolumeMapper> m_ownCPUMapper;
    vtkVolumeMapper *m_mapperInUse = nullptr;
    std::vector<xTransferPoint> m_points;
    int m_mip = 0;
    int m_shading = 0;
    vtkSmartPointer<vtkPlane> m_slabPlanes[4];
    double m_slabHalfThickness = 20;
    double m_lastSlabCentre[3] = {0, 0, 0};
    double m_lastSlabNormal[3] = {0, 0, 1};
    bool m_hasLastSlab = false;
    int m_clippingBoxOn = 0;
    double m_clippingBox[6] = {0, 0, 0, 0, 0, 0};
    double m_lowQuality = 10;
    double m_highQuality = 0.1;
    double m_flyQuality = 5;
    float m_volumeOpacity = 1.0f;
    float m_opacityThreshold = 0.0001f;
    int m_renderPending = 0;
    double m_matchingDelta = -1;
    int m_renders = 0;
    QString m_currentTemplatePath;
    QString m_lastTemplatePath;
    QString m_defaultTemplatePath;
    QTimer m_flyTimer;
    std::function<void()> m_flyStep;
    vtkSmartPointer<vtkVolumePicker> m_volumePicker;
    vtkSmartPointer<vtkCellPicker> m_cellPicker;
    vtkSmartPointer<vtkWorldPointPicker> m_worldPointPicker;
    vtkSmartPointer<vtkPointPicker> m_pointPicker;
    vtkSmartPointer<vtkFlyingEdges3D> m_surfaceContour;
    vtkSmartPointer<vtkStructuredPoints> m_surfaceImage;
    vtkSmartPointer<vtkImageResample> m_surfaceResample;
};
