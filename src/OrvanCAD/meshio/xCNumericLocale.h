// Numbers in mesh files are written in the C notation (a point as decimal separator)
// whatever the user's locale. While alive, this guard makes the C library's number
// parsing on the calling thread use the "C" locale (uselocale), and restores the thread's
// locale afterwards. Other threads are not affected.
#pragma once

#include <clocale>
#include <locale.h>

class xCNumericLocale
{
public:
    xCNumericLocale() : m_c(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr)))
    {
        if (m_c)
            m_previous = uselocale(m_c);
    }
    ~xCNumericLocale()
    {
        if (m_c) {
            uselocale(m_previous);
            freelocale(m_c);
        }
    }
    xCNumericLocale(const xCNumericLocale &) = delete;
    xCNumericLocale &operator=(const xCNumericLocale &) = delete;

private:
    locale_t m_c;
    locale_t m_previous = static_cast<locale_t>(nullptr);
};
