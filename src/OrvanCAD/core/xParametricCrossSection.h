// xParametricCrossSection: the profile a bar is swept with, one of the parametric shapes
// given by two diameters (0 a rectangle with rounded corners, 1 a circle, 2 an ellipse) in
// the plane z = 0; a custom outline (shape 3) is kept by its shape code only, its drawn
// pieces being the cross-section editor's.
//
// Saved as the element "ParametricCrossSection" with the raw values "Shape",
// "MinorDiameter", "MajorDiameter", "GridSpacing", "GridSize" and "Maxilla"; without a
// parent element it becomes the document's root with a "Timestamp".
//
// Thread safety: one thread at a time; thumbnails are QImages (any thread).
#pragma once

#include "OrvanCAD/core/xSerialize.h"

#include <QColor>
#include <QImage>

#include <array>
#include <vector>

class xParametricCrossSection : public xSerialize
{
public:
    xParametricCrossSection() { Update(); }

    bool Read(const QDomElement &element, xLoadProject *context) override;
    QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *context) override;
    void PostRead(xLoadProject *) override { Update(); }

    // Rebuilds the outline of the current shape.
    void Update();
    void SetShape(int shape);
    void SetMinorDiameter(float diameter);
    void SetMajorDiameter(float diameter);
    void SetMaxilla(bool maxilla) { m_maxilla = maxilla; }
    int GetShape() const { return m_shape; }
    float GetMinorDiameter() const { return m_minorDiameter; }
    float GetMajorDiameter() const { return m_majorDiameter; }
    float GetGridSpacing() const { return m_gridSpacing; }
    int GetGridSize() const { return m_gridSize; }
    bool GetMaxilla() const { return m_maxilla; }
    const std::vector<std::array<float, 3>> &GetOutline() const { return m_points; }

private:
    int m_numberOfPoints = 100;
    int32_t m_shape = 0;
    float m_minorDiameter = 3.0f, m_majorDiameter = 5.0f, m_gridSpacing = 0.5f;
    bool m_maxilla = false;
    int32_t m_gridSize = 30;
    std::vector<std::array<float, 3>> m_points;
};

// The outline drawn centred into a transparent picture of the given size, scaled to fit
// with a margin, in the colour and line width given.
QImage RenderCrossSectionThumbnail(const xParametricCrossSection &section, int width, int height,
                                   const QColor &color, double lineWidth);
