#include "OrvanView/objects/TItemLabel.h"

TItemLabel::TItemLabel()
    : textRect(0, 0, 0, 0), secondRect(0, 0, 0, 0), m_style(std::make_unique<TItem2DLabelStyle>())
{}

void TItemLabel::SetLineCount(int n)
{
    if (n < 0)
        n = 0;
    m_lines = QVector<QString>(n, QStringLiteral(""));
    m_lineCount = n;
}

void TItemLabel::SetLine(const QString &text, int index)
{
    if (index >= 0 && index < m_lineCount)
        m_lines[index] = text;
}

QString TItemLabel::GetLine(int index) const
{
    if (index < 0 || index >= m_lineCount)
        return QString();
    return m_lines[index];
}

void TItemLabel::SetFont(const QFont &font)
{
    m_font = font;
    m_fontFamily = font.family();
}

void TItemLabel::SetAnchor(const double point[3])
{
    for (int i = 0; i < 3; ++i)
        m_anchor[i] = point[i];
}

void TItemLabel::GetAnchor(double point[3]) const
{
    for (int i = 0; i < 3; ++i)
        point[i] = m_anchor[i];
}
