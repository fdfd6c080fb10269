// Tooth names: the universal (US) tooth number of a name turned into its FDI name.
// Pure function; any thread.
#pragma once

#include <QString>

// With n the name read as an integer (0 when it is not one): n up to 8 gives "1" and
// 9 - n, 9 to 16 give "2" and n - 8, 17 to 24 give "3" and 25 - n, above 24 "4" and
// n - 24. Names that are not numbers therefore become "19".
QString ToothNameUSToFDI(const QString &name);
