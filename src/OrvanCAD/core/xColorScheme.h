// xColorScheme: the process-wide record of CAD display colours and numeric defaults.
//
// Created with fixed defaults on first use (thread-safe one-time initialisation) and kept
// until exit. RefreshFromSettings overwrites the view backgrounds, the progress colours
// and two sizes from "options.ini" each time a CAD layout is entered; everything else
// keeps its default. Colours are four floats 0..1; the 8-bit form of a channel is
// value * 255 clamped to 0..255 and truncated.
//
// Thread safety: created once under the initialisation guard, then GUI thread only.
#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>

class xColorScheme
{
public:
    using Color = std::array<float, 4>;
    enum ColorField {
        ArrowColor,
        ArrowHoverColor,
        ArrowActiveColor,
        SpareColor,
        PanelBackground,
        PanelText,
        Background3DStart,
        Background3DEnd,
        Background2DStart,
        Background2DEnd,
        LabelText,
        LabelSecond,
        HandleHighlight,
        TelescopicColor,
        ColorFieldCount
    };

    static xColorScheme &Instance();

    Color GetColor(ColorField field) const { return m_colors[field]; }
    void GetColor8(ColorField field, int rgb[3]) const;
    QColor GetQColor(ColorField field) const;
    // Stores three 8-bit channels as channel / 255 with alpha 1.
    void SetColor8(ColorField field, int red, int green, int blue);
    void SetProgressColors(const QColor &background, const QColor &text);

    // Refresh on entering a CAD layout (groups "ColorScheme" and "CADSettings").
    void RefreshFromSettings();

    double valueA = 0.1, valueB = 0.025, valueC = 0.08;
    float valueD = 0.025f, valueE = 0.005f, valueF = 1.0f, valueG = 0.3f, valueH = 0.02f, valueI = 0.75f;
    float undercutValue = 5.0f, blockoutValue = 1.0f, baseHeightLow = 15.0f, baseHeightHigh = 40.0f;
    float baseValue = 10.0f, distanceMarginFactor = 4.0f, volumeValueA = 3.0f, volumeValueB = 3.0f;
    float volumeKernelValue = 0.018f;
    int viewFrameBorder = 1, viewSpacing = 2;
    int countA = 350, countB = 450, dentureCountA = 350, dentureCountB = 100, countC = 100, modelCount = 300;
    int undercutCount = 350, countD = 300, countE = 200, countF = 200, frameCornerSize = 55;
    int maximumVoxelCount = 500, labelFontSize = 24;
    int64_t spareCount = 0;
    bool spareFlag = false;
    int xstlKeyDerivation = 2;
    QString xstlPassPhrase;

    // The volume library's constants: the standard voxel size of sample counts, the cap
    // of a sample count, and the sample steps the processor distance engines add to a
    // requested maximum distance to get their cap value.
    double GetVoxelSize() const { return valueC; }
    int GetMaxSampleCount() const { return maximumVoxelCount; }
    float GetDistanceMarginSteps() const { return distanceMarginFactor; }

    // The volume labels' fixed tuning: the brush increment, the blend widths of cylinder
    // strokes and impressions (in largest voxel spacings), and the guide and tray body
    // voxelisations (preparation value, samples along the longest side, margin in mm).
    float GetBrushIncrement() const { return volumeKernelValue; }
    float GetCylinderBlendWidth() const { return volumeValueA; }
    float GetImpressionBlendWidth() const { return volumeValueB; }
    float GetBodyPreparationValue() const { return baseValue; }
    int GetVolumeSamples() const { return countA; }
    int GetTrayVolumeSamples() const { return countB; }
    float GetVolumeMargin() const { return baseHeightLow; }
    float GetTrayVolumeMargin() const { return baseHeightHigh; }

    int GetViewSpacing() const { return viewSpacing; }
    void SetViewSpacing(int value) { viewSpacing = value; }
    int GetFrameCornerSize() const { return frameCornerSize; }
    void SetFrameCornerSize(int value) { frameCornerSize = value; }

private:
    xColorScheme();
    std::array<Color, ColorFieldCount> m_colors;
};
