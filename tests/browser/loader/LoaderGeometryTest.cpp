// Series of known geometry written as CT files and loaded by the real loader: the spacing,
// origin and direction it hands to the viewer are those ITK's series reader gives for the
// same files in the same order (direction not forced orthogonal: its slice axis is the
// first-to-last direction, as the loader's).
#include "LoaderTestSupport.h"

#include "OrvanView/ModalBoxRecorder.h"
#include "browser/dicom/DicomTestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <itkGDCMImageIO.h>
#include <itkImage.h>
#include <itkImageSeriesReader.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Vector3 = std::array<double, 3>;

struct Geometry {
    const char *name;
    Vector3 row;
    Vector3 column;
    std::vector<Vector3> positions;
};

Vector3 Cross(const Vector3 &a, const Vector3 &b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Positions origin + offsets[k] * normal of the row and column directions.
std::vector<Vector3> Along(const Vector3 &row, const Vector3 &column, const Vector3 &origin,
                           const std::vector<double> &offsets)
{
    const Vector3 normal = Cross(row, column);
    std::vector<Vector3> positions;
    for (const double offset : offsets)
        positions.push_back(
            {origin[0] + offset * normal[0], origin[1] + offset * normal[1], origin[2] + offset * normal[2]});
    return positions;
}

std::string Decimals(const double *values, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        char value[32];
        std::snprintf(value, sizeof(value), "%.6f", values[i]);
        text += (i ? "\\" : "") + std::string(value);
    }
    return text;
}

class LoaderGeometry : public ::testing::Test, public LoaderFixture
{
protected:
    QStringList WriteSeries(const Geometry &geometry)
    {
        const QString folder = m_dir.path() + QLatin1Char('/') + QLatin1String(geometry.name);
        QDir().mkpath(folder);
        QStringList files;
        for (std::size_t k = 0; k < geometry.positions.size(); ++k) {
            dicom_test::ImageSpec spec;
            spec.columns = 8;
            spec.rows = 6;
            const double cosines[6] = {geometry.row[0],    geometry.row[1],    geometry.row[2],
                                       geometry.column[0], geometry.column[1], geometry.column[2]};
            spec.texts[{0x0020, 0x0037}] = Decimals(cosines, 6);
            spec.texts[{0x0020, 0x0032}] = Decimals(geometry.positions[k].data(), 3);
            spec.texts[{0x0020, 0x0013}] = std::to_string(k + 1);
            const QString path = folder + QStringLiteral("/slice%1.dcm").arg(k);
            EXPECT_TRUE(dicom_test::WriteImage(path, spec));
            files << path;
        }
        return files;
    }

    QTemporaryDir m_dir;
};

TEST_F(LoaderGeometry, SpacingOriginAndDirectionAreThoseOfItksSeriesReader)
{
    const Vector3 axialRow{1, 0, 0}, axialColumn{0, 1, 0};
    const double tilt = 0.3;
    const Vector3 obliqueRow{std::cos(tilt), std::sin(tilt), 0};
    const Vector3 obliqueColumn{0, 0, -1};
    const std::vector<Geometry> cases = {
        {"regular", axialRow, axialColumn, Along(axialRow, axialColumn, {-20, -30, 10}, {0, 0.5, 1.0, 1.5, 2.0})},
        {"gapped", axialRow, axialColumn, Along(axialRow, axialColumn, {-20, -30, 10}, {0, 0.3, 0.6, 1.5, 1.8})},
        {"oblique", obliqueRow, obliqueColumn,
         Along(obliqueRow, obliqueColumn, {4, -7, 12}, {0, 0.25, 0.5, 0.75, 1.0, 1.25})},
        {"descending", axialRow, axialColumn, Along(axialRow, axialColumn, {0, 0, 40}, {0, -0.4, -0.8, -1.2})},
    };
    loader.readSlice = &ReadLoaderSlice;
    for (const Geometry &geometry : cases) {
        SCOPED_TRACE(geometry.name);
        const QStringList files = WriteSeries(geometry);

        using Image = itk::Image<short, 3>;
        auto reader = itk::ImageSeriesReader<Image>::New();
        reader->SetImageIO(itk::GDCMImageIO::New());
        reader->ForceOrthogonalDirectionOff();
        std::vector<std::string> names;
        for (const QString &file : files)
            names.push_back(QFile::encodeName(file).toStdString());
        reader->SetFileNames(names);
        reader->UpdateOutputInformation();
        const Image *itkImage = reader->GetOutput();

        loader.files = files;
        {
            ModalBoxRecorder boxes;
            ASSERT_TRUE(loader.Load()) << boxes.boxes.join('\n').toStdString();
        }
        ASSERT_EQ(opened.dims[2], files.size());
        const double rowZLength = std::sqrt(opened.orientation[6] * opened.orientation[6] +
                                            opened.orientation[7] * opened.orientation[7] +
                                            opened.orientation[8] * opened.orientation[8]);
        ASSERT_GT(rowZLength, 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(opened.spacing[i], itkImage->GetSpacing()[i], 1e-5) << "spacing " << i;
            EXPECT_NEAR(opened.positions[std::size_t(i) * files.size()], itkImage->GetOrigin()[i], 1e-5)
                << "origin " << i;
            EXPECT_NEAR(opened.orientation[i], itkImage->GetDirection()[i][0], 1e-5) << "row " << i;
            EXPECT_NEAR(opened.orientation[3 + i], itkImage->GetDirection()[i][1], 1e-5) << "column " << i;
            EXPECT_NEAR(opened.orientation[6 + i] / rowZLength, itkImage->GetDirection()[i][2], 1e-5)
                << "slice axis " << i;
        }
        // Each slice keeps the position its file states.
        for (std::size_t k = 0; k < geometry.positions.size(); ++k)
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(opened.positions[std::size_t(i) * files.size() + k], geometry.positions[k][std::size_t(i)],
                            1e-5);
    }
}

} // namespace
