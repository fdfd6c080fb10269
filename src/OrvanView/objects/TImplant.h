// TImplant: a planned dental implant (object type 8) with the parts mounted on it: the
// abutment, the scan abutment, the secondary scan abutment, the secondary abutment, the
// model analog, and the sleeve, guide part, security zone and model tool it inherits from
// TPin. It holds the catalogue descriptions of the implant and of each part (millimetres,
// degrees, packed 0xRRGGBB colours), shows and hides the parts by their part code, takes
// its colour from the "implantcolor.txt" table of the data folder and builds the label the
// views print. Lengths in the scene are scene units. GUI thread only.
#pragma once

#include "OrvanView/objects/ImplantRecordFields.h"
#include "OrvanView/objects/TPin.h"

#include <vtkMatrix4x4.h>
#include <vtkSmartPointer.h>

#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class TImplantVTK;
class TLineVTK;
class xViewWidgetBase;
class CXml;

// The catalogue look-ups of the library selection panel: each answers the path of a
// readable deciphered copy of the catalogue mesh, or an empty text when the catalogue has
// no such object. The panel registers itself while it exists (TImplant::SetLibrary).
class TImplantLibrary
{
public:
    virtual ~TImplantLibrary() = default;
    virtual QString FindImplantModelCopy(const QString &maker, const QString &model, const QString &originalName) = 0;
    virtual QString FindAbutmentCopy(const QString &maker, const QString &model, const QString &name) = 0;
};

class TImplant : public TPin
{
    Q_OBJECT
public:
    // Part codes (the object types of the mounted parts).
    enum PartCode : int {
        kPartImplant = 8,
        kPartAbutment = 38,
        kPartSleeve = 40,
        kPartSecondaryAbutment = 44,
        kPartSecondaryScanAbutment = 45,
        kPartModelAnalog = 46,
        kPartScanAbutment = 47,
        kPartModelTool = 49,
    };

    TImplant();
    ~TImplant() override;

