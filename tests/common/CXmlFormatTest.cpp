#include "common/CXml.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string ReadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll().toStdString();
}

std::string Saved(const CXml &doc, const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("doc.pr"));
    EXPECT_EQ(doc.SaveToFile(path), 1);
    return ReadFile(path);
}

// The whole tree as text: name=value for leaves, name{...} for inner tags.
std::string Dump(const CXml *first)
{
    std::string out;
    for (const CXml *n = first; n; n = n->NextSibling()) {
        out += n->Name();
        if (n->FirstChild())
            out += "{" + Dump(n->FirstChild()) + "}";
        else
            out += "=" + (n->HasValue() ? std::string(n->Value(), static_cast<size_t>(n->ValueLength())) : "<null>");
        out += ";";
    }
    return out;
}

std::string Load(const std::string &bytes, int expected = 0)
{
    CXml doc;
    doc.SetInt("Stale", 1);
    EXPECT_EQ(doc.LoadFromBuffer(bytes.data(), static_cast<long long>(bytes.size())), expected) << bytes;
    return Dump(doc.FirstChild());
}

TEST(CXmlFormat, WriterOutputIsExact)
{
    QTemporaryDir dir;
    CXml doc;
    doc.SetDouble("CUDADATA::light_intensity", 1.5);
    doc.SetInt("DATA::MIP", 1);
    const std::string expected = std::string("<CUDADATA>\r\n"
                                             "   <light_intensity len=3>1.5</light_intensity>\r\n"
                                             "</CUDADATA>\r\n"
                                             "<DATA>\r\n"
                                             "   <MIP len=1>1</MIP>\r\n"
                                             "</DATA>\r\n") +
                                 std::string(1, '\0');
    EXPECT_EQ(Saved(doc, dir), expected);

    CXml nested;
    nested.SetString("A::B::C", "v");
    CXml::FindTag(&nested, "A::E", true); // a leaf without value is written with count 0
    EXPECT_EQ(Saved(nested, dir),
              std::string("<A>\r\n   <B>\r\n      <C len=1>v</C>\r\n   </B>\r\n   <E len=0></E>\r\n</A>\r\n") +
                  std::string(1, '\0'));

    CXml empty;
    EXPECT_EQ(Saved(empty, dir), std::string(1, '\0'));
}

TEST(CXmlFormat, CountedValuesHoldAnyByte)
{
    QTemporaryDir dir;
    CXml doc;
    const std::string nasty = std::string("<V len=3>x</V></V>\r\n<<>>\0end", 29);
    doc.SetData("G::V", nasty.data(), static_cast<int>(nasty.size()));
    doc.SetInt("G::After", 7);
    const QString path = dir.filePath(QStringLiteral("v.pr"));
    ASSERT_EQ(doc.SaveToFile(path), 1);
    CXml back;
    ASSERT_EQ(back.LoadFromFile(path), 0);
    const char *data = nullptr;
    int length = 0;
    ASSERT_EQ(back.GetData("G::V", data, length), 0);
    EXPECT_EQ(std::string(data, static_cast<size_t>(length)), nasty);
    int after = 0;
    EXPECT_EQ(back.GetInt("G::After", after), 0);
    EXPECT_EQ(after, 7);
}

