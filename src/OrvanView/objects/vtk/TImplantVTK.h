// TImplantVTK: the geometry of an implant, pin or mesh model. It reads the model from an
// STL file (millimetres) into scene units around the origin (or where the file puts it,
// with keep position), adds normals and, when a picture of the model's name plus ".jpg"
// (or its name without the extension plus ".bmp") lies beside it, the picture as texture.
// Without a model file it shows a placeholder implant body whose length and radii can
// change. It answers length, radius and extents, gives the axis points, turns the model
// about its own axis and clips it between two planes for the 3D view's slab. GUI thread
// only.
#pragma once

#include "OrvanView/objects/vtk/TPolyObjectVTK.h"

#include <QImage>
#include <QString>

class vtkClipPolyData;
class vtkPlane;
class vtkPolyDataNormals;
class vtkRenderer;
class vtkTexture;
class vtkTransform;
class vtkTransformPolyDataFilter;
class xImplantSource;
class xQImageToImageSource;

class TImplantVTK : public TPolyObjectVTK
{
    Q_OBJECT
public:
    TImplantVTK(vtkRenderer *renderer, const QString &modelFile, bool isImplant, bool keepPosition);
    ~TImplantVTK() override;

    vtkPolyData *GetPolyData() override;
    vtkPolyDataAlgorithm *GetSourceAlgorithm() override;
    void GetAxes(double axis[3], double reference[3]) override;

    // Replaces the model (an empty name: the placeholder).
    void Reload(const QString &modelFile);
    double GetLength();
    double GetRadius(int end);
    void SetLength(double length);
    void SetRadii(double first, double second);
    void GetScale(double scale[3]) const;
    void SetScale(const double scale[3]);
    void GetExtents(double extents[3]);
    void GetModelCentre(double centre[3]) const;
    double GetDepthOffset() const { return m_depthOffset; }
    // Both in world coordinates: the model's entry and the point one model length beyond.
    void GetAxisPoints(double first[3], double second[3]);
    // Stores the angle; unless storeOnly, turns by the difference about the main axis.
    void SetAxialRotation(double degrees, bool storeOnly);
    double GetAxialRotation() const { return m_axialRotation; }
    // Keeps the part of the model between the planes through upper and lower point
    // (normal pointing from lower to upper); disabled: the whole model.
    void ClipBetweenPlanes(bool enabled, const double normal[3], const double upper[3], const double lower[3]);
    bool HasPlaceholder() const { return m_placeholder != nullptr; }
    QString GetTextureFile() const { return m_textureFile; }
    bool IsTextured() const;
    void SetStopFlag(int flag) { m_stop = flag; }
    int IsStopFlagSet() const { return m_stop; }

private:
    void LoadModel();
    void BuildPlaceholder();
    void ApplyModelTransform();
    void LoadTexture();
    void ConnectMapper(vtkAlgorithm *last);

    vtkSmartPointer<vtkRenderer> m_renderer; // held: it may outlive its view
    QString m_file;
    bool m_isImplant;
    bool m_keepPosition;
    int m_stop = 0;
    double m_scale[3] = {1, 1, 1};
    double m_axialRotation = 0;
    double m_depthOffset = 0;
    double m_modelCentre[3] = {0, 0, 0};
    QString m_textureFile;
    QImage m_picture;
    vtkSmartPointer<xImplantSource> m_placeholder;
    vtkSmartPointer<vtkPolyData> m_mesh;
    vtkSmartPointer<vtkTransform> m_centring;
    vtkSmartPointer<vtkTransform> m_scaling;
    vtkSmartPointer<vtkTransformPolyDataFilter> m_centreFilter;
    vtkSmartPointer<vtkTransformPolyDataFilter> m_scaleFilter;
    vtkSmartPointer<vtkTransformPolyDataFilter> m_modelFilter;
    vtkSmartPointer<vtkPolyDataNormals> m_normals;
    vtkSmartPointer<vtkPolyDataAlgorithm> m_lastStage;
    vtkSmartPointer<vtkClipPolyData> m_clipA;
    vtkSmartPointer<vtkClipPolyData> m_clipB;
    vtkSmartPointer<vtkPlane> m_planeA;
    vtkSmartPointer<vtkPlane> m_planeB;
    vtkSmartPointer<xQImageToImageSource> m_pictureSource;
    vtkSmartPointer<vtkTexture> m_texture;
    vtkSmartPointer<vtkAlgorithm> m_textureMap;
};