    void Init() override;
    void SetName(const QString &name) override;
    bool OwnsPolyData(vtkDataSet *data) override;
    bool HasSectionInView(xViewWidgetBase *view) const override;
    void InvalidateCache() override;
    double GetMaxExtent() override;
    // Hides the sleeve ring always; hiding also hides every part but the abutment, showing
    // shows the model, abutment and security zone only.
    void SetVisible(int flag) override;
    void OnViewWidgetEvent(xViewWidgetBase *view, int type) override;
    // 0 none, 1 model, 3 abutment, 4 scan abutment, 5 sleeve ring or guide, 6 security
    // zone, 7 secondary abutment.
    int GetPartOfActor(vtkActor *actor) const override;
    // The axis of the model, turned to point down (negative z); when it already does, the
    // second direction (if given) is negated instead.
    void GetUpDirection(double direction[3]) override;
    void GetUpDirection(double direction[3], double *second);
    // Snapshots add the model file, the abutment angle and which parts are shown; a
    // restore with another model file loads it first.
    int SaveUndoState(int created = 0) override;
    int RestoreUndoState(int slot) override;
    void SetAbutmentAngle(double degrees) { m_abutmentInfo.ANGLE = degrees; }
    // The zone around the model that other implants must not enter (settings of group
    // "Implant": Security_Zone_Visible, _Size, _Color, _Transparency).
    void CreateSecurityZone() override;
    // Places the model at the point and every part along its axis from the model's entry
    // (less the connector height): sleeve ring and drill guide at the sleeve offset, the
    // scan abutments, secondary abutment and model analog at the entry.
    void SetPosition(const double point[3]) override;
    // Takes a sleeve description (an equal one changes nothing unless forced): clears the
    // changed-by-hand flag, reads the drill lengths of its drill sizes text, rebuilds the
    // sleeve parts that exist and chooses a drill length.
    void SetSleeveInfo(const TSleeveInfo &sleeve, bool force);
    // Sets the drill length (scene units); a length other than 0 places the sleeve where
    // that drill ends: length - implant length - sleeve height - reduction system.
    void SetDrillLength(double sceneUnits, bool rebuild);
    // With two drill lengths or more: the first that reaches beyond where the sleeve probe
    // touches the anatomy model (the first without contact, the last when none reaches).
    void ChooseDrillLength(bool force);
    const std::vector<double> &GetDrillLengths() const { return m_drillLengths; }
    double GetMinimumDrillLength() const { return m_minimumDrillLength; }
    // The pair test of the collision check; with messages, a first collision of the two
    // asks the user's attention ("Implant Collision Detected!", "Implants are too near!").
    int CheckCollision(TItem3D *other) override;
    int CheckCollision(TItem3D *other, bool showMessages);
    bool ResetCollisionState(bool keepAnatomy) override;
    // The centre line from the model's top (or from the abutment's top) up by the setting
    // "Centerline_Height" of group "Implant" (mm), tilted by the abutment angle.
    void GetCenterLine(double start[3], double end[3], int fromTop) override;
    // From the centre line's start to its end, normalised.
    void GetCenterlineDirection(double direction[3]);
    // The body the STL export writes: the model itself, or a plain cylinder of the model's
    // radius from the connector down (built on first use, kept until deleted).
    TImplantVTK *GetSTLExportObject(bool useModel);
    void DeleteSTLExportObject();
    // Rotation origins: 1 the start of the centre line at the model top, 2 the upper end
    // of the model axis ("Rotate origin not defined" for others); objects that are not
    // implants turn about their stored position.
    bool GetRotationPivot(double point[3], int pivot) override;
    using TPin::RotateImplant;
    // The drag turn about a pivot point: the model turns by the angle from (from - pivot)
    // to (to - pivot) about the axis and keeps its distance to the pivot.
    void RotateImplant(const double *from, const double *to, const double *axis, const double *pivot) override;
    // Turns by the angle (radians) about the axis through the rotation origin of the kind;
    // finishing re-renders, checks collisions and repaints the views.
    void RotateImplantFi(double angle, const double axis[3], int kind, bool finish);
    // Turns about the centre line to the abutment rotation (radians).
    void SetAbutmentRotation(double radians);
    // Points the implant at the target, turning about the rotation origin of the kind.
    void TurnToward(const double target[3], int kind);
    // Turns the model about its own axis (degrees); the parts take its orientation.
    void RotateAboutOwnAxis(double angle, int storeOnly);
    // Moves the implant and its stored position by the vector (scene units).
    void Move(const double *offset) override;
    void MoveBy(const double offset[3]);
    // Opacity of the model, model tool, scan abutments, model analog and secondary
    // abutment (abutment and sleeve keep theirs).
    void SetOpacity(int percent);
    void SetRegistrationMatrices(const vtkMatrix4x4 *matrix, const vtkMatrix4x4 *inverse);
    // Deletes and, when shown, rebuilds the sleeve ring and the drill guide.
    void UpdateSleeves(int shown);
    // Shows or hides ring and drill guide, building them when missing.
    void SetSleeveVisible(int shown);
    TPolyObjectVTK *GetDrillGuideVTK() const { return m_secondSleeve.get(); }

    // Builds the model from the model file (and every part from its description) with the
    // model's connector at the point, the axis along the direction and the reference along
    // the view-up.
    void InitVtkHandle(const double point[3], const double axis[3], const double viewUp[3]);
    // Takes another catalogue model; the model keeps its pose and entry. False for null.
    bool UpdateVtkHandle(const TImplantModelInfo *info);

    bool GetModelInfo(TImplantModelInfo &info) const;
    void SetModelInfo(const TImplantModelInfo &info);
    bool GetAbutmentInfo(TPartModelInfo &info) const;
    void SetAbutmentInfo(const TPartModelInfo &info);
    bool GetScanAbutmentInfo(TPartModelInfo &info) const;
    bool GetSecondaryScanAbutmentInfo(TPartModelInfo &info) const;
    bool GetSecondaryAbutmentInfo(TPartModelInfo &info) const;
    bool GetModelAnalogInfo(TPartModelInfo &info) const;