TEST(CXmlFormat, ReaderCases)
{
    struct Case {
        const char *name;
        std::string bytes;
        int status;
        std::string tree;
    };
    const std::string zero(1, '\0');
    const Case cases[] = {
        {"empty", "", 0, ""},
        {"only the final zero", zero, 0, ""},
        {"plain text leaf", "<A>hello</A>", 0, "A=hello;"},
        {"count too small adds the rest", "<A len=2>hello</A>", 0, "A=hello;"},
        {"count skips markup", "<A len=8></A><B>x</A>", 0, "A=</A><B>x;"},
        {"two top-level tags of one name", "<A len=1>1</A>\r\n<A len=1>2</A>", 0, "A=1;A=2;"},
        {"text between tags ignored", "junk<A>\r\n  <B len=1>1</B>junk\r\n</A>tail", 0, "A{B=1;};"},
        {"node names stop at ::", "<A::X len=1>1</A::X>", 0, "A=1;"},
        {"negative count is a plain name", "<A len=-1>v</A len=-1>", 0, "A len=-1=v;"},
        {"last len= counts", "<A len=x len=1>v</A len=x>", 0, "A len=x=v;"},
        {"closing name differs", "<A len=1>1</B>", -1, ""},
        {"ends with tags open", "<A>\r\n<B len=1>1</B>", -1, ""},
        {"ends after an opening tag", "<A len=1>1</A><B>", -1, ""},
        {"surplus closing tag", "<A len=1>1</A></A>", -1, ""},
        {"closing tag first", "</A>", -1, ""},
        {"count reaches past the end", "<A len=5>1234</A>", -1, ""},
        {"huge count", "<A len=2147483647>x</A>", -1, ""},
        {"overflowing count", "<A len=99999999999999>x</A>", -1, ""},
        {"unterminated tag ends reading", "<A len=1>1</A><B", 0, "A=1;"},
        {"tag longer than 1024 ends reading", "<A len=1>1</A><" + std::string(1100, 'n') + ">", 0, "A=1;"},
        {"inner tags without leaf", "<A>\r\n</A>", 0, "A=\r\n;"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Load(c.bytes, c.status), c.tree) << c.name;
}

TEST(CXmlFormat, NestingLimit)
{
    QTemporaryDir dir;
    const auto deep = [](int levels) {
        std::string key = "L0";
        for (int i = 1; i < levels; ++i)
            key += "::L" + std::to_string(i);
        return key;
    };
    CXml doc;
    doc.SetInt(deep(256).c_str(), 42);
    const QString path = dir.filePath(QStringLiteral("deep.pr"));
    ASSERT_EQ(doc.SaveToFile(path), 1);
    CXml back;
    ASSERT_EQ(back.LoadFromFile(path), 0);
    int v = 0;
    EXPECT_EQ(back.GetInt(deep(256).c_str(), v), 0);
    EXPECT_EQ(v, 42);

    // 257 levels: the writer refuses (the old file stays), the reader still accepts one more level.
    CXml deeper;
    deeper.SetInt(deep(257).c_str(), 1);
    EXPECT_EQ(deeper.SaveToFile(path), -1);
    CXml check;
    EXPECT_EQ(check.LoadFromFile(path), 0);
    EXPECT_TRUE(check.TagExists(deep(256).c_str()));

    std::string open, close;
    for (int i = 0; i < 257; ++i) {
        open += "<T>";
        close += "</T>";
    }
    EXPECT_NE(Load(open.substr(3) + "<T len=1>1" + close), ""); // 257 levels
    EXPECT_EQ(Load(open + "<T len=1>1</T>" + close, -1), "");
}

TEST(CXmlFormat, ReadTagReportsKindCountAndLength)
{
    std::string name;
    int count = 0;
    bool opening = false;
    EXPECT_EQ(CXml::ReadTag("  <Abc len=12>", 14, name, count, opening), 14);
    EXPECT_EQ(name, "Abc");
    EXPECT_EQ(count, 12);
    EXPECT_TRUE(opening);
    EXPECT_EQ(CXml::ReadTag("\r\n</Abc>rest", 12, name, count, opening), 8);
    EXPECT_EQ(name, "Abc");
    EXPECT_FALSE(opening);
    EXPECT_EQ(CXml::ReadTag("<A b>", 5, name, count, opening), 5);
    EXPECT_EQ(name, "A b");
    EXPECT_EQ(count, -1);
    EXPECT_EQ(CXml::ReadTag("no tag", 6, name, count, opening), -1);
    EXPECT_EQ(CXml::ReadTag("<A", 2, name, count, opening), -1);
}

TEST(CXmlFormat, SavingReplacesTheFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.pr"));
    CXml first;
    first.SetInt("A", 1);
    ASSERT_EQ(first.SaveToFile(path), 1);
    const std::string before = ReadFile(path);

    CXml badName; // a name the reader could not give back: refused, old file intact
    badName.SetInt("A<B", 2);
    EXPECT_EQ(badName.SaveToFile(path), -1);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("p.pr")}); // no temporary left

    EXPECT_EQ(first.SaveToFile(dir.filePath(QStringLiteral("missing/folder/x.pr"))), 0);
}

TEST(CXmlFormat, LoadFailuresLeaveTheDocumentAlone)
{
    QTemporaryDir dir;
    CXml doc;
    doc.SetInt("Kept", 1);
    EXPECT_EQ(doc.LoadFromFile(dir.filePath(QStringLiteral("none.pr"))), -1);
    EXPECT_EQ(doc.LoadFromFile(dir.path()), -1); // a folder
    EXPECT_TRUE(doc.TagExists("Kept"));
    EXPECT_EQ(doc.LoadFromFile(std::string("/nonexistent/ä.pr")), -1);
    EXPECT_TRUE(doc.TagExists("Kept"));

    QFile file(dir.filePath(QStringLiteral("ä.pr")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<A len=1>1</A>", 14);
    file.close();
    EXPECT_EQ(doc.LoadFromFile(file.fileName().toStdString()), 0);
    EXPECT_FALSE(doc.TagExists("Kept"));
    EXPECT_TRUE(doc.TagExists("A"));
}

} // namespace
