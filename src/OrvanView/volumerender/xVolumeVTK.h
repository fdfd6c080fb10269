// xVolumeVTK: the volume rendering of the planning 3D view.
//
// It renders the loaded volume on the processor with VTK's fixed-point ray caster (the
// program's path without a GPU), through a colour and an opacity transfer function built
// from the bone preset scaled to the current window. Quality is the ray caster's sample
// distances: high quality samples every pixel at half a view unit, interactive rendering
// every second pixel at one and a half. A clipping box crops the volume (the image
// wizard's trimming); the fly timer drives a fly-through. GUI thread only.
#pragma once

#include <QObject>
#include <QTimer>

#include <vtkSmartPointer.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkVolume.h>

#include <functional>

class vtkColorTransferFunction;
class vtkFixedPointVolumeRayCastMapper;
class vtkPiecewiseFunction;
class vtkVolume;
class vtkVolumePicker;
class vtkVolumeProperty;
class xViewWidgetBase;

class xVolumeVTK : public QObject
{
    Q_OBJECT
public:
    explicit xVolumeVTK(xViewWidgetBase *view);
    ~xVolumeVTK() override;

    // Transfer functions, mapper and volume prop set up and shown in the view; false
    // without a loaded volume.
    bool InitPipeline();
    bool LoadDefaultTemplate(const QString &name);
    void GetWindowLevel(double &window, double &level) const;
    void SetWindowLevel(double window, double level);
    // True with the world point where the ray under (x, y) meets the rendered volume.
    bool PickVolume(int x, int y, double out[3]);
    void Render(int quality);
    void RenderHighQuality();
    void RenderInteractive();
    void SetClippingBox(bool on, const double minimum[3], const double maximum[3]);
    bool IsClippingBoxOn() const { return m_clipping; }
    void AlignThinSlabToCamera();
    void RequestUpdate();
    void SetFlyTimerActive(bool on);
    bool IsFlyTimerActive() const { return m_flyTimer.isActive(); }
    // What each fly-timer tick does (the panoramic navigation during a fly-through).
    void SetFlyStep(std::function<void()> step) { m_flyStep = std::move(step); }

    vtkVolume *GetVolume() const { return m_volume; }
    vtkFixedPointVolumeRayCastMapper *GetMapper() const { return m_mapper; }
    int GetRenderCount() const { return m_renders; }
    bool WasLastRenderInteractive() const { return m_lastInteractive; }

public Q_SLOTS:
    void OnFlyTimer();

private:
    void ApplyPreset();

    xViewWidgetBase *m_view;
    vtkSmartPointer<vtkFixedPointVolumeRayCastMapper> m_mapper;
    vtkSmartPointer<vtkColorTransferFunction> m_color;
    vtkSmartPointer<vtkPiecewiseFunction> m_opacity;
    vtkSmartPointer<vtkVolumeProperty> m_property;
    vtkSmartPointer<vtkVolume> m_volume;
    vtkSmartPointer<vtkVolumePicker> m_picker;
    double m_window = 2000;
    double m_level = 1000;
    bool m_clipping = false;
    bool m_lastInteractive = false;
    int m_renders = 0;
    QTimer m_flyTimer;
    std::function<void()> m_flyStep;
};