    double GetDiameter() const { return m_implantInfo.DIAMETER; }
    double GetLength() const { return m_implantInfo.LENGTH; }
    double GetAbutmentAngle() const { return m_abutmentInfo.ANGLE; }
    double GetDrillLengthMM() const;
    double GetLastAbutmentRotationDegrees() const;
    QString GetManufacturer() const { return QString::fromLatin1(m_implantInfo.MANUFACTURER_NAME.c_str()); }
    QString GetModelName() const { return QString::fromLatin1(m_implantInfo.MODEL_NAME.c_str()); }
    QString GetAbutmentModelName() const { return QString::fromLatin1(m_abutmentInfo.MODEL_NAME.c_str()); }
    QString GetAbutmentName() const { return QString::fromLatin1(m_abutmentInfo.NAME.c_str()); }
    QString GetToothPosition() const { return m_toothPosition; }
    void SetToothPosition(const QString &tooth) { m_toothPosition = tooth; }
    std::string GetStdName() const override;
    int IsWaxupTooth() const { return m_waxupTooth; }
    void SetWaxupTooth(int flag) { m_waxupTooth = flag; }
    // The summary record of a merged or side document (see LoadSTLInfo).
    void LoadFromXmlLite(CXml &document, const QString &prefix) override { LoadSTLInfo(document, prefix); }
    int GetImplantKind() const { return m_implantKind; }
    void SetImplantKind(int kind) { m_implantKind = kind; }
    int GetCadType() const { return m_cadType; }
    int GetTrackingType() const { return m_trackingType; }
    int GetCollisionStatus() const { return GetCollisionFlags(); }
    int IsReferenceImplant() const { return m_referenceImplant; }
    // Set: the reference colour shows, the own colour is kept; cleared: the own colour.
    void SetReferenceImplant(int flag);
    QColor GetReferenceColor() const { return m_referenceColor; }
    int IsBoneDensityShown() const { return m_boneDensityShown; }
    int GetFollowFlag() const { return m_follow; }
    bool HasModel() const { return GetModel() != nullptr; }
    vtkMatrix4x4 *GetRegistrationMatrix() const { return m_registration; }
    vtkMatrix4x4 *GetRegistrationMatrixInverse() const { return m_registrationInverse; }
    // The model file of the shown model, else the implant's own model file.
    QString GetModelFileName() const;
    // Makes the object a surface object (implant kind 1) of the mesh (scene units): the mesh
    // becomes the object's model file (millimetres, in the copies folder, so that a project
    // embeds it) and the model is placed where the mesh lies, under the pose when given.
    // False (nothing shown) for an empty mesh or a copy that cannot be written.
    // The two centre lines of a shown real implant in the 3D view: from the model top up by
    // the centre line height ("Top_Centerline_Thickness", mm) and along the model's axis
    // one model length ("Centerline_Thickness"); rebuilt after every change of model, pose,
    // visibility or parts; none for mesh objects, hidden implants or other renderers.
    void UpdateCenterLines();
    void UpdateCenterLinesInView(xViewWidgetBase *view, int type);
    TLineVTK *GetTopCenterLine() const { return m_topCenterLine.get(); }
    TLineVTK *GetExtendedCenterLine() const { return m_centerLine.get(); }
    // The active coordinate system's slices pass through the implant (other presenters
    // than the source view's).
    void FollowImplant(xViewWidgetBase *source);
    // The model's position and axes become the stored frame.
    void StoreCurrentFrame();
    // Moves and turns the implant by the matrix (position as a point, axes as directions),
    // then stores the frame.
    void ApplyTransform(vtkMatrix4x4 *matrix);
    // The representation of a part from its deciphered copy: the existing one reloaded, or
    // a new one; null for a part without GUID.
    std::unique_ptr<TImplantVTK> CreatePartRepresentation(std::unique_ptr<TImplantVTK> existing,
                                                          const TPartModelInfo &info);
    // The volume the model's representation carries (VOLUME_DATA:: and its companions): saved
    // when there is one; loaded only when its image record is whole.
    void SaveVolumeRecord(CXml &document, const QString &prefix);
    void LoadVolumeRecord(CXml &document, const QString &prefix);
    bool TakeSurfaceMesh(vtkPolyData *mesh, vtkMatrix4x4 *pose = nullptr);
    // Loads the model file into the shown model, keeping the model's centre of the old
    // length where it was, and takes the colour of the implant table.
    void SetModelFile(const QString &path);

    // "<name> : ø<size text>" for a catalogue implant, "<name> : ø<d> mm x <l> mm" for a
    // custom cylinder; empty for objects that are not implants.
    QString GetLabel() const;

    TImplantVTK *GetAbutmentVTK() const { return m_abutment.get(); }
    TImplantVTK *GetPrimaryScanAbutmentVTK() const { return m_scanAbutment.get(); }
    TImplantVTK *GetSecondaryScanAbutmentVTK() const { return m_secondaryScanAbutment.get(); }
    TImplantVTK *GetSecondaryAbutmentVTK() const { return m_secondaryAbutment.get(); }
    TImplantVTK *GetModelAnalogVTK() const { return m_modelAnalog.get(); }
    QColor GetAbutmentColor() const { return m_abutmentColor; }
    QColor GetScanAbutmentColor() const { return m_scanAbutmentColor; }
    QColor GetSecondaryScanAbutmentColor() const { return m_secondaryScanAbutmentColor; }
    QColor GetSecondaryAbutmentColor() const { return m_secondaryAbutmentColor; }
    QColor GetModelAnalogColor() const { return m_modelAnalogColor; }

