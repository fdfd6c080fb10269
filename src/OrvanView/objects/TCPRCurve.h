// TCPRCurve: the panoramic curve. Its control points, drawn on an axial (or, for airway
// curves, a sagittal) slice, become a framed input spline that the panoramic view resamples
// into its reslice curve and unrolls into the panoramic image. The curve keeps the current
// cross-section position along that curve, a lateral offset of the whole curve (at most
// 10 mm either way), a tilt of the panoramic surface and the plane of the slice it was drawn
// in (its owner plane). Every edit recomputes the panoramic image. GUI thread only.
#pragma once

#include "OrvanView/objects/TCurve3D.h"

#include <QPointer>

#include <memory>

class QProgressBar;
class TCPRReslicer;
class TCurveVTK;
class xViewWidgetCPR;

class TCPRCurve : public TCurve3D
{
    Q_OBJECT
public:
    // Subtypes.
    static constexpr int kCustomCurve = 24;
    static constexpr int kDentalCurve = 25;
    static constexpr int kAirwayCurve = 26;

    TCPRCurve();
    ~TCPRCurve() override;

    void Init() override;
    bool AddPointAt(double x, double y, xViewWidgetBase *view) override;
    int RestoreUndoState(int slot) override;
    void MovePoint(int index, double fromX, double fromY, double toX, double toY, xViewWidgetBase *view) override;
    void UpdateCurve() override;
    void DeletePoint(int index) override;
    void Delete() override;
    void FinishCreation() override;
    int IsShownInView(xViewWidgetBase *view) const override;
    void OnViewWidgetEvent(xViewWidgetBase *view, int event) override;
    void ShowStatusHint(int state) override;
    // The reslice curve of the panoramic view (null without one).
    TCurveSource *GetCurveSource() const override;
    void SaveToXml(CXml &document, const QString &prefix) override;
    void LoadFromXml(CXml &document, const QString &prefix) override;

    // The panoramic computation: input spline, tilt, panoramic image, drawn reslice curve.
    void CalculateCPR(int keepView);
    void CrateInputSpline();
    // Base copy = input spline, section copy = reslice curve, then the middle position.
    void UpdateCopies();
    void ResetView();
    void DeleteLastPoint();

    void SetPanoramicView(xViewWidgetCPR *view);
    xViewWidgetCPR *GetPanoramicView() const;
    void TakeOwnerPlane(xViewWidgetBase *view);
    void ApplyOwnerPlane(xViewWidgetBase *view);
    void ProjectToPlane(xViewWidgetBase *view);
    void GetOwnerPlane(double normal[3], double origin[3]) const;
    bool HasOwnerPlane() const { return m_ownerFlag != 0; }

    // Shifts the curve sideways by delta grid units (1 done, 0 at the 10 mm limit).
    int ShiftCurve(double delta);
    void ResetOffset();
    double GetOffset() const { return m_offset; }
    int GetMaxillaMandible() const { return m_maxilla; }
    void SetMaxillaMandible(int flag) { m_maxilla = flag; }
    void SetTiltAngle(double angle) { m_tiltAngle = angle; }
    double GetTiltAngle() const { return m_tiltAngle; }

    double GetCPRHeight() const;
    // The panoramic height in millimetres, kept between a quarter and twice the volume's
    // height and stored as "CPRHeight".
    void ChangeCPRHeight(double heightMM);
    void SetCPRHeight(double heightMM) { ChangeCPRHeight(heightMM); }
    // The reslice sample of the current cross-section position; false without one.
    bool GetCrossSectionPoint(double point[3]);
    void SetCrossSectionIndex(int index);
    int GetSectionIndex() const { return m_sectionIndex; }
    int GetResliceIndex() const { return m_resliceIndex; }
    double GetPanoramicLengthMM() const;
    int GetResliceSampleCount() const;
    void UpdateSlabLines();
    TCurveVTK *GetSlabLine(int i) const { return m_slabLines[i].get(); }
    const TCurveSource *GetInputSpline() const { return m_inputSpline.get(); }
    const TCurveSource *GetBaseCopy() const { return m_baseCopy.get(); }
    const TCurveSource *GetSectionCopy() const { return m_sectionCopy.get(); }

    // Exports. False when nothing could be written.
    bool ExportCPRCoordinates(const QString &fileName) const;
    // Images of the cross-sections at reslice samples start, start + step, ... below end
    // (a view of the size of its own, never shown), each stepping the progress bar.
    void ExportCrossSections(CXml &document, const QString &prefix, const QString &name, double start, double end,
                             double step, const int size[2], QProgressBar *progress, int progressStep);
    // The image of the owner plane's slice (nothing without an owner plane).
    void ExportOwnerView(CXml &document, const QString &prefix, const QString &name);
    void WriteReportObject(CXml &document, const QString &prefix, int ownerIndex) const;

private:
    TCPRReslicer *Reslicer() const;
    // The axial view widget of the running layout, also when its presenter is hidden.
    static xViewWidgetBase *AxialView();
    static int CurrentLayoutType();

    double m_offset = 0.0;
    int m_maxilla = 0;
    std::unique_ptr<TCurveSource> m_inputSpline;
    std::unique_ptr<TCurveSource> m_baseCopy;
    std::unique_ptr<TCurveSource> m_sectionCopy;
    int m_sectionIndex = 0;
    double m_tiltAngle = 0.0;
    std::unique_ptr<TCurveVTK> m_slabLines[2];
    double m_ownerOrigin[3] = {0, 0, 0};
    double m_ownerNormal[3] = {0, 0, 1};
    double m_ownerT[3] = {0, 1, 0};
    double m_ownerS[3] = {1, 0, 0};
    int m_ownerFlag = 0;
    QPointer<xViewWidgetCPR> m_panoramicView;
    int m_resliceIndex = 0;
};
