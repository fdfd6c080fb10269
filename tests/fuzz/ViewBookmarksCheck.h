// The property checked on every input of the view, presenter and layout bookmark readers: the
// input is a key-path document; whatever its BOOKMARKS_COUNT says, the readers append no
// more records than the document holds numbered blocks, and what they read saves and
// reads back to the same records. Shared by the fuzz target and the unit test that
// replays the kept inputs.
#pragma once

#include "OrvanView/views/ViewBookmarks.h"
#include "common/CXml.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace view_bookmarks_check {

inline int BlocksPresent(const CXml &document, const char *base)
{
    int count = 0;
    while (document.TagExists((QByteArray(base) + "BOOKMARK_" + QByteArray::number(count)).constData()))
        ++count;
    return count;
}

inline bool SameBytes(const void *a, const void *b, std::size_t size)
{
    return std::memcmp(a, b, size) == 0;
}

// False when the input breaks the property.
inline bool Holds(const uint8_t *data, size_t size)
{
    CXml document;
    if (document.LoadFromBuffer(reinterpret_cast<const char *>(data), static_cast<long long>(size)) != 0)
        return true;
    std::vector<TViewBookmark> views;
    std::vector<TPresenterBookmark> presenters;
    const int viewCount = LoadViewBookmarks(document, QString(), views);
    const int presenterCount = LoadPresenterBookmarks(document, QString(), presenters);
    if (viewCount != int(views.size()) || viewCount > BlocksPresent(document, "VIEW_WIDGET::"))
        return false;
    if (presenterCount != int(presenters.size()) || presenterCount > BlocksPresent(document, "PRESENTER_WINDOW::"))
        return false;
    std::vector<TLayoutBookmark> layouts;
    const int layoutCount = LoadLayoutBookmarks(document, QString(), layouts);
    if (layoutCount != int(layouts.size()) || layoutCount > BlocksPresent(document, "LAYOUT::"))
        return false;
    CXml written;
    SaveViewBookmarks(written, QString(), views);
    SavePresenterBookmarks(written, QString(), presenters);
    SaveLayoutBookmarks(written, QString(), layouts);
    std::vector<TViewBookmark> viewsAgain;
    std::vector<TPresenterBookmark> presentersAgain;
    std::vector<TLayoutBookmark> layoutsAgain;
    LoadViewBookmarks(written, QString(), viewsAgain);
    LoadPresenterBookmarks(written, QString(), presentersAgain);
    LoadLayoutBookmarks(written, QString(), layoutsAgain);
    if (viewsAgain.size() != views.size() || presentersAgain.size() != presenters.size() ||
        layoutsAgain.size() != layouts.size())
        return false;
    for (std::size_t i = 0; i < layouts.size(); ++i)
        if (layouts[i].id != layoutsAgain[i].id || layouts[i].name != layoutsAgain[i].name ||
            layouts[i].layoutType != layoutsAgain[i].layoutType)
            return false;
    for (std::size_t i = 0; i < views.size(); ++i)
        if (views[i].id != viewsAgain[i].id || views[i].renderMode != viewsAgain[i].renderMode)
            return false;
    for (std::size_t i = 0; i < presenters.size(); ++i)
        if (!SameBytes(&presenters[i], &presentersAgain[i], sizeof(TPresenterBookmark)))
            return false;
    return true;
}

} // namespace view_bookmarks_check
