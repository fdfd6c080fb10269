// xSurfaceText: a line of text as a solid mesh lying on the surface of a mesh object or a
// volume object.
//
// The text runs along the base curve, the section of the target's surface with a cutting
// plane (ComputeBaseCurve). Every character becomes a TrueType glyph outline (Roboto Bold,
// read once from the resource folder), filled, extruded to the depth and scaled to the
// size; glyphs are set one after another from the curve point nearest the anchor, each
// turned so that its x axis follows the curve and its z axis the surface normal
// (BuildTextMesh). Positions are taken modulo the resampled curve, so text longer than
// the curve wraps around it. Spaces take the width of '?' but add no geometry; characters
// outside printable ASCII are built as '?'.
//
// An empty text, a target of no supported kind, a plane that misses the surface or an
// unreadable font give an empty text mesh.
//
// Thread safety: call from one thread. Glyphs are built and placed in parallel, each
// worker with a FreeType face of its own; the target is only read meanwhile.
#pragma once

#include <QString>

#include <vtkSmartPointer.h>
#include <vtkType.h>

#include <array>
#include <optional>
#include <vector>

class vtkPolyData;
class xPolyData;
class xVisualObject;
struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace orvan {
class vtkPlaneCutter;
}

class xSurfaceText
{
public:
    // Reads "<application folder>/../Resources/fonts/Roboto-Bold.ttf".
    xSurfaceText();
    // Reads the given font file instead.
    explicit xSurfaceText(const QString &fontPath);
    ~xSurfaceText();
    xSurfaceText(const xSurfaceText &) = delete;
    xSurfaceText &operator=(const xSurfaceText &) = delete;

    void SetSize(float size) { m_size = size; }
    void SetDepth(float depth) { m_depth = depth; }
    void SetSpacing(float spacing) { m_spacing = spacing; }
    void SetText(const QString &text) { m_text = text; }
    float GetSize() const { return m_size; }
    float GetDepth() const { return m_depth; }
    float GetSpacing() const { return m_spacing; }
    const QString &GetText() const { return m_text; }
    bool IsFontReady() const { return m_ready; }

    // An xMeshLabel or an xVolumeLabel (not owned); other objects leave nothing to write on.
    void SetTarget(xVisualObject *target);
    xVisualObject *GetTarget() const { return m_target; }

    // The section of the target's surface with the plane through point (world) with the
    // given normal, reduced to the line nearest the point. An absent argument keeps the
    // last value.
    void ComputeBaseCurve(std::optional<std::array<double, 3>> point, std::optional<std::array<double, 3>> normal);
    // Rebuilds the text mesh from the anchor along the base curve. The direction is kept
    // for the caller; the text runs in the order of the curve's points.
    void BuildTextMesh(std::optional<std::array<double, 3>> anchor, std::optional<std::array<double, 3>> direction);

    vtkPolyData *GetTextMesh() const;
    vtkPolyData *GetBaseCurve() const;

    // The extruded outline of one character code with the face of the given worker slot
    // (empty when the font or the slot's face is missing or the glyph has no outline).
    void BuildGlyph(unsigned long code, vtkPolyData *glyph, int slot) const;

private:
    void LoadFont(const QString &fontPath);

    xVisualObject *m_target = nullptr;
    QString m_text = QStringLiteral("PATIENT_123456789");
    float m_size = 1.5f;
    float m_depth = 0.75f;
    float m_spacing = 0.4f;
    const float m_curveStep = 0.1f;
    const int m_charResolution = 256;
    const unsigned m_bezierSteps = 10;

    std::vector<FT_LibraryRec_ *> m_libraries; // one per worker slot, null where it failed
    std::vector<FT_FaceRec_ *> m_faces;        // one per worker slot, null where it failed
    std::vector<unsigned char> m_fontBytes;     // the faces read from it while they live
    bool m_ready = false;

    vtkSmartPointer<xPolyData> m_textMesh;
    vtkSmartPointer<xPolyData> m_baseCurve;
    vtkSmartPointer<orvan::vtkPlaneCutter> m_planeCutter;
    const vtkPolyData *m_cutMesh = nullptr; // the mesh the cutter's search structure was built on
    vtkMTimeType m_cutMeshTime = 0;
    std::array<double, 3> m_sectionPoint{0, 0, 0};
    std::array<double, 3> m_sectionNormal{0, 0, 1};
    std::array<double, 3> m_anchor{0, 0, 0};
    std::array<double, 3> m_direction{1, 0, 0};
};
