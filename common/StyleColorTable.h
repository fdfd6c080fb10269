// TStyleColorTable: the process-wide colours that fill the placeholders of style sheets.
//
// Eleven colour texts ("r, g, b": three decimal components, comma and blank between), each
// reached by its placeholder name through a map sorted by name. Created once by the browser
// window (CreateStyleColorTable) and refilled from the "ColorScheme" group of options.ini by
// LoadColorScheme; style sheet loading only reads it and leaves placeholders alone while it
// does not exist. GUI thread only.
#pragma once

#include <QColor>
#include <QMap>
#include <QString>

class TStyleColorTable
{
public:
    TStyleColorTable();

    // Refills every colour from its key in "ColorScheme" ("TextColor", "SelectedItem", ...;
    // defaults where absent; the toolbar text and viewer tab colours default to the text and
    // inactive-tab colours just read).
    void LoadColorScheme();

    // Placeholder name -> colour text, in ascending order of name.
    const QMap<QString, QString *> &Entries() const { return m_entries; }
    QString Color(const QString &placeholder) const;
    void SetColor(const QString &placeholder, const QString &text);

    static QString DefaultColor(const QString &placeholder);

private:
    QString m_textColor, m_selectedItem, m_notSelectedItem, m_inactiveTabs, m_disabledColor, m_blackColor,
        m_bottomBorder, m_progressBack, m_progressChunk, m_toolbarTextColor, m_viewerInactiveTabs;
    QMap<QString, QString *> m_entries;
};

// Creates the table on the first call (later calls keep it) and returns it.
TStyleColorTable *CreateStyleColorTable();
// The table, or null before it was created.
TStyleColorTable *StyleColorTable();
// Deletes the table (tests; the program keeps it for its whole run).
void DestroyStyleColorTable();

// The colour of a text "r, g, b" (blanks anywhere, empty parts dropped); a missing or
// unreadable component, or one outside 0..255, reads as 0. Alpha is 255.
QColor StringToColor(const QString &text);
