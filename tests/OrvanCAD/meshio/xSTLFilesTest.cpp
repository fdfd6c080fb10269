#include "OrvanCAD/core/xProjectContext.h"
#include "OrvanCAD/meshio/xFileUtils.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <tbb/global_control.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

using praxolite::test::ReadAll;
using praxolite::test::WriteAll;

const QString kData = QStringLiteral(PRAXOLITE_SOURCE_DIR "/tests/OrvanCAD/meshio/data/");

// A unit square of two triangles sharing an edge, plus a quad and a degenerate triangle.
vtkSmartPointer<vtkPolyData> Square(bool withOtherCells)
{
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    for (const double *p : {new double[3]{0, 0, 0}, new double[3]{1, 0, 0}, new double[3]{1, 1, 0},
                            new double[3]{0, 1, 0}}) {
        points->InsertNextPoint(p);
        delete[] p;
    }
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    const vtkIdType a[3] = {0, 1, 3}, b[3] = {1, 2, 3}, quad[4] = {0, 1, 2, 3}, flat[3] = {0, 0, 2};
    polys->InsertNextCell(3, a);
    polys->InsertNextCell(3, b);
    if (withOtherCells) {
        polys->InsertNextCell(4, quad);
        polys->InsertNextCell(3, flat);
    }
    mesh->SetPoints(points);
    mesh->SetPolys(polys);
    return mesh;
}

TEST(xSTLFilesTest, BinaryRoundTripHasTheExactLayoutAndWritesOnlyTriangles)
{
    QByteArray bytes;
    ASSERT_TRUE(xFileUtils::SaveBinarySTLToStreamData(bytes, Square(true)));
    ASSERT_EQ(bytes.size(), 84 + 50 * 3); // the quad is not a triangle
    EXPECT_EQ(bytes.left(80), QByteArray("Praxolite (Binary STL)") + QByteArray(58, ' '));
    float normal[3];
    std::memcpy(normal, bytes.constData() + 84, 12);
    EXPECT_FLOAT_EQ(normal[2], 1.0f);
    std::memcpy(normal, bytes.constData() + 84 + 100, 12); // the degenerate triangle
    EXPECT_EQ(normal[0] == 0 && normal[1] == 0 && normal[2] == 0, true);

    auto read = vtkSmartPointer<vtkPolyData>::New();
    xFileUtils::LoadSTLFromStreamData(bytes, read);
    EXPECT_EQ(read->GetNumberOfPolys(), 2); // the degenerate one is dropped by the merge
    EXPECT_EQ(read->GetNumberOfPoints(), 4); // shared corners are merged

    auto empty = vtkSmartPointer<vtkPolyData>::New();
    QByteArray untouched("x");
    EXPECT_FALSE(xFileUtils::SaveBinarySTLToStreamData(untouched, empty));
    EXPECT_EQ(untouched, "x");
}

TEST(xSTLFilesTest, ShortAndDamagedData)
{
    // 200 bytes of ASCII with CRLF line ends: short ASCII data must not be taken for binary.
    QByteArray ascii = ReadAll(kData + "square.stl");
    ascii.replace("\n", "\r\n");
    ascii.replace("solid t\r\n", "solid\r\n");
    ascii.replace("endsolid t", "endsolid");
    ascii.replace("endloop", "endloo");
    ascii.replace("facet normal 0 0 1\r\nouter", "facet\r\nouter");
    ascii.append(QByteArray(200 - ascii.size(), ' '));
    ASSERT_EQ(ascii.size(), 200);
    auto fromText = vtkSmartPointer<vtkPolyData>::New();
    xFileUtils::LoadSTLFromStreamData(ascii, fromText);
    EXPECT_EQ(fromText->GetNumberOfPolys(), 2);
    EXPECT_EQ(fromText->GetNumberOfPoints(), 4);

    QByteArray binary;
    ASSERT_TRUE(xFileUtils::SaveBinarySTLToStreamData(binary, Square(false)));
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    QByteArray zeroCount = binary;
    std::memset(zeroCount.data() + 80, 0, 4);
    QByteArray hugeCount = binary;
    std::memset(hugeCount.data() + 80, 0xff, 4);
    for (const Case &c : {Case{"one byte short", binary.left(binary.size() - 1)}, Case{"count 0", zeroCount},
                          Case{"count 2^32-1", hugeCount}, Case{"header only", binary.left(60)}}) {
        auto target = Square(false);
        xFileUtils::LoadSTLFromStreamData(c.bytes, target);
        EXPECT_EQ(target->GetNumberOfPoints(), 4) << c.name; // left as it was
        EXPECT_EQ(target->GetNumberOfPolys(), 2) << c.name;
    }

    // Five vertices: the last two stay without a triangle.
    auto partial = vtkSmartPointer<vtkPolyData>::New();
    xFileUtils::LoadSTLFromStreamData("solid\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nvertex 5 5 5\nvertex 6 6 6\n",
                                      partial);
    EXPECT_EQ(partial->GetNumberOfPolys(), 1);
}

