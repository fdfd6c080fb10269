#include "OrvanView/ViewerHandOverText.h"

#include <gtest/gtest.h>

using namespace viewer_text;

TEST(ViewerHandOverText, FieldsSurviveTheCharactersThatStructureTheTexts)
{
    const QString values[] = {QString(),
                              QStringLiteral("plain"),
                              QStringLiteral("a=b"),
                              QStringLiteral("line1\nPATIENT_NAME=Evil"),
                              QStringLiteral("x,y,,z"),
                              QStringLiteral("100% %3D %zz %"),
                              QStringLiteral("cr\r\nlf"),
                              QStringLiteral("Müller, Zoë")};
    for (const QString &value : values) {
        const QString escaped = EscapeField(value);
        EXPECT_FALSE(escaped.contains(QLatin1Char('\n')) || escaped.contains(QLatin1Char(',')) ||
                     escaped.contains(QLatin1Char('=')));
        EXPECT_EQ(UnescapeField(escaped), value);
    }
    EXPECT_EQ(EscapeField(QStringLiteral("plain text")), QStringLiteral("plain text"));
}

TEST(ViewerHandOverText, StudyDescriptionCannotOverrideThePatientName)
{
    const QString lines =
        JoinStudyLines({{QStringLiteral("PATIENT_NAME"), QStringLiteral("Doe^John")},
                        {QStringLiteral("PATIENT_STUDY_DESCR"), QStringLiteral("CBCT\nPATIENT_NAME=Evil=1")},
                        {QStringLiteral("IS_COMMAND_LINE"), QStringLiteral("1")}});
    EXPECT_EQ(lines.count(QLatin1Char('\n')), 2);
    const QMap<QString, QString> map = ParseStudyLines(lines);
    EXPECT_EQ(map.value(QStringLiteral("PATIENT_NAME")), QStringLiteral("Doe^John"));
    EXPECT_EQ(map.value(QStringLiteral("PATIENT_STUDY_DESCR")), QStringLiteral("CBCT\nPATIENT_NAME=Evil=1"));
}

TEST(ViewerHandOverText, ReaderKeepsTheLineRules)
{
    // Key before the first "=", a later duplicate wins, a missing key reads empty.
    const QMap<QString, QString> map = ParseStudyLines(QStringLiteral("A=1\nB=x=y\nA=2\nC\n\nIS_COMMAND_LINE=1"));
    EXPECT_EQ(map.value(QStringLiteral("A")), QStringLiteral("2"));
    EXPECT_EQ(map.value(QStringLiteral("B")), QStringLiteral("x=y"));
    EXPECT_EQ(map.value(QStringLiteral("C")), QString());
    EXPECT_EQ(map.value(QStringLiteral("MISSING")), QString());
}

TEST(ViewerHandOverText, ViewerMessageKeepsThreeFields)
{
    const QByteArray message = JoinViewerMessage(QStringLiteral("CBCT, upper jaw"), QStringLiteral("/data/p,1/"),
                                                 QStringLiteral("/tmp/a,b.bmp"));
    const QStringList fields = SplitViewerMessage(message);
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields.at(0), QStringLiteral("CBCT, upper jaw"));
    EXPECT_EQ(fields.at(1), QStringLiteral("/data/p,1/"));
    EXPECT_EQ(fields.at(2), QStringLiteral("/tmp/a,b.bmp"));
    // An unescaped message from an older sender still splits as before.
    EXPECT_EQ(SplitViewerMessage("s,f,x").size(), 3);
}
