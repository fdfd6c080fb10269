#include "common/CXml.h"

#include "common/ModalDialogRunner.h"

#include <QColor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <cstring>
#include <string>

namespace {

std::string Value(const CXml &doc, const char *key)
{
    const char *data = nullptr;
    int length = 0;
    if (doc.GetData(key, data, length) != 0)
        return "<none>";
    return std::string(data, static_cast<size_t>(length));
}

// Top-level names and, for each, whether it holds a value: a compact picture of a tree level.
std::string Names(const CXml *first)
{
    std::string out;
    for (const CXml *n = first; n; n = n->NextSibling())
        out += std::string(n->Name()) + (n->FirstChild() ? "{" + Names(n->FirstChild()) + "}" : "") + ";";
    return out;
}

TEST(CXmlTree, KeyPathsCreateResolveAndReplace)
{
    CXml doc;
    EXPECT_EQ(doc.SetInt("A", 5), 0);
    EXPECT_EQ(doc.SetString("A::B", "x"), 0); // A's value goes, A becomes inner
    EXPECT_EQ(Value(doc, "A::B"), "x");
    EXPECT_EQ(Value(doc, "::A::B"), "x"); // a leading "::" is skipped
    EXPECT_EQ(doc.FindNode("A")->HasValue(), false);
    doc.SetString("A::C", "y");
    EXPECT_EQ(Names(doc.FirstChild()), "A{B;C;};"); // creation order kept

    EXPECT_FALSE(doc.TagExists("AB"));
    doc.SetString("ABC", "z");
    EXPECT_FALSE(doc.TagExists("AB")); // a prefix of a name does not match
    EXPECT_FALSE(doc.TagExists("A::B::C"));
    EXPECT_TRUE(doc.TagExists("A"));

    doc.SetInt("A", 7); // a value deletes the children
    EXPECT_FALSE(doc.TagExists("A::B"));
    EXPECT_EQ(Value(doc, "A"), "7");
    EXPECT_EQ(doc.FindNode("A")->GetParent(), &doc);
    EXPECT_EQ(doc.FindNode("ABC")->GetParent(), &doc);
}

TEST(CXmlTree, DuplicateSiblingsReachTheFirst)
{
    CXml doc;
    ASSERT_EQ(doc.LoadFromBuffer("<A len=1>1</A><A len=1>2</A>", 28), 0);
    EXPECT_EQ(Value(doc, "A"), "1");
    doc.SetString("A", "9");
    EXPECT_EQ(Value(doc, "A"), "9");
    const CXml *second = doc.FirstChild()->NextSibling();
    EXPECT_EQ(std::string(second->Value()), "2");
    EXPECT_EQ(second->GetParent(), &doc);
}

TEST(CXmlTree, DeleteTagUnlinksOneNode)
{
    CXml doc;
    doc.SetInt("X::A", 1);
    doc.SetInt("X::B", 2);
    doc.SetInt("X::C", 3);
    EXPECT_EQ(doc.DeleteTag(static_cast<const char *>(nullptr)), -1);
    EXPECT_EQ(doc.DeleteTag("X::Q"), -1);
    EXPECT_EQ(doc.DeleteTag("X::B"), 0);
    EXPECT_EQ(Names(doc.FirstChild()), "X{A;C;};");
    EXPECT_EQ(doc.DeleteTag("X::A"), 0); // the first child: the parent's link moves on
    EXPECT_EQ(Names(doc.FirstChild()), "X{C;};");
    EXPECT_EQ(doc.FindNode("X::C")->GetParent(), doc.FindNode("X"));
    delete doc.FindNode("X::C"); // a node deleted on its own leaves the tree
    EXPECT_EQ(doc.FindNode("X")->FirstChild(), nullptr);
}

TEST(CXmlTree, LongSiblingListsTearDownWithoutRecursion)
{
    auto doc = std::make_unique<CXml>();
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += "<n len=0></n>";
    ASSERT_EQ(doc->LoadFromBuffer(text.data(), static_cast<long long>(text.size())), 0);
    doc.reset(); // no recursion over siblings
    SUCCEED();
}

TEST(CXmlValues, NumbersAreTypelessText)
{
    CXml doc;
    doc.SetDouble("V", 1.5);
    EXPECT_EQ(Value(doc, "V"), "1.5");
    doc.SetInt("V", 12);
    double d = 0;
    EXPECT_EQ(doc.GetDouble("V", d), 0);
    EXPECT_EQ(d, 12.0);
    doc.SetFloat("F", 0.1f);
    EXPECT_EQ(Value(doc, "F"), "0.1");
    doc.SetDouble("D", 0.1);
    EXPECT_EQ(Value(doc, "D"), "0.1");
    doc.SetDouble("P", 3.14159265358979);
    EXPECT_EQ(Value(doc, "P"), "3.14159265358979");

    struct Case {
        const char *text;
        int status;
        int value;
    };
    const Case cases[] = {
        {"12abc", 0, 12}, {"abc", -1, 99}, {" -7", 0, -7}, {"", -1, 99}, {"99999999999", 0, 2147483647}};
    for (const Case &c : cases) {
        doc.SetString("I", c.text);
        int v = 99;
        EXPECT_EQ(doc.GetInt("I", v), c.status) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    doc.SetInt("Inner::Child", 1);
    int v = 99;
    EXPECT_EQ(doc.GetInt("Inner", v), -1);
    EXPECT_EQ(doc.GetInt("Missing", v), -1);
    EXPECT_EQ(v, 99);
}

TEST(CXmlValues, NumbersIgnoreTheCLocale)
{
    // Qt applications run with the user's locale; a ',' decimal separator must not leak in.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE"))
        GTEST_SKIP() << "no German locale installed";
    CXml doc;
    doc.SetDouble("D", 2.25);
    double d = 0;
    const int status = doc.GetDouble("D", d);
    const std::string stored = Value(doc, "D");
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(stored, "2.25");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(d, 2.25);
}

TEST(CXmlValues, StringsStopAtTheFirstZeroByte)
{
    CXml doc;
    doc.SetData("S", "ab\0cd", 5);
    std::string s = "old";
    EXPECT_EQ(doc.GetString("S", s), 0);
    EXPECT_EQ(s, "ab");
    EXPECT_EQ(doc.GetString("Missing", s), -1);
    EXPECT_EQ(s, "");
    doc.SetString(QStringLiteral("Q"), QStringLiteral("Zähne"));
    QString q;
    EXPECT_EQ(doc.GetString("Q", q), 0);
    EXPECT_EQ(q, QStringLiteral("Zähne"));
    const char *latin = nullptr;
    int length = 0;
    EXPECT_EQ(doc.GetLatin1String("S", latin, length), 0);
    EXPECT_EQ(length, 2);
}

TEST(CXmlValues, Arrays)
{
    CXml doc;
    const int ints[] = {5, -3, 0, 2000000000};
    doc.SetIntArray("I", ints, 4);
    EXPECT_EQ(Value(doc, "I"), "5. -3. 0. 2000000000. ");
    int back[4] = {};
    EXPECT_EQ(doc.GetIntArray("I", back, 4), 0);
    EXPECT_EQ(std::memcmp(back, ints, sizeof ints), 0);

    int more[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(doc.GetIntArray("I", more, 6), -1); // fewer values: fails after storing them
    EXPECT_EQ(more[3], 2000000000);
    EXPECT_EQ(more[4], 9);

    const double doubles[] = {0.1, -1e-300, 123456.789, 1.0 / 3.0};
    doc.SetDoubleArray("D", doubles, 4);
    double dback[4] = {};
    EXPECT_EQ(doc.GetDoubleArray("D", dback, 4), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dback[i], doubles[i]); // 17 digits: exact round trip

    doc.SetIntArray("E", ints, 0);
    EXPECT_EQ(Value(doc, "E"), "");
    EXPECT_EQ(doc.GetIntArray("E", back, 0), 0);
    EXPECT_EQ(doc.GetIntArray("Missing", back, 0), -1);
}

TEST(CXmlValues, ColoursAreFourSisterTags)
{
    CXml doc;
    doc.SetColor("X::C", QColor(1, 2, 3, 4));
    EXPECT_EQ(Names(doc.FirstChild()), "X{CCLRED;CCLGREEN;CCLBLUE;CCLALPHA;};");
    QColor c;
    EXPECT_EQ(doc.GetColor("X::C", c), 0);
    EXPECT_EQ(c, QColor(1, 2, 3, 4));
    doc.DeleteTag("X::CCLBLUE");
    QColor unchanged(9, 9, 9);
    EXPECT_EQ(doc.GetColor("X::C", unchanged), -1);
    EXPECT_EQ(unchanged, QColor(9, 9, 9));
}

TEST(CXmlValues, ImagesAreStoredAsBmp)
{
    CXml doc;
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    doc.SetImage("IMG", image);
    EXPECT_EQ(Value(doc, "IMG").substr(0, 2), "BM");
    QImage back;
    EXPECT_EQ(doc.GetImage("IMG", back), 0);
    EXPECT_EQ(back.size(), QSize(3, 2));
    EXPECT_EQ(back.pixelColor(1, 1), QColor(10, 20, 30));
    QImage untouched(1, 1, QImage::Format_RGB32);
    EXPECT_EQ(doc.GetImage("Missing", untouched), -1);
    EXPECT_EQ(untouched.size(), QSize(1, 1));
}

TEST(CXmlValues, ScramblingRoundTripsAnyLength)
{
    const char *key = "report-template-key";
    for (int length : {0, 1, 7, 19, 20, 300}) {
        std::string plain;
        for (int i = 0; i < length; ++i)
            plain += static_cast<char>((i * 37 + 11) & 0xFF);
        CXml doc;
        doc.SetData("T", plain.data(), length, key);
        if (length > 3) {
            EXPECT_NE(Value(doc, "T"), plain);
        }
        char *data = nullptr;
        int got = -1;
        ASSERT_EQ(doc.GetData("T", data, got, key), 0);
        EXPECT_EQ(std::string(data, static_cast<size_t>(got)), plain) << length;
        EXPECT_EQ(data[got], '\0');
    }
    // One known value: byte[i] + K[a] + i - a, a = (a + i) mod L.
    CXml doc;
    doc.SetData("T", "\x01\x01\x01", 3, "AB");
    EXPECT_EQ(Value(doc, "T"), std::string("\x42\x43\x44", 3));
}

TEST(CXmlValues, CopyingMergesAndKeepsValues)
{
    CXml source;
    source.SetInt("A::X", 1);
    source.SetInt("A::Y::Z", 2);
    source.SetInt("B", 3);

    CXml target;
    EXPECT_EQ(target.CopyFrom("T", &source), 0);
    EXPECT_EQ(Value(target, "T::A::Y::Z"), "2");
    EXPECT_EQ(target.CopyFrom("L", source.FindNode("B")), 0);
    EXPECT_EQ(Value(target, "L"), "3");

    CXml assigned;
    assigned.SetInt("Old", 1);
    EXPECT_EQ(assigned.AssignFrom(source.FindNode("A")), 0);
    EXPECT_EQ(Names(assigned.FirstChild()), "X;Y{Z;};");

    // A subtree copied below itself, and a document assigned from its own subtree.
    EXPECT_EQ(source.CopyFrom("A::Y::Copy", source.FindNode("A")), 0);
    EXPECT_EQ(Value(source, "A::Y::Copy::Y::Z"), "2");
    EXPECT_EQ(source.AssignFrom(source.FindNode("A::Y")), 0);
    EXPECT_EQ(Value(source, "Z"), "2");

    CXml empty;
    empty.SetData("E", "", 0);
    CXml broken;
    CXml::FindTag(&broken, "N", true); // a node without value or children
    EXPECT_EQ(empty.CopyFrom("C", &broken), -1);
}

class CXmlFileData : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QStringList messages;
    ScopedModalResponder responder{[this](QDialog &dialog) {
        if (auto *label = dialog.findChild<QLabel *>(QStringLiteral("errorLbl")))
            messages << label->text();
        ClickDialogButton(dialog, QStringLiteral("okButton"));
    }};

    QString Write(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
};

TEST_F(CXmlFileData, EmbedsAndWritesBack)
{
    const QByteArray bytes("mesh\0data<>", 11);
    const QString source = Write(QStringLiteral("in.stl"), bytes);
    CXml doc;
    EXPECT_EQ(doc.SetFileData("OBJ", source), 0);
    EXPECT_EQ(Value(doc, "OBJ::FileStream"), bytes.toStdString());
    EXPECT_EQ(Value(doc, "OBJ::FileName"), source.toStdString());
    EXPECT_EQ(Value(doc, "OBJ::FileSize"), "11");

    const QString target = dir.filePath(QStringLiteral("new/deeper/out.stl"));
    EXPECT_EQ(doc.GetFileData(QStringLiteral("OBJ"), target), 0);
    QFile out(target);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), bytes);

    const std::string plainTarget = dir.filePath(QStringLiteral("plain.stl")).toStdString();
    EXPECT_EQ(doc.GetFileData(std::string("OBJ"), plainTarget), 0);
    EXPECT_EQ(doc.GetFileData(std::string("OBJ"), dir.filePath(QStringLiteral("no/such/x")).toStdString()), -1);
    EXPECT_EQ(doc.GetFileData(QStringLiteral("NONE"), target), -1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(CXmlFileData, ReportsMissingAndEmptyFiles)
{
    CXml doc;
    const QString missing = dir.filePath(QStringLiteral("missing.stl"));
    EXPECT_EQ(doc.SetFileData("OBJ", missing), -1);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0],
              QStringLiteral("SetFileData Error - can not open file:") + missing + QStringLiteral("! OBJ"));
    EXPECT_EQ(messages[1], QStringLiteral("File does not exist in SetFileData: ") + missing);
    EXPECT_FALSE(doc.TagExists("OBJ"));

    messages.clear();
    EXPECT_EQ(doc.SetFileData("E", Write(QStringLiteral("empty"), QByteArray())), 0);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Wrong file size: E")});
    EXPECT_EQ(Value(doc, "E::FileStream"), "");
    EXPECT_EQ(Value(doc, "E::FileSize"), "0");
}

TEST_F(CXmlFileData, UnwritableTargetIsAFailure)
{
    CXml doc;
    doc.SetData("OBJ::FileStream", "abc", 3);
    Write(QStringLiteral("blocker"), "x"); // a file where a folder is needed
    EXPECT_EQ(doc.GetFileData(QStringLiteral("OBJ"), dir.filePath(QStringLiteral("blocker/out.stl"))), -1);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("GetFileData Error - write file open error ")));
    EXPECT_EQ(messages[1], QStringLiteral("GetFileData Error - file write error."));
}

} // namespace
