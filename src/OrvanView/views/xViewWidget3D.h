// xViewWidget3D: the 3D view of the planning workspace: the volume rendering with a
// trimming box (view type 3), or surfaces only (type 7). It adds the colour-scheme
// background, picking of surface points and props, camera presets from below, the front
// and the side, and the hover and tooth markers the interactor style places.
//
// With +x left, +y posterior and +z superior, a preset of sign +1 looks from below with
// anterior up, from the front, and from the patient's right. GUI thread only.
#pragma once

#include "OrvanView/views/xViewWidgetBase.h"

#include <vtkBoxRepresentation.h>
#include <vtkBoxWidget2.h>

#include <QTimer>

#include <memory>
#include <vector>

class vtkBoxWidget2;
class vtkCellPicker;
class vtkWorldPointPicker;
class xMarkerVTK;

// The trimming box's representation; its two extra accessors expose the pickers with
// which it finds its handles and faces.
class vtkBoxRepresentation2 : public vtkBoxRepresentation
{
public:
    static vtkBoxRepresentation2 *New();
    vtkTypeMacro(vtkBoxRepresentation2, vtkBoxRepresentation);
    vtkCellPicker *GetHandlePicker() const { return HandlePicker; }
    vtkCellPicker *GetHexPicker() const { return HexPicker; }

protected:
    vtkBoxRepresentation2() = default;
    ~vtkBoxRepresentation2() override = default;

private:
    vtkBoxRepresentation2(const vtkBoxRepresentation2 &) = delete;
    void operator=(const vtkBoxRepresentation2 &) = delete;
};

class xViewWidget3D : public xViewWidgetBase
{
    Q_OBJECT
public:
    xViewWidget3D(QWidget *parent, int viewType, TRawData *volume, Qt::WindowFlags flags = Qt::WindowFlags(),
                  const QSurfaceFormat &format = QSurfaceFormat::defaultFormat());
    ~xViewWidget3D() override;

    void UpdateView(bool notify) override;
    TObject3D *PickObject(int x, int y, double out[3], int mode) override;
    void WorldToImage(const double point[3], double out[2]) override;
    xVolumeVTK *GetVolumeRepresentation() const override { return m_volumeRep.get(); }
    void DisplayToWorld(double x, double y, double out[3]) override;
    int PickPoint(int x, int y, double out[3], vtkProp **prop, int mode) override;
    void ChangeWindowLevel(double dx, double dy) override;

    void SetAxialView(int sign);
    void SetFrontalView(int sign, bool render);
    void SetLateralView(int sign);
    void ResetCameraWithZoom(double factor);
    void SetFlyMode(bool on);
    bool IsFlyMode() const { return m_flyMode; }
    void SetScoutMode(int mode);
    int GetScoutMode() const { return m_scoutMode; }
    void EnableTrimmingBox(bool on);
    void PlaceTrimmingBox();
    vtkBoxWidget2 *GetTrimmingBox() const { return m_box; }
    vtkBoxRepresentation2 *GetTrimmingBoxRepresentation() const { return m_boxRepresentation; }
    // Clamps the box to the volume and crops the volume rendering to it.
    void ApplyTrimmingBox();
    void ShowHoverMarker(int x, int y, const QString &text, const QColor &color, double size);
    void HideHoverMarker();
    xMarkerVTK *GetHoverMarker() const { return m_hoverMarker.get(); }
    // The picker of surface points and props; objects add their cell locators to it.
    vtkCellPicker *GetCellPicker() const;
    void PlaceToothMarker(int x, int y);
    QTimer *GetFlyTimer() { return &m_flyTimer; }

private:
    void PlaceCameraPreset(const double up[3], const double offset[3], bool render);
    void EnsureCameraFramed();
    void InstallFlightStyle();

    std::unique_ptr<xVolumeVTK> m_volumeRep;
    vtkSmartPointer<vtkWorldPointPicker> m_worldPicker;
    vtkSmartPointer<vtkCellPicker> m_cellPicker;
    std::unique_ptr<xMarkerVTK> m_hoverMarker;
    std::vector<std::unique_ptr<xMarkerVTK>> m_markers;
    vtkSmartPointer<vtkBoxWidget2> m_box;
    vtkSmartPointer<vtkBoxRepresentation2> m_boxRepresentation;
    vtkSmartPointer<xCallbackCommand> m_boxCommand;
    QTimer m_flyTimer;
    int m_scoutMode = 0;
    bool m_flyMode = false;
    bool m_cameraFramed = false;
};
