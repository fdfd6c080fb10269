#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/objects/ImageDataRecord.h"
#include "common/CXml.h"

#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>
#include <vtkUnsignedIntArray.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

vtkSmartPointer<vtkImageData> Image(int nx, int ny, int nz, int type)
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(nx, ny, nz);
    image->SetSpacing(0.5, 0.25, 2.0);
    image->SetOrigin(-3, 4, 5.5);
    image->AllocateScalars(type, 1);
    return image;
}

TEST(ImageDataRecord, SavedImageReloadsBitForBit)
{
    ModalBoxRecorder recorder;
    vtkSmartPointer<vtkImageData> image = Image(10, 20, 30, VTK_DOUBLE);
    auto *values = static_cast<double *>(image->GetScalarPointer());
    for (int i = 0; i < 6000; ++i)
        values[i] = i * 0.37 - 1000.0;
    CXml document;
    ASSERT_TRUE(SaveImageDataToXML(document, QStringLiteral("G::"), image));
    const char *data = nullptr;
    int length = 0;
    ASSERT_EQ(document.GetData("G::DATA", data, length), 0);
    EXPECT_EQ(length, 48000);

    vtkNew<vtkImageData> loaded;
    ASSERT_TRUE(LoadImageDataFromXML(document, QStringLiteral("G::"), loaded));
    int dims[3];
    loaded->GetDimensions(dims);
    EXPECT_EQ(dims[0], 10);
    EXPECT_EQ(dims[2], 30);
    EXPECT_DOUBLE_EQ(loaded->GetSpacing()[1], 0.25);
    EXPECT_DOUBLE_EQ(loaded->GetOrigin()[2], 5.5);
    EXPECT_EQ(std::memcmp(loaded->GetScalarPointer(), values, 48000), 0);
    EXPECT_TRUE(recorder.boxes.isEmpty());
}

TEST(ImageDataRecord, RecordsThatCannotRestoreTheImageAreRefusedAndChangeNothing)
{
    vtkSmartPointer<vtkImageData> image = Image(2, 2, 2, VTK_DOUBLE);
    const struct {
        const char *name;
        const char *dimensions; // null: missing
        int dataBytes;          // -1: missing
        const char *message;
    } cases[] = {
        {"no dimensions", nullptr, 64, "Error loading image data dims: G::"},
        {"no data", "2 2 2", -1, "Error loading image data: G::"},
        {"one voxel short", "2 2 2", 56, "Error loading image data LENGTH"},
        {"huge dimensions", "100000 100000 100000", 64, "Error loading image data LENGTH"},
        {"negative dimension", "-2 2 2", 64, "Error loading image data LENGTH"},
        {"zero dimension", "0 2 2", 64, "Error loading image data LENGTH"},
    };
    for (const auto &entry : cases) {
        ModalBoxRecorder recorder;
        CXml document;
        if (entry.dimensions)
            document.SetString("G::DIMENSIONS", entry.dimensions);
        if (entry.dataBytes >= 0) {
            std::vector<char> bytes(std::size_t(entry.dataBytes), 1);
            document.SetData("G::DATA", bytes.data(), entry.dataBytes);
        }
        vtkNew<vtkImageData> target;
        target->SetDimensions(3, 1, 1);
        target->AllocateScalars(VTK_SHORT, 1);
        EXPECT_FALSE(LoadImageDataFromXML(document, QStringLiteral("G::"), target)) << entry.name;
        EXPECT_EQ(target->GetNumberOfPoints(), 3) << entry.name;
        EXPECT_EQ(target->GetScalarType(), VTK_SHORT) << entry.name;
        EXPECT_TRUE(recorder.Contains(QLatin1String(entry.message))) << entry.name << recorder.boxes.join('/').toStdString();
    }

    // A longer block is cut at the image's size.
    ModalBoxRecorder recorder;
    CXml document;
    document.SetString("G::DIMENSIONS", "1 1 2");
    const double values[3] = {1.5, -2.5, 99};
    document.SetData("G::DATA", values, int(sizeof values));
    vtkNew<vtkImageData> target;
    ASSERT_TRUE(LoadImageDataFromXML(document, QStringLiteral("G::"), target));
    EXPECT_EQ(target->GetNumberOfPoints(), 2);
    EXPECT_EQ(target->GetPointData()->GetScalars()->GetTuple1(1), -2.5);
    EXPECT_TRUE(recorder.boxes.isEmpty());
}

TEST(ImageDataRecord, ValueCopiesConvertEveryListedTypeLikeASequentialCast)
{
    // Every pair of the eleven types: values cast as plain C++ would.
    const int types[] = {VTK_CHAR,          VTK_SIGNED_CHAR, VTK_UNSIGNED_CHAR, VTK_SHORT,
                         VTK_UNSIGNED_SHORT, VTK_INT,        VTK_UNSIGNED_INT,  VTK_LONG,
                         VTK_UNSIGNED_LONG,  VTK_FLOAT,      VTK_DOUBLE};
    const int n = 5000;
    for (int from : types)
        for (int to : types) {
            vtkSmartPointer<vtkImageData> source = Image(n, 1, 1, from), destination = Image(n, 1, 1, to);
            vtkDataArray *in = source->GetPointData()->GetScalars();
            for (int i = 0; i < n; ++i)
                in->SetTuple1(i, i % 100);
            ASSERT_TRUE(CopyImageValues(source, destination)) << from << "->" << to;
            vtkDataArray *out = destination->GetPointData()->GetScalars();
            for (int i = 0; i < n; i += 97)
                ASSERT_EQ(out->GetTuple1(i), double(i % 100)) << from << "->" << to << " at " << i;
        }
    // The cases the old six-type copy got wrong or refused.
    vtkSmartPointer<vtkImageData> big = Image(1, 1, 1, VTK_UNSIGNED_INT), wide = Image(1, 1, 1, VTK_DOUBLE);
    *static_cast<unsigned int *>(big->GetScalarPointer()) = 4000000000u;
    ASSERT_TRUE(CopyImageValues(big, wide));
    EXPECT_EQ(*static_cast<double *>(wide->GetScalarPointer()), 4000000000.0);
    vtkSmartPointer<vtkImageData> negative = Image(1, 1, 1, VTK_DOUBLE), narrow = Image(1, 1, 1, VTK_SHORT);
    *static_cast<double *>(negative->GetScalarPointer()) = -1.7;
    ASSERT_TRUE(CopyImageValues(negative, narrow));
    EXPECT_EQ(*static_cast<short *>(narrow->GetScalarPointer()), -1);
    // Unequal point counts copy nothing.
    EXPECT_FALSE(CopyImageValues(Image(2, 1, 1, VTK_SHORT), Image(3, 1, 1, VTK_SHORT)));

    vtkNew<vtkUnsignedIntArray> mask;
    mask->SetNumberOfTuples(3);
    for (int i = 0; i < 3; ++i)
        mask->SetValue(i, 4000000000u - i);
    std::vector<double> doubles;
    ASSERT_TRUE(CopyValuesToDoubles(mask, doubles));
    ASSERT_EQ(doubles.size(), 3u);
    EXPECT_EQ(doubles[2], 3999999998.0);
}

} // namespace
