#include "OrvanCAD/meshio/xOFFReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

std::vector<float> Coordinates(const OFFReadResult &result)
{
    std::vector<float> values(static_cast<std::size_t>(result.Points->GetNumberOfPoints()) * 3);
    std::memcpy(values.data(), result.Points->GetVoidPointer(0), values.size() * 4);
    return values;
}

TEST(xOFFReaderTest, TextForms)
{
    const OFFReadResult plain = ParseOFFData("OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n");
    ASSERT_TRUE(plain.Mesh);
    EXPECT_EQ(plain.Mesh->GetNumberOfPoints(), 3);
    EXPECT_EQ(plain.Mesh->GetNumberOfPolys(), 1);

    const OFFReadResult windows = ParseOFFData("OFF\r\n3 1 0\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n3 0 1 2\r\n");
    ASSERT_TRUE(windows.Mesh);
    EXPECT_EQ(windows.Mesh->GetNumberOfPolys(), 1);

    // One pass of pair replacement leaves an empty part: the vertex reads as (1, 0, 2).
    const OFFReadResult spaced = ParseOFFData("OFF\n3 1 0\n1   2 3\n1 0 0\n0 1 0\n3 0 1 2\n");
    ASSERT_TRUE(spaced.Mesh);
    EXPECT_EQ(Coordinates(spaced)[0], 1.0f);
    EXPECT_EQ(Coordinates(spaced)[1], 0.0f);
    EXPECT_EQ(Coordinates(spaced)[2], 2.0f);
}

TEST(xOFFReaderTest, BinaryFormWithAQuad)
{
    QByteArray bytes("OFF BINARY\n");
    const int32_t counts[3] = {4, 1, 0};
    bytes.append(reinterpret_cast<const char *>(counts), 12);
    const float points[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    bytes.append(reinterpret_cast<const char *>(points), sizeof(points));
    const uint16_t corners = 4;
    const int32_t ids[4] = {0, 1, 2, 3};
    bytes.append(reinterpret_cast<const char *>(&corners), 2);
    bytes.append(reinterpret_cast<const char *>(ids), sizeof(ids));
    const OFFReadResult result = ParseOFFData(bytes);
    ASSERT_TRUE(result.Mesh);
    EXPECT_EQ(result.Mesh->GetPolys()->GetCellSize(0), 4);
    EXPECT_FALSE(ParseOFFData(bytes.left(bytes.size() - 1)).Mesh); // the last index is missing
}

TEST(xOFFReaderTest, RecordsShorterThanTheirCountsAreRefused)
{
    for (const char *text : {
             "OFF\n3 1 0\n0 0 0\n1 0\n0 1 0\n3 0 1 2\n", // a short vertex line
             "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1\n",   // fewer indices than corners
             "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n", // an index outside the vertices
             "OFF\n2000000000 1 0\n0 0 0\n",              // counts beyond the lines
             "OFF\n-1 1 0\n",                             // a negative count
             "FOO\n",                                     // not OFF at all
         })
        EXPECT_FALSE(ParseOFFData(text).Mesh) << text;
    QByteArray huge("OFF BINARY\n");
    const int32_t counts[3] = {0x7fffffff, 0x7fffffff, 0};
    huge.append(reinterpret_cast<const char *>(counts), 12);
    EXPECT_FALSE(ParseOFFData(huge).Mesh);
}

} // namespace
