// TDentalCoordinate: the coordinate system of the panoramic layouts. Its crossing point lies
// on the active panoramic curve: the panoramic view shows the curved reformation, the
// cross-section presenter the sections across the curve at the current reslice sample,
// tilted by the cross-section angle about the curve normal and turned by the implant-layout
// angle; the axial, tangent and 3D views follow. Views and layouts it does not handle fall
// back on TCoordinateSystem.
//
// It also owns the buttons drawn in the panoramic view next to the cross-section line (step
// back and forward, the step and the angle dialogs: TDentalCoordinateButtons.cpp). The
// cross-section position belongs to the curve (its reslice index). Positions are isotropic
// volume units, angles radians, the cross-section step millimetres. GUI thread only.
#pragma once

#include "OrvanView/objects/TCoordinateSystem.h"

#include <QPointer>

#include <memory>

class QCheckBox;
class QDialog;
class QDoubleSpinBox;
class TButton;
class TCPRCurve;
class TConfirmDialog;
class TCurveSource;
class xViewWidgetCPR;

class TDentalCoordinate : public TCoordinateSystem
{
    Q_OBJECT
public:
    TDentalCoordinate();
    ~TDentalCoordinate() override;

    void Init() override;
    xViewWidgetBase *GetOwnerView(xViewWidgetBase *view, int n, int part, int index) const override;
    void AssignOwners() override;
    void ResetView(int flag) override;
    int IsShownInView(xViewWidgetBase *view) const override;
    double GetCrossSectionAngle() const override { return m_crossSectionAngle; }
    void GetCenter(double out[3]) override;
    bool GetOriginAndOrientation(double origins[3][3], double normals[3][3], double verticals[3][3]) override;
    void SetImplantLayoutAngle(double angle) override;
    void PlaceFlyCamera() override;
    void CenterOnObject(TObject3D *object, xViewWidgetBase *view) override;
    int SetOrigin(const double point[3], xViewWidgetBase *view, int flag) override;
    int RotateByDrag(const double start[3], const double end[3], xViewWidgetBase *view) override;
    int MoveAlongNormal(double distance, xViewWidgetBase *view) override;
    int DragPlaneLine(const double display[2], xViewWidgetBase *view, int n) override;
    int SetSlicePosition(double position, xViewWidgetBase *view) override;
    int RotatePlanes(double angle, xViewWidgetBase *view) override;
    int ScrollSlices(int delta, xViewWidgetBase *view) override;

    // The sign r with r x angle = -(maxilla x orientation code at the sample) x |angle|;
    // +1 when the jaw or the orientation is unknown. index -1: the current sample.
    int GetAngleSign(int maxilla, double angle, int index) const;
    void SetCrossSectionAngle(double angle);
    void ChangeImplantLayoutAngle(double angle);
    double GetImplantLayoutAngle() const { return m_implantLayoutAngle; }
    void GetCrossSectionAxes(double normal[3], double vertical[3]) const;
    void UpdateCrossSection(int index);
    // Moves the cross-section along the curve by whole samples (the panoramic view only);
    // nothing when it would leave the curve.
    void StepAlongCurve(double millimetres, xViewWidgetBase *view);
    void ShiftPanoramicCurve(double delta);
    void FlyStep();

    double GetCrossSectionStep() const { return m_crossSectionStep; }
    void SetCrossSectionStep(double millimetres) { m_crossSectionStep = millimetres; }
    double GetFlyStep() const { return m_flyStep; }
    xViewWidgetCPR *GetPanoramicView() const;
    xViewWidgetBase *GetCrossSectionView() const;

    // ---- the panoramic view's buttons (TDentalCoordinateButtons.cpp)
    void CreateCrossSectionButtons();
    void PlaceCrossSectionButtons();
    // The cursor tool asks for the panoramic geometry when it draws: the buttons follow.
    void UpdatePanoramicGeometry() override { PlaceCrossSectionButtons(); }
    void HideCrossSectionButtons();
    void UpdateCrossSectionButtons();
    // left, right, middle, upper-left, upper-right, upper-middle; null before they exist.
    TButton *GetButton(int index) const;
    QDialog *GetAngleDialog() const;

public Q_SLOTS:
    void upperMiddleCPRButtonClicked();
    void leftCPRButtonClicked();
    void rightCPRButtonClicked();
    void middleCPRButtonClicked();
    void upperRightCPRButtonClicked() {}
    void upperLeftCPRButtonClicked() {}
    void angleDialogStateChanged(int state);

private:
    TCPRCurve *ActiveCurve() const;
    TCurveSource *Samples() const;
    bool HasUsableCurve() const;
    void ReadSettings();
    void FollowWithFlyCamera(const double point[3], const double tangent[3]);
    // The tangent view's plane through p, turned to the cross-section view (step 7e).
    void AlignTangentView(const double p[3]);
    void BuildAngleDialog();
    void DeleteButtons();
    int AnchorOn(const double point[3], double anchor[3], double up[3]) const;

    QPointer<xViewWidgetCPR> m_panoramicView;
    QPointer<xViewWidgetBase> m_crossSectionView;
    QPointer<xViewWidgetBase> m_tangentView;
    QPointer<xViewWidgetBase> m_axialView;
    double m_flyStep = 5.0;
    double m_crossSectionAngle = 0.0;
    double m_implantLayoutAngle = 0.0;
    double m_crossSectionStep = 1.0;
    QPointer<TButton> m_buttons[6];
    std::unique_ptr<TConfirmDialog> m_angleDialog;
    QPointer<QDoubleSpinBox> m_angleSpin;
    QPointer<QCheckBox> m_mandibleBox;
    QPointer<QCheckBox> m_maxillaBox;
};

// The active panoramic curve's sideways offset; 0 without a curve.
double GetPanoramicCurveOffset();