TEST(xSTLFilesTest, MergeOfALargeSoupIsTheFirstOccurrenceNumberingOnAnyThreadCount)
{
    // 100k triangles whose corners come from a pool of 5k points (with -0 beside +0):
    // many corner blocks and hash groups, shared points far apart in the file.
    std::mt19937 random(7);
    std::vector<std::array<float, 3>> pool(5000);
    for (auto &p : pool)
        for (float &c : p)
            c = static_cast<float>(static_cast<int>(random() % 200) - 100) * 0.5f; // 0 among them
    pool[17] = {-0.0f, 0.0f, -0.0f};
    pool[18] = {0.0f, 0.0f, 0.0f};
    const uint32_t triangles = 100000;
    QByteArray bytes(84 + 50 * int(triangles), '\0');
    std::memcpy(bytes.data() + 80, &triangles, 4);
    std::vector<std::array<float, 3>> corners;
    for (uint32_t t = 0; t < triangles; ++t)
        for (int k = 0; k < 3; ++k) {
            corners.push_back(pool[random() % pool.size()]);
            std::memcpy(bytes.data() + 84 + 50 * t + 12 + 12 * k, corners.back().data(), 12);
        }

    // The reference: numbering in order of first occurrence (-0 as +0, the first
    // occurrence's own coordinates kept), triangles with three distinct points.
    std::map<std::array<float, 3>, vtkIdType> idOf;
    std::vector<float> points;
    std::vector<vtkIdType> ids;
    for (size_t t = 0; t < triangles; ++t) {
        vtkIdType tri[3];
        for (int k = 0; k < 3; ++k) {
            const auto &c = corners[3 * t + size_t(k)];
            const std::array<float, 3> key = {c[0] + 0.0f, c[1] + 0.0f, c[2] + 0.0f};
            auto [at, added] = idOf.emplace(key, vtkIdType(idOf.size()));
            if (added)
                points.insert(points.end(), c.begin(), c.end());
            tri[k] = at->second;
        }
        if (tri[0] != tri[1] && tri[1] != tri[2] && tri[0] != tri[2])
            ids.insert(ids.end(), tri, tri + 3);
    }

    for (int threads : {1, 3, 0}) {
        std::unique_ptr<tbb::global_control> limit;
        if (threads > 0)
            limit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                          static_cast<size_t>(threads));
        auto mesh = vtkSmartPointer<vtkPolyData>::New();
        xFileUtils::LoadSTLFromStreamData(bytes, mesh);
        ASSERT_EQ(mesh->GetNumberOfPoints() * 3, vtkIdType(points.size())) << threads;
        const auto *read = static_cast<const float *>(mesh->GetPoints()->GetVoidPointer(0));
        EXPECT_EQ(std::memcmp(read, points.data(), points.size() * sizeof(float)), 0) << threads; // bits, -0 too
        std::vector<vtkIdType> readIds;
        vtkIdType n = 0;
        const vtkIdType *cell = nullptr;
        for (vtkIdType c = 0; c < mesh->GetNumberOfPolys(); ++c) {
            mesh->GetPolys()->GetCellAtId(c, n, cell);
            ASSERT_EQ(n, 3);
            readIds.insert(readIds.end(), cell, cell + 3);
        }
        EXPECT_EQ(readIds, ids) << threads;
    }
}

TEST(xSTLFilesTest, FilesLibraryMeshesAndNames)
{
    QTemporaryDir folder;
    const QString stl = folder.filePath("part.stl");
    EXPECT_TRUE(xFileUtils::SaveMeshToBinarySTLFile(stl, Square(false)));
    auto loaded = vtkSmartPointer<vtkPolyData>::New();
    EXPECT_TRUE(xFileUtils::LoadSTLFile(stl, loaded, true));
    EXPECT_EQ(loaded->GetNumberOfPolys(), 2);
    EXPECT_FALSE(xFileUtils::LoadSTLFile(folder.filePath("missing.stl"), loaded, false));

    // The enciphered form wins over the plain one; one that does not decipher falls back.
    auto one = vtkSmartPointer<vtkPolyData>::New();
    one->DeepCopy(Square(false));
    one->GetPolys()->Initialize();
    const vtkIdType first[3] = {0, 1, 3};
    one->GetPolys()->InsertNextCell(3, first);
    ASSERT_TRUE(xFileUtils::SaveMeshToBinarySTLFile(folder.filePath("lib.stl"), one));
    ASSERT_TRUE(QFile::copy(kData + "square.xstl", folder.filePath("lib.xstl")));
    auto library = vtkSmartPointer<vtkPolyData>::New();
    ASSERT_TRUE(xFileUtils::LoadLibraryMesh(folder.filePath("lib.stl"), library, false));
    EXPECT_EQ(library->GetNumberOfPolys(), 2);
    QByteArray damaged = ReadAll(folder.filePath("lib.xstl"));
    damaged[damaged.size() - 1] = static_cast<char>(damaged[damaged.size() - 1] ^ 0x55);
    ASSERT_TRUE(WriteAll(folder.filePath("lib.xstl"), damaged));
    auto fallback = vtkSmartPointer<vtkPolyData>::New();
    ASSERT_TRUE(xFileUtils::LoadLibraryMesh(folder.filePath("lib.xstl"), fallback, false));
    EXPECT_EQ(fallback->GetNumberOfPolys(), 1);

    QString name = "a<b>c:d\"e|f?g!h*i\\j/k";
    xFileUtils::SanitizeFileName(name);
    EXPECT_EQ(name, "a_b_c_d_e_f_g_h_i_j_k");

    // A mesh block file of the project data.
    xSaveProject save(QString(), QString(), 0);
    save.WritePolyData(Square(false));
    ASSERT_TRUE(WriteAll(folder.filePath("tooth.blob"), save.GetBinaryData()));
    auto blob = vtkSmartPointer<vtkPolyData>::New();
    EXPECT_TRUE(xFileUtils::LoadMeshFromBlobFile(folder.filePath("tooth.blob"), blob));
    EXPECT_EQ(blob->GetNumberOfPolys(), 2);
}

} // namespace
