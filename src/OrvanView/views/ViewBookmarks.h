// The bookmark records of the planning views and presenters in key-path documents.
//
// A view bookmark is a named view state: plane axes and origin, render mode, slab
// thickness and window. A presenter bookmark keeps the grid of its views. Both are
// written under the view's or presenter's prefix with a count and one numbered block per
// record. Reading trusts no count: it stops at the first record that is not there, so a
// document can never make the reader loop or allocate beyond what it holds. A key
// missing from record n keeps that field as record n - 1 had it (zero for the first).
// Pure functions on CXml; any thread, one document per thread.
#pragma once

#include <QString>

#include <vector>

class CXml;

struct TViewBookmark {
    int id = 0;
    double zAxis[3] = {0, 0, 0};
    double yAxis[3] = {0, 0, 0};
    double xAxis[3] = {0, 0, 0};
    double origin[3] = {0, 0, 0};
    int renderMode = 0;
    double slabThickness = 0;
    double window[2] = {0, 0}; // width, level
};

// A named snapshot of the layout manager's viewing state; every presenter window keeps its
// own part of it under the identifier.
struct TLayoutBookmark {
    int id = 0;
    int bookType = 1;
    double origin[3] = {0, 0, 0};
    double cprAngle = 0;
    QString name;
    int layoutType = 0;
    int desktopView = 0;
};

struct TPresenterBookmark {
    int id = 0;
    int columns = 1;
    int rows = 1;
};

// P = prefix + "VIEW_WIDGET::": P + "BOOKMARKS_COUNT", then per record P + "BOOKMARK_<n>::"
// + "STATEID", "ORIGIN", "Z_AXIS", "Y_AXIS", "X_AXIS", "WINDOW_LEVEL_WIDTH" (width,
// level), "FILTER_TYPE", "MIP_THICKENSS".
void SaveViewBookmarks(CXml &document, const QString &prefix, const std::vector<TViewBookmark> &bookmarks);
// Appends the stored records to bookmarks; answers how many were appended.
int LoadViewBookmarks(const CXml &document, const QString &prefix, std::vector<TViewBookmark> &bookmarks);

// P = prefix + "PRESENTER_WINDOW::": P + "BOOKMARKS_COUNT", then P + "BOOKMARK_<n>::" +
// "STATEID", "COLUMNS", "ROWS".
void SavePresenterBookmarks(CXml &document, const QString &prefix, const std::vector<TPresenterBookmark> &records);
int LoadPresenterBookmarks(const CXml &document, const QString &prefix, std::vector<TPresenterBookmark> &records);

// P = prefix + "LAYOUT::": P + "BOOKMARKS_COUNT", then P + "BOOKMARK_<n>::" + "INDEXID",
// "STATEID" (the name), "LAYOUT_TYPE", "DESKTOP_TYPE", "BOOK_TYPE", "ORIGIN", "CPR_ANGLE".
void SaveLayoutBookmarks(CXml &document, const QString &prefix, const std::vector<TLayoutBookmark> &records);
int LoadLayoutBookmarks(const CXml &document, const QString &prefix, std::vector<TLayoutBookmark> &records);
