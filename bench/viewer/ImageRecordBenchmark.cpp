// The image record's value copy (a short label volume of 256 x 256 x 200 into doubles, and
// doubles back into shorts) against vtkImageCast doing the same conversion, and the record's
// save and load of that volume as doubles against a save and load through
// vtkXMLImageDataWriter / vtkXMLImageDataReader to memory.
#include "OrvanView/objects/ImageDataRecord.h"
#include "common/CXml.h"

#include <benchmark/benchmark.h>

#include <vtkImageCast.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkXMLImageDataReader.h>
#include <vtkXMLImageDataWriter.h>

namespace {

vtkSmartPointer<vtkImageData> Volume(int type)
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(256, 256, 200);
    image->SetSpacing(0.3, 0.3, 0.3);
    image->AllocateScalars(type, 1);
    const vtkIdType n = image->GetNumberOfPoints();
    auto *shorts = type == VTK_SHORT ? static_cast<short *>(image->GetScalarPointer()) : nullptr;
    auto *doubles = type == VTK_DOUBLE ? static_cast<double *>(image->GetScalarPointer()) : nullptr;
    for (vtkIdType i = 0; i < n; ++i) {
        const short v = short((i * 2654435761u >> 7) % 3000 - 1000);
        if (shorts)
            shorts[i] = v;
        else
            doubles[i] = v + 0.25;
    }
    return image;
}

void Copy_ShortToDouble_Record(benchmark::State &state)
{
    vtkSmartPointer<vtkImageData> source = Volume(VTK_SHORT), destination = Volume(VTK_DOUBLE);
    for (auto _ : state)
        benchmark::DoNotOptimize(CopyImageValues(source, destination));
}

void Copy_ShortToDouble_vtkImageCast(benchmark::State &state)
{
    vtkSmartPointer<vtkImageData> source = Volume(VTK_SHORT);
    vtkNew<vtkImageCast> cast;
    cast->SetInputData(source);
    cast->SetOutputScalarTypeToDouble();
    for (auto _ : state) {
        cast->Modified();
        cast->Update();
        benchmark::DoNotOptimize(cast->GetOutput()->GetScalarPointer());
    }
}

void Copy_DoubleToShort_Record(benchmark::State &state)
{
    vtkSmartPointer<vtkImageData> source = Volume(VTK_DOUBLE), destination = Volume(VTK_SHORT);
    for (auto _ : state)
        benchmark::DoNotOptimize(CopyImageValues(source, destination));
}

void Copy_DoubleToShort_vtkImageCast(benchmark::State &state)
{
    vtkSmartPointer<vtkImageData> source = Volume(VTK_DOUBLE);
    vtkNew<vtkImageCast> cast;
    cast->SetInputData(source);
    cast->SetOutputScalarTypeToShort();
    for (auto _ : state) {
        cast->Modified();
        cast->Update();
        benchmark::DoNotOptimize(cast->GetOutput()->GetScalarPointer());
    }
}

void SaveLoad_Record(benchmark::State &state)
{
    vtkSmartPointer<vtkImageData> image = Volume(VTK_DOUBLE);
    for (auto _ : state) {
        CXml document;
        SaveImageDataToXML(document, QStringLiteral("G::"), image);
        vtkNew<vtkImageData> loaded;
        benchmark::DoNotOptimize(LoadImageDataFromXML(document, QStringLiteral("G::"), loaded));
    }
}

void SaveLoad_vtkXMLImageData(benchmark::State &state)
{
    vtkSmartPointer<vtkImageData> image = Volume(VTK_DOUBLE);
    for (auto _ : state) {
        vtkNew<vtkXMLImageDataWriter> writer;
        writer->SetInputData(image);
        writer->SetDataModeToBinary();
        writer->SetCompressorTypeToNone();
        writer->WriteToOutputStringOn();
        writer->Write();
        vtkNew<vtkXMLImageDataReader> reader;
        reader->ReadFromInputStringOn();
        reader->SetInputString(writer->GetOutputString());
        reader->Update();
        benchmark::DoNotOptimize(reader->GetOutput()->GetScalarPointer());
    }
}

} // namespace

BENCHMARK(Copy_ShortToDouble_Record)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Copy_ShortToDouble_vtkImageCast)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Copy_DoubleToShort_Record)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Copy_DoubleToShort_vtkImageCast)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SaveLoad_Record)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SaveLoad_vtkXMLImageData)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
