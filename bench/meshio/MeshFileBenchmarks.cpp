// Mesh files beside their peers, in one run: binary STL read and write against VTK's STL
// reader and writer, OBJ and PLY against VTK's OBJ and PLY readers, the X3D container against a bare
// EVP AES-256-CBC pass, and 512^3 image blobs against VTK's XML image writer and reader
// (raw appended data).
#include "OrvanCAD/core/xDataBlobs.h"
#include "OrvanCAD/core/xProjectContext.h"
#include "OrvanCAD/meshio/xFileUtils.h"
#include "OrvanCAD/meshio/xOBJReader.h"
#include "OrvanCAD/meshio/xPLYReader.h"
#include "OrvanCAD/meshio/xX3DContainer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <openssl/evp.h>

#include <vtkCellArray.h>
#include <vtkImageData.h>
#include <vtkOBJReader.h>
#include <vtkPLYReader.h>
#include <vtkPLYWriter.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSTLReader.h>
#include <vtkSTLWriter.h>
#include <vtkXMLImageDataReader.h>
#include <vtkXMLImageDataWriter.h>

#include <cstring>

namespace {

// A grid surface of about 2 * side^2 triangles.
vtkSmartPointer<vtkPolyData> Grid(int side)
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
            points->InsertNextPoint(x * 0.1, y * 0.1, 0.01 * ((x * 7 + y * 13) % 17));
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const vtkIdType a = y * (side + 1) + x, b = a + 1, c = a + side + 1, d = c + 1;
            const vtkIdType t1[3] = {a, b, d}, t2[3] = {a, d, c};
            polys->InsertNextCell(3, t1);
            polys->InsertNextCell(3, t2);
        }
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(polys);
    return mesh;
}

struct Files {
    QTemporaryDir folder;
    QString stl, obj, ply;
    Files()
    {
        ply = folder.filePath("grid.ply");
        auto writer = vtkSmartPointer<vtkPLYWriter>::New();
        writer->SetInputData(Grid(300));
        writer->SetFileTypeToBinary();
        writer->SetFileName(ply.toLocal8Bit().constData());
        writer->Write();
        auto mesh = Grid(1000); // 2M triangles
        stl = folder.filePath("grid.stl");
        xFileUtils::SaveMeshToBinarySTLFile(stl, mesh);
        obj = folder.filePath("grid.obj");
        QFile file(obj);
        file.open(QIODevice::WriteOnly);
        QByteArray text;
        double p[3];
        auto small = Grid(300);
        for (vtkIdType i = 0; i < small->GetNumberOfPoints(); ++i) {
            small->GetPoint(i, p);
            text += "v " + QByteArray::number(p[0]) + ' ' + QByteArray::number(p[1]) + ' ' + QByteArray::number(p[2]) +
                    '\n';
        }
        vtkIdType n = 0;
        const vtkIdType *ids = nullptr;
        for (vtkIdType c = 0; c < small->GetNumberOfPolys(); ++c) {
            small->GetPolys()->GetCellAtId(c, n, ids);
            text += "f " + QByteArray::number(ids[0] + 1) + ' ' + QByteArray::number(ids[1] + 1) + ' ' +
                    QByteArray::number(ids[2] + 1) + '\n';
        }
        file.write(text);
    }
};
Files &SharedFiles()
{
    static Files files;
    return files;
}

void BM_ReadBinarySTL(benchmark::State &state)
{
    const QString path = SharedFiles().stl; // made before the timing starts
    for (auto _ : state) {
        auto mesh = vtkSmartPointer<vtkPolyData>::New();
        xFileUtils::LoadSTLFile(path, mesh, false);
        benchmark::DoNotOptimize(mesh->GetNumberOfPolys());
    }
}
BENCHMARK(BM_ReadBinarySTL)->Unit(benchmark::kMillisecond);

void BM_VtkSTLReader(benchmark::State &state)
{
    const QByteArray path = SharedFiles().stl.toLocal8Bit();
    for (auto _ : state) {
        auto reader = vtkSmartPointer<vtkSTLReader>::New();
        reader->SetFileName(path.constData());
        reader->Update();
        benchmark::DoNotOptimize(reader->GetOutput()->GetNumberOfPolys());
    }
}
BENCHMARK(BM_VtkSTLReader)->Unit(benchmark::kMillisecond);

void BM_WriteBinarySTL(benchmark::State &state)
{
    auto mesh = Grid(1000);
    const QString path = SharedFiles().folder.filePath("out.stl");
    for (auto _ : state)
        xFileUtils::SaveMeshToBinarySTLFile(path, mesh);
}
BENCHMARK(BM_WriteBinarySTL)->Unit(benchmark::kMillisecond);

void BM_VtkSTLWriter(benchmark::State &state)
{
    auto mesh = Grid(1000);
    const QByteArray path = SharedFiles().folder.filePath("vtk.stl").toLocal8Bit();
    for (auto _ : state) {
        auto writer = vtkSmartPointer<vtkSTLWriter>::New();
        writer->SetInputData(mesh);
        writer->SetFileTypeToBinary();
        writer->SetFileName(path.constData());
        writer->Write();
    }
}
BENCHMARK(BM_VtkSTLWriter)->Unit(benchmark::kMillisecond);

