#include "OrvanCAD/jawregistration/ArchTeethExtraction.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cmath>

namespace {

const double kPi = 3.14159265358979;

// Height of the synthetic jaw at arch parameter s (0..pi) and offset w across the arch:
// gum at 0, 14 dome-shaped crowns 11 high along the middle of the strip.
double JawHeight(double s, double w)
{
    double height = -0.05 * w * w;
    for (int tooth = 0; tooth < 14; ++tooth) {
        const double centre = kPi * (tooth + 0.5) / 14;
        const double along = (s - centre) * 23.0, r2 = along * along + w * w;
        if (r2 < 3.2 * 3.2)
            height = std::max(height, 11.0 * std::sqrt(1.0 - r2 / (3.2 * 3.2)));
    }
    return height;
}

// A U-shaped strip (semi-axes 25 and 22, open towards -y, z up) sampled along x across.
vtkSmartPointer<vtkPolyData> Jaw(int along, int across, bool flat)
{
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    for (int i = 0; i < along; ++i) {
        const double s = kPi * i / (along - 1);
        const double nx = std::cos(s) / 25, ny = std::sin(s) / 22, nl = std::hypot(nx, ny);
        for (int j = 0; j < across; ++j) {
            const double w = -6 + 12.0 * j / (across - 1);
            const double z = flat ? 0.01 * i : JawHeight(s, w);
            points->InsertNextPoint(25 * std::cos(s) + w * nx / nl, 22 * std::sin(s) + w * ny / nl, z);
        }
    }
    vtkNew<vtkCellArray> cells;
    for (int i = 0; i + 1 < along; ++i)
        for (int j = 0; j + 1 < across; ++j) {
            const vtkIdType a = i * across + j, b = a + 1, c = a + across, d = c + 1;
            // Oriented so that the normals point up (+z).
            const vtkIdType t1[3] = {a, b, d}, t2[3] = {a, d, c};
            cells->InsertNextCell(3, t1);
            cells->InsertNextCell(3, t2);
        }
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(cells);
    if (flat) { // a plate: the strip flattened into the plane of its points
        for (vtkIdType k = 0; k < mesh->GetNumberOfPoints(); ++k) {
            double p[3];
            points->GetPoint(k, p);
            points->SetPoint(k, p[0], p[1], 0.002 * k);
        }
    }
    return mesh;
}

TEST(ArchTeethExtractionTest, LabelsTheCrownsOfASyntheticArch)
{
    auto jaw = Jaw(400, 25, false);
    ArchTeethExtraction extraction;
    extraction.SetInput(jaw);
    extraction.Extract();
    const std::vector<int16_t> labels = extraction.GetLabels();
    ASSERT_EQ(labels.size(), static_cast<size_t>(jaw->GetNumberOfPoints()));
    size_t crowns = 0, crownsLabelled = 0, gums = 0, gumsLabelled = 0;
    for (vtkIdType i = 0; i < jaw->GetNumberOfPoints(); ++i) {
        const double z = jaw->GetPoint(i)[2];
        if (z > 6) {
            ++crowns;
            crownsLabelled += labels[static_cast<size_t>(i)] == 1;
        } else if (z < 0.5) {
            ++gums;
            gumsLabelled += labels[static_cast<size_t>(i)] == 1;
        }
    }
    EXPECT_LT(extraction.GetMethod(), 3);
    EXPECT_GT(crownsLabelled, crowns * 8 / 10);
    EXPECT_LT(gumsLabelled, gums * 3 / 10);
    float up[3], front[3];
    extraction.GetUpAxis(up);
    extraction.GetFrontAxis(front);
    EXPECT_GT(up[2], 0.9f);
    EXPECT_GT(front[1], 0.9f); // the front of the U lies at +y
    vtkPolyData *teeth = extraction.GetOutput();
    EXPECT_GT(teeth->GetNumberOfPolys(), 0);
    EXPECT_LT(teeth->GetNumberOfPolys(), jaw->GetNumberOfPolys());
}

TEST(ArchTeethExtractionTest, AFlatPlateFallsBackWithoutACrash)
{
    auto plate = Jaw(100, 10, true);
    ArchTeethExtraction extraction;
    extraction.SetInput(plate);
    extraction.Extract();
    EXPECT_GT(extraction.GetMethod(), 0);
    const std::vector<int16_t> labels = extraction.GetLabels();
    size_t labelled = 0;
    for (int16_t l : labels) {
        EXPECT_TRUE(l == 0 || l == 1);
        labelled += l == 1;
    }
    EXPECT_GE(labelled, 50u);
    EXPECT_GT(extraction.GetOutput()->GetNumberOfPoints(), 0);

    ArchTeethExtraction empty;
    vtkNew<vtkPolyData> nothing;
    empty.SetInput(nothing);
    empty.Extract();
    EXPECT_TRUE(empty.GetLabels().empty());
    EXPECT_EQ(empty.GetOutput()->GetNumberOfPoints(), 0);
}

} // namespace
