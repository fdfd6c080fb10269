// Bad input changes nothing: no image, a scalar type without a kernel, no scalars, a
// scalar array shorter than the image, no voxels.
#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "VoxelTestImages.h"

#include <gtest/gtest.h>

#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkLongLongArray.h>

#include <functional>

using namespace voxeltest;

namespace {

struct Operation {
    const char *name;
    std::function<void(vtkImageData *)> run;
};

// Every single-image operation, with a second image of the same layout where it needs one.
std::vector<Operation> Operations()
{
    auto partner = [](vtkImageData *image) {
        auto other = vtkSmartPointer<vtkImageData>::New();
        if (image)
            other->DeepCopy(image);
        return other;
    };
    return {
        {"Fill", [](vtkImageData *i) { xVolumeLibrary::Fill(i, 3); }},
        {"Negate", [](vtkImageData *i) { xVolumeLibrary::Negate(i); }},
        {"AddScalar", [](vtkImageData *i) { xVolumeLibrary::AddScalar(i, 3); }},
        {"CombineMinimum", [=](vtkImageData *i) { xVolumeLibrary::CombineMinimum(i, partner(i)); }},
        {"CopyVoxels", [=](vtkImageData *i) { xVolumeLibrary::CopyVoxels(partner(i), i, false); }},
        {"Exchange", [=](vtkImageData *i) { xVolumeLibrary::CopyVoxels(partner(i), i, true); }},
        {"MeanFilterMasked", [=](vtkImageData *i) { xVolumeLibrary::MeanFilterMasked(i, partner(i), i, 1); }},
        {"MarkNeighbourhood", [](vtkImageData *i) { xVolumeLibrary::MarkNeighbourhood(i, 1); }},
        {"Smooth", [](vtkImageData *i) { xVolumeLibrary::Smooth(i, 2); }},
        {"CapToRunningMinimum", [](vtkImageData *i) { xVolumeLibrary::CapToRunningMinimum(i, 0, false); }},
        {"PropagateInteriorSign", [](vtkImageData *i) { xVolumeLibrary::PropagateInteriorSign(i, 1); }},
    };
}

// Raw bytes of an image's scalars (empty without scalars).
std::vector<unsigned char> Bytes(vtkImageData *image)
{
    vtkDataArray *scalars = image->GetPointData()->GetScalars();
    if (!scalars)
        return {};
    const auto *p = static_cast<const unsigned char *>(scalars->GetVoidPointer(0));
    return std::vector<unsigned char>(p, p + scalars->GetNumberOfValues() * scalars->GetDataTypeSize());
}

// A 6^3 image of the given array, values 0, 1, 2 repeating (seeds, marks and capped
// rows for every operation to act on).
vtkSmartPointer<vtkImageData> WithArray(vtkDataArray *array, int tuples)
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(6, 6, 6);
    array->SetNumberOfComponents(1);
    array->SetNumberOfTuples(tuples);
    for (int i = 0; i < tuples; ++i)
        array->SetComponent(i, 0, i % 3 == 0 ? -1 : i % 3);
    image->GetPointData()->SetScalars(array);
    return image;
}

TEST(VoxelBadInput, NullImagesAreIgnored)
{
    for (const auto &op : Operations()) {
        SCOPED_TRACE(op.name);
        op.run(nullptr);
    }
    xVolumeLibrary::CopyImage(nullptr, nullptr, false);
    xVolumeLibrary::MeanFilterMasked(MakeImage<float>(3, 3, 3), nullptr, nullptr, 1);
}

TEST(VoxelBadInput, UnhandledTypesMissingOrShortScalarsAndEmptyImagesChangeNothing)
{
    std::vector<std::pair<const char *, std::function<vtkSmartPointer<vtkImageData>()>>> images = {
        {"id type", [] { return WithArray(vtkSmartPointer<vtkIdTypeArray>::New(), 216); }},
        {"long long", [] { return WithArray(vtkSmartPointer<vtkLongLongArray>::New(), 216); }},
        {"short array", [] { return WithArray(vtkSmartPointer<vtkFloatArray>::New(), 100); }},
        {"one tuple", [] { return WithArray(vtkSmartPointer<vtkFloatArray>::New(), 1); }},
        {"no scalars",
         [] {
             auto image = vtkSmartPointer<vtkImageData>::New();
             image->SetDimensions(6, 6, 6);
             return image;
         }},
        {"no voxels", [] { return MakeImage<float>(0, 0, 0); }},
    };
    for (const auto &[kind, make] : images)
        for (const auto &op : Operations()) {
            SCOPED_TRACE(std::string(kind) + " " + op.name);
            auto image = make();
            const auto before = Bytes(image);
            op.run(image);
            EXPECT_EQ(Bytes(image), before);
        }
}

TEST(VoxelBadInput, ARegularImageIsChangedByEveryOperation)
{
    // The counterpart of the test above: the same operations on a complete float image
    // all act, so the refusals above are not vacuous.
    for (const auto &op : Operations()) {
        if (std::string(op.name) == "CombineMinimum" || std::string(op.name) == "CopyVoxels" ||
            std::string(op.name) == "Exchange")
            continue; // a copy of itself leaves the image as it is
        SCOPED_TRACE(op.name);
        auto image = WithArray(vtkSmartPointer<vtkFloatArray>::New(), 216);
        const auto before = Bytes(image);
        op.run(image);
        EXPECT_NE(Bytes(image), before);
    }
}

} // namespace