    void RemoveAbutment();
    void RemoveScanAbutment();
    void RemoveSecondaryScanAbutment();
    void RemoveSecondaryAbutment();
    void RemoveModelAnalog();

    // A null description or one without a file name removes the part; otherwise the part
    // takes the description and shows its model in the description's colour.
    void SetScanAbutment(const TPartModelInfo *info);
    void SetSecondaryScanAbutment(const TPartModelInfo *info);
    void SetSecondaryAbutment(const TPartModelInfo *info);
    // True always (a null record or one without a file name removes the part).
    bool SetModelAnalog(const TPartModelInfo *info);
    // A record with a file name becomes the abutment (true; a record of the abutment's own
    // GUID while it is shown changes nothing); otherwise the abutment is cleared but for
    // its maker and colour (false).
    bool SetAbutment(const TPartModelInfo *info);
    void SetAbutmentVisible(bool visible);
    bool IsAbutmentVisible() const;
    void SetAbutmentColor(const QColor &color);
    void SetScanAbutmentColor(const QColor &color);
    void SetSecondaryScanAbutmentColor(const QColor &color);
    void SetSecondaryAbutmentColor(const QColor &color);
    void SetModelAnalogColor(const QColor &color);

    bool IsPartVisible(int code) const;
    // Shows or hides a part by its code; showing a part of code 44-47 builds it from its
    // description first (nothing without a GUID).
    void SetPartVisible(int visible, int code);
    // Takes the visibility of the implant and of every part from the other implant.
    void CopyVisibility(TImplant &other);

    // The colour of the implant table for the manufacturer, model and size text: the best
    // scoring line (fields: manufacturer; model; size text; diameter; r,g,b), the fallback
    // when the file is missing or no line scores above 0.
    static QColor LookUpTableColor(const QString &tableFile, const TImplantModelInfo &info, const QColor &fallback);
    // Diameter and length out of a size text such as "4.1x10mm" (false when unreadable).
    static bool ParseModelDiameterLength(const std::string &sizeText, double &diameter, double &length);
    // Applies the colour of "implantcolor.txt" in the data folder (own colour as default).
    void ApplyTableColor();

    // --- persistence (key paths end in "::") ---
    using TPin::LoadFromXML;
    // The object record of the project document.
    void SaveToXml(CXml &document, const QString &prefix) override;
    void LoadFromXml(CXml &document, const QString &prefix) override;
    // The summary record of the ".stlinfo" side document (no meshes), and its load into
    // an implant that is already in the scene.
    void SaveHeaderToXml(CXml &document, const QString &prefix) override;
    void LoadSTLInfo(CXml &document, const QString &prefix);
    void SaveSleeveInfo(CXml &document, const QString &prefix) override;
    void LoadSleeveInfo(CXml &document, const QString &prefix) override;
    // The model record with its mesh embedded as group + "STLFile"; the load writes the
    // mesh to a fresh copy in "tmp/decs/" (else asks the library), and marks the implant
    // deleted when no mesh is to be had.
    void SaveModelInfoToXML(CXml &document, const QString &group, const TImplantModelInfo &info);
    void LoadFromXML(CXml &document, const QString &group, TImplantModelInfo &info);
    // A part record with its mesh, written to (and read from) the part's copy path.
    void SavePartInfoToXML(CXml &document, const QString &group, const TPartModelInfo &info);
    void LoadPartInfoFromXML(CXml &document, const QString &group, TPartModelInfo &info);
    static void SavePartColorToXML(CXml &document, const QString &group, const QColor &color);
    static void LoadPartColorFromXML(CXml &document, const QString &group, QColor &color);
    // "<data>/tmp/decs/<GUID>"; empty for an empty GUID or one that is not a plain name.
    static QString GetPartDecipheredPath(const TPartModelInfo &info);
    QString GetAbutmentDecipheredPath() const { return GetPartDecipheredPath(m_abutmentInfo); }
    // Where a model mesh read from a project goes: "<data>/tmp/decs/" and the plain file
    // name (implants and pins) or the object's name, with "N" appended while taken.
    QString GetModelCopyPath(const std::string &fileName) const;
    // The registered library panel (null while there is none).
    static void SetLibrary(TImplantLibrary *library);
    static TImplantLibrary *Library();
    double GetDrillLength() const { return m_drillLength; }
    const QStringList &GetSameManufacturerList() const { return m_sameManufacturer; }
    void SetSameManufacturerList(const QStringList &list) { m_sameManufacturer = list; }
    void GetStoredAxes(double origin[3], double normal[3], double viewUp[3]) const;
    void SetStoredAxes(const double origin[3], const double normal[3], const double viewUp[3]);
    int GetTrackingTypeValue() const { return m_trackingType; }
    void SetTrackingType(int type) { m_trackingType = type; }
    void SetCadType(int type) { m_cadType = type; }
    int IsSleeveManuallyChanged() const { return m_sleeveManuallyChanged; }
    void SetSleeveManuallyChanged(int flag) { m_sleeveManuallyChanged = flag; }

private:
    struct PartSlot;
    // The mesh a part is built from: its deciphered copy when that exists, else the file.
    static QString PartMeshPath(const TPartModelInfo &info, const QString &file);
    PartSlot Slot(int code);
    void ShowPartFromRecord(std::unique_ptr<TImplantVTK> &part, const TPartModelInfo &info, const QColor &color,
                            const QString &meshFile);
    void SetPart(const TPartModelInfo *info, TPartModelInfo &record, std::unique_ptr<TImplantVTK> &part,
                 QColor &color, QString &meshFile, bool withHeight, bool withSellingCode);
    void RequestRender();
    std::unique_ptr<TImplantVTK> CreatePart(const TPartModelInfo &info, const QString &meshFile, const QColor &color);
    double ConnectorHeight() const;

