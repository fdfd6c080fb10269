// TPin: a planned fixation pin (object type 31) and the base of the implant object. It
// shows a pin model (TImplantVTK) and, while shown, three attached parts that follow the
// model's pose: the guide sleeve (TSleeveVTK), the guide part (TGuideVTK) and the model
// tool (TModelToolVTK). It carries the model, sleeve and model-tool records, saves them
// with the embedded model file into the project document, takes undo snapshots of pose,
// axial turn, opacity and sleeve, and answers the per-pair collision tests of the 3D
// collection. Lengths kept in scene units; records in millimetres. GUI thread only.
#pragma once

#include "OrvanView/TModelInfo.h"
#include "OrvanView/TSleeveInfo.h"
#include "OrvanView/objects/TItem3D.h"

#include <vtkWeakPointer.h>

#include <QColor>
#include <QString>

#include <array>
#include <memory>
#include <string>

class TGuideVTK;
class TImplantVTK;
class TModelToolVTK;
class TPolyObjectVTK;
class TSleeveVTK;
class vtkActor;
class vtkRenderer;

class TPin : public TItem3D
{
    Q_OBJECT
public:
    // Rotation pivots: 1 the top of the model (first point of the centre line), 2 the
    // model's first axis point.
    enum Pivot { kPivotTop = 1, kPivotEntry = 2 };

    TPin();
    ~TPin() override;

    void Init() override;
    void OnViewWidgetEvent(xViewWidgetBase *view, int type) override;
    void SetSelected(int flag) override;
    // The model (and an implant's security zone) take the flag; the sleeve is hidden: only
    // SetSleeveVisible shows it.
    void SetVisible(int flag) override;
    void SaveToXml(CXml &document, const QString &prefix) override;
    void LoadFromXml(CXml &document, const QString &prefix) override;
    void LoadFromXmlLite(CXml &document, const QString &prefix) override;
    void SetColor(const QColor &color) override;
    QColor GetColor() const override { return m_ownColor; }
    void FinishCreation() override;
    void Delete() override;
    int SaveUndoState(int created = 0) override;
    int RestoreUndoState(int slot) override;
    void GetMoveAxes(xViewWidgetBase *view, double axis1[3], double axis2[3]) override;
    void InvalidateCache() override;
    void MoveTo(const double point[3]) override;
    // Moves the model and places every attached part on its axis.
    void SetPosition(const double point[3]) override;
    bool HasSectionInView(xViewWidgetBase *view) const override;
    // True for the meshes of the sleeve, guide part and model tool (not the model's own).
    bool OwnsPolyData(vtkDataSet *data) override;
    using TItem3D::RotateImplant;

    virtual void CreateSecurityZone() {}
    void DeleteSecurityZone();
    // 1 the model's actor, 5 the sleeve's, 6 the security zone's, else 0.
    virtual int GetPartOfActor(vtkActor *actor) const;
    virtual void ShowColor(const QColor &color);
    // Clears the collision marks (keeping an anatomy collision on request); true when the
    // item was marked as colliding.
    virtual bool ResetCollisionState(bool keepAnatomy);
    // Tests this item against another (model, security zones, sleeves, or a mesh model
    // against the sleeve); marks and colours both; 1 on a collision.
    virtual int CheckCollision(TItem3D *other);
    int CheckNerveCollision(TItem3D *nerve);
    virtual void ApplyModelColor(const QColor &color);
    // Takes the sleeve record and derives the sleeve and guide sizes; a record without an
    // external diameter uses a 6 / 5 / 3 / 5 mm sleeve with one warning per collection.
    void SetSleeveParameters(const TSleeveInfo &sleeve);
    virtual void LoadSleeveInfo(CXml &document, const QString &prefix);
    bool LoadImplantGuide(CXml &document, const QString &prefix);
    bool LoadImplantModel(CXml &document, const QString &prefix);
    virtual void SaveSleeveInfo(CXml &document, const QString &prefix);
    void SaveImplantGuide(CXml &document, const QString &prefix);
    void SaveImplantModel(CXml &document, const QString &prefix);
    // Asks the pin library for a readable copy of the maker's model; none is reachable
    // here, so false.
    virtual bool FindModelFile(const std::string &manufacturer, const std::string &model, std::string &fileName);
    virtual void RotateImplant(const double from[3], const double to[3], const double axis[3], int pivot);
    virtual void AlignToPoint(const double target[3], int pivot);
    virtual void GetUpDirection(double direction[3]);

    // Model description and the model file ("INFO::" keys, the file embedded as "STLFile").
    void LoadFromXML(CXml &document, const QString &prefix);
    void SaveModelToXML(CXml &document, const QString &prefix);
    void SetModelDescription(const PinInfo &info);
    bool GetModelDescription(PinInfo &info) const;
    // Builds the model from the model file on the pin's renderer, turned to the axes and
    // placed at origin + axis x (length - offset) / 2.
    void CreateModel(const double origin[3], const double axis[3], const double reference[3], double offset,
                     int flag);
    void SetRenderer(vtkRenderer *renderer);

