// Load and save of key-path documents against a plain read and write of the same bytes:
// one document holding a 100 MB embedded file stream, one with 2,000 nodes read back with
// 10,000 keyed gets. Bytes processed are reported, so the MB/s columns compare directly.
#include "common/CXml.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

QTemporaryDir &Folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString StreamFile()
{
    static const QString path = [] {
        const QString p = Folder().filePath(QStringLiteral("stream.pr"));
        QByteArray bytes(100 * 1024 * 1024, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 2654435761u) >> 24);
        CXml doc;
        doc.SetData("MESH::FileStream", bytes.constData(), bytes.size());
        doc.SetString("MESH::FileName", "mesh.stl");
        doc.SetInt("MESH::FileSize", bytes.size());
        doc.SaveToFile(p);
        return p;
    }();
    return path;
}

std::string NodeKey(int i)
{
    return "OBJECT_" + std::to_string(i / 20) + "::VALUE_" + std::to_string(i % 20);
}

QString NodesFile()
{
    static const QString path = [] {
        const QString p = Folder().filePath(QStringLiteral("nodes.pr"));
        CXml doc;
        for (int i = 0; i < 2000; ++i)
            doc.SetInt(NodeKey(i).c_str(), i);
        doc.SaveToFile(p);
        return p;
    }();
    return path;
}

qint64 FileSize(const QString &path)
{
    return QFileInfo(path).size();
}

void LoadDocument(benchmark::State &state, const QString &path, int gets)
{
    for (auto _ : state) {
        CXml doc;
        if (doc.LoadFromFile(path) != 0)
            state.SkipWithError("load failed");
        int sum = 0;
        for (int g = 0; g < gets; ++g) {
            int v = 0;
            doc.GetInt(NodeKey((g * 7) % 2000).c_str(), v);
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}

void PlainRead(benchmark::State &state, const QString &path)
{
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QByteArray bytes = file.readAll();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}

void SaveDocument(benchmark::State &state, const QString &source)
{
    CXml doc;
    doc.LoadFromFile(source);
    const QString target = Folder().filePath(QStringLiteral("saved.pr"));
    for (auto _ : state)
        if (doc.SaveToFile(target) != 1)
            state.SkipWithError("save failed");
    state.SetBytesProcessed(state.iterations() * FileSize(source));
}

template <typename File> void PlainWrite(benchmark::State &state, const QString &source)
{
    QFile in(source);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    const QString target = Folder().filePath(QStringLiteral("plain.bin"));
    for (auto _ : state) {
        File file(target);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        if constexpr (std::is_same_v<File, QSaveFile>)
            file.commit();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_LoadStream100MB(benchmark::State &s)
{
    LoadDocument(s, StreamFile(), 0);
}
void BM_PlainReadStream100MB(benchmark::State &s)
{
    PlainRead(s, StreamFile());
}
void BM_SaveStream100MB(benchmark::State &s)
{
    SaveDocument(s, StreamFile());
}
void BM_PlainWriteStream100MB(benchmark::State &s)
{
    PlainWrite<QFile>(s, StreamFile());
}
void BM_PlainSafeWriteStream100MB(benchmark::State &s)
{
    PlainWrite<QSaveFile>(s, StreamFile());
}
void BM_Load2000NodesWith10000Gets(benchmark::State &s)
{
    LoadDocument(s, NodesFile(), 10000);
}
void BM_Load2000Nodes(benchmark::State &s)
{
    LoadDocument(s, NodesFile(), 0);
}
void BM_PlainRead2000Nodes(benchmark::State &s)
{
    PlainRead(s, NodesFile());
}
void BM_Save2000Nodes(benchmark::State &s)
{
    SaveDocument(s, NodesFile());
}
void BM_PlainWrite2000Nodes(benchmark::State &s)
{
    PlainWrite<QFile>(s, NodesFile());
}
void BM_PlainSafeWrite2000Nodes(benchmark::State &s)
{
    PlainWrite<QSaveFile>(s, NodesFile());
}

BENCHMARK(BM_LoadStream100MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadStream100MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveStream100MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteStream100MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSafeWriteStream100MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load2000NodesWith10000Gets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load2000Nodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainRead2000Nodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save2000Nodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWrite2000Nodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSafeWrite2000Nodes)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
