#include "OrvanCAD/core/xDataBlobs.h"
#include "OrvanCAD/core/xProjectContext.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

const int kScalarTypes[] = {VTK_CHAR,  VTK_SIGNED_CHAR,    VTK_UNSIGNED_CHAR, VTK_SHORT,     VTK_UNSIGNED_SHORT,
                            VTK_INT,   VTK_UNSIGNED_INT,   VTK_LONG,          VTK_UNSIGNED_LONG, VTK_LONG_LONG,
                            VTK_UNSIGNED_LONG_LONG, VTK_FLOAT, VTK_DOUBLE, VTK_ID_TYPE};

vtkSmartPointer<vtkDataArray> Filled(int type, vtkIdType tuples, int components)
{
    auto array = vtkSmartPointer<vtkDataArray>::Take(vtkDataArray::CreateDataArray(type));
    array->SetNumberOfComponents(components);
    array->SetNumberOfTuples(tuples);
    auto *bytes = static_cast<unsigned char *>(array->GetVoidPointer(0));
    for (vtkIdType i = 0; i < tuples * components * array->GetDataTypeSize(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 37 + type);
    return array;
}

TEST(xDataBlobsTest, ArraysAndImagesOfEveryScalarTypeRoundTrip)
{
    for (int type : kScalarTypes) {
        const auto source = Filled(type, 7, 3);
        QByteArray bytes;
        EXPECT_EQ(DataArrayToBytes(bytes, source), 16 + 21 * source->GetDataTypeSize());
        auto read = vtkSmartPointer<vtkDataArray>::Take(vtkDataArray::CreateDataArray(type));
        ASSERT_TRUE(BytesToDataArray(bytes.constData(), bytes.size(), read)) << type;
        ASSERT_EQ(read->GetNumberOfTuples(), 7);
        EXPECT_EQ(std::memcmp(read->GetVoidPointer(0), source->GetVoidPointer(0), 21 * source->GetDataTypeSize()), 0);

        auto image = vtkSmartPointer<vtkImageData>::New();
        image->SetDimensions(3, 2, 4);
        image->SetSpacing(0.5, 0.25, 2);
        image->SetOrigin(-1, 2, 3);
        image->GetPointData()->SetScalars(Filled(type, 24, 2));
        ASSERT_TRUE(ImageToBytes(bytes, image) > 76);
        auto back = vtkSmartPointer<vtkImageData>::New();
        ASSERT_TRUE(BytesToImage(bytes.constData(), bytes.size(), back)) << type;
        EXPECT_EQ(back->GetScalarType(), type);
        EXPECT_EQ(back->GetNumberOfScalarComponents(), 2);
        EXPECT_EQ(back->GetSpacing()[1], 0.25);
        EXPECT_EQ(back->GetOrigin()[0], -1);
        EXPECT_EQ(std::memcmp(back->GetScalarPointer(), image->GetScalarPointer(), 48 * back->GetScalarSize()), 0);
    }
}

TEST(xDataBlobsTest, WrongTypeShortOrHostileBlobsAreRefused)
{
    QByteArray bytes;
    DataArrayToBytes(bytes, Filled(VTK_FLOAT, 5, 1));
    auto wrongType = vtkSmartPointer<vtkDataArray>::Take(vtkDataArray::CreateDataArray(VTK_DOUBLE));
    EXPECT_FALSE(BytesToDataArray(bytes.constData(), bytes.size(), wrongType));
    auto floats = vtkSmartPointer<vtkDataArray>::Take(vtkDataArray::CreateDataArray(VTK_FLOAT));
    EXPECT_FALSE(BytesToDataArray(bytes.constData(), bytes.size() - 1, floats));
    EXPECT_FALSE(BytesToDataArray(bytes.constData(), 10, floats));
    QByteArray huge = bytes;
    const int32_t tuples = 0x7fffffff;
    std::memcpy(huge.data() + 8, &tuples, 4);
    EXPECT_FALSE(BytesToDataArray(huge.constData(), huge.size(), floats));
    EXPECT_EQ(floats->GetNumberOfTuples(), 0);

    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(4, 4, 4);
    image->AllocateScalars(VTK_SHORT, 1);
    ImageToBytes(bytes, image);
    auto target = vtkSmartPointer<vtkImageData>::New();
    EXPECT_FALSE(BytesToImage(bytes.constData(), bytes.size() - 2, target));
    QByteArray lying = bytes;
    const int32_t dimensions[3] = {1000, 1000, 1000};
    std::memcpy(lying.data() + 48, dimensions, 12);
    EXPECT_FALSE(BytesToImage(lying.constData(), lying.size(), target));
    const int32_t overflowing[3] = {0x7fffffff, 0x7fffffff, 0x7fffffff}; // a product beyond 64 bits
    std::memcpy(lying.data() + 48, overflowing, 12);
    EXPECT_FALSE(BytesToImage(lying.constData(), lying.size(), target));
    EXPECT_EQ(target->GetNumberOfPoints(), 0);

    // Through the project data: the blob is found by its offset and bounded by its block.
    xSaveProject save(QString(), QString(), 0);
    const qint64 offset = save.WriteDataSet(image);
    xLoadProject load(QString(), QString(), 0);
    load.SetBuffers(QByteArray(), save.GetBinaryData());
    auto loaded = vtkSmartPointer<vtkImageData>::New();
    ASSERT_TRUE(load.ReadDataSet(offset, loaded));
    EXPECT_EQ(loaded->GetNumberOfPoints(), 64);
    EXPECT_FALSE(load.ReadDataSet(offset + 1, loaded));
}

} // namespace