void BM_ReadOBJ(benchmark::State &state)
{
    const QByteArray path = SharedFiles().obj.toLocal8Bit();
    for (auto _ : state) {
        auto reader = vtkSmartPointer<xOBJReader>::New();
        reader->SetFileName(path.constData());
        reader->Update();
        benchmark::DoNotOptimize(reader->GetOutput()->GetNumberOfPolys());
    }
}
BENCHMARK(BM_ReadOBJ)->Unit(benchmark::kMillisecond);

void BM_VtkOBJReader(benchmark::State &state)
{
    const QByteArray path = SharedFiles().obj.toLocal8Bit();
    for (auto _ : state) {
        auto reader = vtkSmartPointer<vtkOBJReader>::New();
        reader->SetFileName(path.constData());
        reader->Update();
        benchmark::DoNotOptimize(reader->GetOutput()->GetNumberOfPolys());
    }
}
BENCHMARK(BM_VtkOBJReader)->Unit(benchmark::kMillisecond);

template <class Reader> void ReadPLY(benchmark::State &state)
{
    const QByteArray path = SharedFiles().ply.toLocal8Bit();
    for (auto _ : state) {
        auto reader = vtkSmartPointer<Reader>::New();
        reader->SetFileName(path.constData());
        reader->Update();
        benchmark::DoNotOptimize(reader->GetOutput()->GetNumberOfPolys());
    }
}
void BM_ReadPLY(benchmark::State &state)
{
    ReadPLY<xPLYReader>(state);
}
BENCHMARK(BM_ReadPLY)->Unit(benchmark::kMillisecond);
void BM_VtkPLYReader(benchmark::State &state)
{
    ReadPLY<vtkPLYReader>(state);
}
BENCHMARK(BM_VtkPLYReader)->Unit(benchmark::kMillisecond);

const QByteArray kKey("Q7KM4TXB83WNRV5PHL6ZC2YGE9SAUD0B");

void BM_X3DContainer100MB(benchmark::State &state)
{
    const QByteArray plain(100 << 20, 'o');
    for (auto _ : state) {
        const QByteArray bytes = EncryptX3DToBytes(plain, kKey);
        benchmark::DoNotOptimize(DecryptX3DBytes(bytes, kKey).size());
    }
}
BENCHMARK(BM_X3DContainer100MB)->Unit(benchmark::kMillisecond);

void BM_BareEvpAes256Cbc100MB(benchmark::State &state)
{
    const QByteArray plain(100 << 20, 'o');
    const unsigned char iv[16] = {};
    for (auto _ : state) {
        QByteArray cipher(plain.size() + 16, Qt::Uninitialized), back(plain.size() + 32, Qt::Uninitialized);
        int a = 0, b = 0;
        EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(context, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char *>(kKey.data()), iv);
        EVP_EncryptUpdate(context, reinterpret_cast<unsigned char *>(cipher.data()), &a,
                          reinterpret_cast<const unsigned char *>(plain.data()), plain.size());
        EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char *>(cipher.data()) + a, &b);
        EVP_DecryptInit_ex(context, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char *>(kKey.data()), iv);
        int c = 0, d = 0;
        EVP_DecryptUpdate(context, reinterpret_cast<unsigned char *>(back.data()), &c,
                          reinterpret_cast<const unsigned char *>(cipher.data()), a + b);
        EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char *>(back.data()) + c, &d);
        EVP_CIPHER_CTX_free(context);
        benchmark::DoNotOptimize(c + d);
    }
}
BENCHMARK(BM_BareEvpAes256Cbc100MB)->Unit(benchmark::kMillisecond);

vtkSmartPointer<vtkImageData> Volume512()
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(512, 512, 512);
    image->AllocateScalars(VTK_SHORT, 1);
    auto *values = static_cast<short *>(image->GetScalarPointer());
    for (vtkIdType i = 0; i < image->GetNumberOfPoints(); ++i)
        values[i] = static_cast<short>(i % 3001);
    return image;
}

void BM_ImageBlob512(benchmark::State &state)
{
    auto image = Volume512();
    const QString folder = SharedFiles().folder.path();
    // Through the project's file pair, written to disk and read back like the peer's file.
    for (auto _ : state) {
        xSaveProject save(folder, QStringLiteral("volume"), 0);
        const qint64 offset = save.WriteDataSet(image);
        save.StoreXml("<Volume/>");
        if (!save.Complete())
            state.SkipWithError("not saved");
        xLoadProject load(folder, QStringLiteral("volume"), 0);
        auto back = vtkSmartPointer<vtkImageData>::New();
        if (!load.Open() || !load.ReadDataSet(offset, back))
            state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(back->GetNumberOfPoints());
    }
}
BENCHMARK(BM_ImageBlob512)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_VtkXmlImageRawAppended512(benchmark::State &state)
{
    auto image = Volume512();
    const QByteArray path = SharedFiles().folder.filePath("volume.vti").toLocal8Bit();
    for (auto _ : state) {
        auto writer = vtkSmartPointer<vtkXMLImageDataWriter>::New();
        writer->SetInputData(image);
        writer->SetFileName(path.constData());
        writer->SetDataModeToAppended();
        writer->EncodeAppendedDataOff();
        writer->SetCompressorTypeToNone();
        writer->Write();
        auto reader = vtkSmartPointer<vtkXMLImageDataReader>::New();
        reader->SetFileName(path.constData());
        reader->Update();
        benchmark::DoNotOptimize(reader->GetOutput()->GetNumberOfPoints());
    }
}
BENCHMARK(BM_VtkXmlImageRawAppended512)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