    void SetModelTool(const TModelInfo *record);
    void SetModelToolParams(double supportRadius, double supportLength, double d1, double d2, double l1, double l2,
                            double bottomExtrusionRadius, double baseLength, double cutSize, double cutRotation);
    bool GetModelToolRecord(TModelInfo &record) const;
    QString GetSleeveName() const;
    void SetSleeveName(const QString &name);
    QString GetSleeveDescription(TSleeveInfo &sleeve) const;

    void UpdateSleeves(int shown);
    void SetSleeveVisible(int shown);
    bool IsSleeveVisible() const;
    void RemoveSleeve();
    void SetSleeveColor(const QColor &color);
    void UpdateGuidePart(int shown, int partType);
    void UpdateModelTool(int shown, int partKind);
    void SetModelToolVisible(int shown);
    bool IsModelToolVisible() const;
    virtual bool GetRotationPivot(double point[3], int pivot);
    // How far the target mesh, where it touches the sleeve probe (the sleeve's rings carried
    // thirteen sleeve lengths along the axis from the model's entry), reaches along the axis
    // from the entry; -1 without sleeve, target or contact.
    double GetSleeveContactDepth(TItem3D *target);

    TImplantVTK *GetModel() const;
    TSleeveVTK *GetSleeveVTK() const { return m_sleeve.get(); }
    TGuideVTK *GetGuidePartVTK() const { return m_guidePart.get(); }
    TModelToolVTK *GetModelToolVTK() const { return m_modelTool.get(); }
    TPolyObjectVTK *GetSecurityZoneVTK() const { return m_securityZone.get(); }
    QString GetModelFilePath() const { return m_modelFilePath; }
    const TSleeveInfo &SleeveRecord() const { return m_sleeveInfo; }
    double GetSleeveOuterRadius() const { return m_sleeveOuterRadius; }
    double GetSleeveInnerRadius() const { return m_sleeveInnerRadius; }
    double GetSleeveLength() const { return m_sleeveLength; }
    double GetSleeveOffset() const { return m_sleeveOffset; }
    double GetGuidePartHeight() const { return m_guidePartHeight; }
    int GetSleeveCollisionMark() const { return m_sleeveCollisionMark; }
    // Set by the last collision reset when the item was in collision then.
    int WasInCollision() const { return m_previousCollision; }
    void SetSleeveCollisionMark(int mark) { m_sleeveCollisionMark = mark; }
    void ClearPreviousCollision() { m_previousCollision = 0; }
    QColor GetCollisionColor() const { return m_collisionColor; }

protected:
    vtkRenderer *Renderer();
    // The plain file name a model copy may take in the temporary folder: the last path
    // component, without separators; empty (refused) for "", "." and "..".
    static QString PlainFileName(const QString &name);
    // The model colour for the sleeve or guide settings group.
    static QColor PartColor(const char *group, const QColor &fallback);
    void PlacePart(TPolyObjectVTK *part, const double axis[3], const double reference[3], const double position[3]);

    QString m_modelFilePath;
    PinInfo m_modelInfo;
    TSleeveInfo m_sleeveInfo;
    TModelInfo m_modelToolInfo;
    std::unique_ptr<TPolyObjectVTK> m_securityZone;
    double m_securityZoneSize = 0;
    std::unique_ptr<TSleeveVTK> m_sleeve;
    std::unique_ptr<TPolyObjectVTK> m_secondSleeve;
    std::array<double, 3> m_displacement = {0, 0, 0};
    double m_sleeveOuterRadius = 20;
    double m_sleeveInnerRadius = 15;
    double m_sleeveLength = 20;
    double m_sleeveOffset = 40;
    double m_reductionSystemSize = 0;
    int m_sleeveCollisionMark = 0;
    int m_previousCollision = 0;
    std::unique_ptr<TGuideVTK> m_guidePart;
    std::unique_ptr<TModelToolVTK> m_modelTool;
    QString m_guideName;
    QString m_modelToolName;
    double m_guideRadius = 30;
    double m_guidePartHeight = 40;
    double m_guideHexagonRadius = 0;
    double m_guideLipLength = 0;
    double m_guideCutSize = 0;
    double m_guideRotationAll = 0;
    double m_guideRotationCut = 0;
    // Model-tool dimensions: scene units, then millimetres (support radius, support length,
    // d1, d2, l1, l2, bottom extrusion radius, base length, cut size).
    std::array<double, 9> m_toolScene = {20, 25, 15, 10, 30, 15, 3, 100, 0};
    double m_toolCutRotation = 0;
    std::array<double, 9> m_toolMillimetres = {0, 0, 0, 0, 0, 0, 0, 0, 0};

private:
    struct PinSnapshot {
        double axialRotation = 0;
        int opacityPercent = 100;
        bool sleeveShown = false;
    };
    std::array<PinSnapshot, kRingSize> m_pinSnapshots;
    vtkWeakPointer<vtkRenderer> m_renderer;
};