    struct ImplantSnapshot {
        double abutmentAngle = 0;
        bool scanAbutmentShown = false;
        bool secondaryAbutmentShown = false;
        bool abutmentShown = false;
        bool sleeveShown = false;
        QString modelFile;
    };
    std::array<ImplantSnapshot, kRingSize> m_implantSnapshots;
    TImplantModelInfo m_implantInfo;
    TPartModelInfo m_abutmentInfo;
    TPartModelInfo m_scanAbutmentInfo;
    TPartModelInfo m_secondaryScanAbutmentInfo;
    TPartModelInfo m_secondaryAbutmentInfo;
    TPartModelInfo m_modelAnalogInfo;
    std::unique_ptr<TImplantVTK> m_abutment;
    std::unique_ptr<TImplantVTK> m_scanAbutment;
    std::unique_ptr<TImplantVTK> m_secondaryScanAbutment;
    std::unique_ptr<TImplantVTK> m_secondaryAbutment;
    std::unique_ptr<TImplantVTK> m_modelAnalog;
    std::unique_ptr<TImplantVTK> m_exportObject;
    QString m_scanAbutmentFile;
    QString m_secondaryScanAbutmentFile;
    QString m_secondaryAbutmentFile;
    QString m_modelAnalogFile;
    QColor m_abutmentColor;
    QColor m_scanAbutmentColor;
    QColor m_secondaryScanAbutmentColor;
    QColor m_secondaryAbutmentColor;
    QColor m_modelAnalogColor; // invalid until a colour is set
    QColor m_referenceColor;
    vtkSmartPointer<vtkMatrix4x4> m_registration;
    vtkSmartPointer<vtkMatrix4x4> m_registrationInverse;
    QString m_toothPosition;
    QStringList m_sameManufacturer;
    int m_implantKind = 0;
    QString m_ownSurfaceCopy; // the mesh copy TakeSurfaceMesh wrote
    std::unique_ptr<TLineVTK> m_topCenterLine;
    std::unique_ptr<TLineVTK> m_centerLine;
    int m_waxupTooth = 0;
    int m_cadType = -1;
    int m_trackingType = 0;
    int m_sleeveManuallyChanged = 0;
    int m_referenceImplant = 0;
    int m_polygonReduction = 0;
    int m_meshObject = 0;
    double m_drillLength = 0;
    std::vector<double> m_drillLengths;
    double m_minimumDrillLength = 0;
    double m_lastAbutmentRotation = 0;
    int m_boneDensityShown = 0;
    int m_follow = 1;
    int m_followSaved = 1;
    std::array<double, 9> m_modelVectors;
};
