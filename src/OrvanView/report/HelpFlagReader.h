// Reading one boolean member of a context help entry (for instance "noarrow" of an entry's
// position record) into a flag array, with a result the help system merges member by
// member.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

struct HelpReadResult {
    bool success = false;
    QStringList messages;
};

// When the object has the member, flags[index] becomes its value as a boolean (a member that
// is not a boolean counts as false): success, no messages. Otherwise the flags are left as
// they are and the result is a failure with "Could not find value named:<member>". An
// index outside the flags stores nothing and fails as well.
HelpReadResult ReadHelpFlag(const QJsonObject &object, const QString &member, QByteArray &flags, int index);
