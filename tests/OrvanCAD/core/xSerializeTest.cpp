#include "OrvanCAD/core/xSerialize.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct ReadRecorder : xSerialize {
    std::vector<QString> read;
    QString refuse;
    int postReads = 0;
    bool Read(const QDomElement &element, xLoadProject *) override
    {
        read.push_back(element.tagName());
        return element.tagName() != refuse;
    }
    QDomElement Write(QDomDocument &, QDomElement &parent, xSaveProject *) override { return parent; }
    void PostRead(xLoadProject *) override
    {
        ++postReads;
        EXPECT_EQ(read.size(), 3u);
    }
};

QDomElement Parse(QDomDocument &document, const QString &xml)
{
    EXPECT_TRUE(document.setContent(xml));
    return document.documentElement();
}

TEST(xSerializeTest, ReadChildrenWalksElementsAndStopsAtRefusal)
{
    QDomDocument document;
    const QDomElement root = Parse(document, "<R>text<!--c--><A/>more<B/><C/></R>");
    ReadRecorder all;
    EXPECT_TRUE(xSerialize::ReadChildren(&all, root, nullptr, true));
    EXPECT_EQ(all.read, (std::vector<QString>{"A", "B", "C"}));
    EXPECT_EQ(all.postReads, 1);

    ReadRecorder refusing;
    refusing.refuse = "B";
    EXPECT_FALSE(xSerialize::ReadChildren(&refusing, root, nullptr, true));
    EXPECT_EQ(refusing.read.size(), 2u);
    EXPECT_EQ(refusing.postReads, 0);

    QDomDocument textOnly;
    ReadRecorder none;
    EXPECT_TRUE(xSerialize::ReadChildren(&none, Parse(textOnly, "<R>just text</R>"), nullptr, false));
    EXPECT_TRUE(none.read.empty());
}

TEST(xSerializeTest, ArraysRoundTripWithSizeAttribute)
{
    QDomDocument document;
    QDomElement root = document.createElement("Root");
    document.appendChild(root);
    const double direction[3] = {0, 0, 1};
    const QDomElement dir = xSerialize::WriteDoubleArray(document, root, "UndercutDir", direction, 3);
    EXPECT_EQ(dir.attribute("Size"), "3");
    EXPECT_EQ(dir.text().size(), 32); // 24 bytes
    double back[3] = {7, 7, 7};
    EXPECT_TRUE(xSerialize::ReadRawBase64(dir, back, sizeof(back)));
    EXPECT_EQ(back[2], 1.0);
    EXPECT_EQ(back[0], 0.0);

    const QDomElement mode = xSerialize::WriteInt(document, root, "Mode", 3);
    EXPECT_EQ(mode.text(), QString::fromLatin1(QByteArray("\x03\0\0\0", 4).toBase64()));

    const QDomElement empty = xSerialize::WriteIntArray(document, root, "Empty", nullptr, 0);
    EXPECT_EQ(empty.attribute("Size"), "0");
    EXPECT_TRUE(empty.text().isEmpty());

    const int32_t ids[2] = {7, 3};
    const QDomElement selected = xSerialize::WriteIntArray(document, root, "Ids", ids, 2);
    int32_t *buffer = nullptr;
    ASSERT_TRUE(xSerialize::ReadRawBase64Array(selected, &buffer, true));
    std::unique_ptr<int32_t[]> owned(buffer);
    EXPECT_EQ(owned[0], 7);
    EXPECT_EQ(owned[1], 3);
}

TEST(xSerializeTest, ReadersNeverWritePastTheirDestination)
{
    QDomDocument document;
    // Size says 1, but the text carries two values: only the first is copied.
    const QDomElement element = Parse(
        document,
        QString("<A Size=\"1\">%1</A>").arg(QString::fromLatin1(QByteArray("\x01\0\0\0\x02\0\0\0", 8).toBase64())));
    int32_t guard[2] = {-1, -1};
    int32_t *buffer = guard;
    EXPECT_TRUE(xSerialize::ReadRawBase64Array(element, &buffer, false));
    EXPECT_EQ(guard[0], 1);
    EXPECT_EQ(guard[1], -1);

    int16_t small = 0;
    EXPECT_TRUE(xSerialize::ReadRawBase64Value(element, small)); // a raw value needs no Size
    EXPECT_EQ(small, 1);

    QDomDocument other;
    const QDomElement noSize = Parse(other, "<A>AQAAAA==</A>");
    int32_t *untouched = nullptr;
    EXPECT_FALSE(xSerialize::ReadRawBase64Array(noSize, &untouched, true));
    EXPECT_EQ(untouched, nullptr);

    // Sizes the text does not back are refused before anything is allocated.
    for (const char *text : {"<A Size=\"-2\"/>", "<A Size=\"2000000000\">AQAAAA==</A>", "<A Size=\"x\"/>"}) {
        QDomDocument hostile;
        int32_t *never = nullptr;
        EXPECT_FALSE(xSerialize::ReadRawBase64Array(Parse(hostile, text), &never, true)) << text;
        EXPECT_EQ(never, nullptr);
    }
}

} // namespace
