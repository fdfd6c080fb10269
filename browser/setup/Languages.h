// The program's translations: three translators (browser, viewer, Qt) loaded from
// "<program folder>/../language/" as listed in the per-user "languages.ini" (group
// "Languages": FilesOpener, FilesViewer, FilesSystem, CurrentIndex, Supported).
// GUI thread only.
#pragma once

#include <QString>

// Makes the entry of a two-letter code current (the letters after the first "_" of a
// browser file name, any case) when the code is not empty, writes the index back and
// installs the translators of the current entry. A missing file translates nothing.
void LoadLanguages(const QString &code);

// The cloud id ("en", "it") of the current language of "<settingsFolder>languages.ini";
// empty when the entry is unknown or the index lies outside "Supported".
QString CurrentLanguageId(const QString &settingsFolder);
