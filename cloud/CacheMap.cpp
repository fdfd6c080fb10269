#include "cloud/CacheMap.h"

#include <json/json.h>

#include <cstdio>
#include <exception>
#include <memory>

namespace ruz {

namespace {

bool readItems(const Json::Value &items, CacheMap &map)
{
    for (const Json::Value &item : items) {
        if (!item.isObject() && !item.isNull())
            return false;
        const Json::Value &date = item["date"];
        if (date.isArray() || date.isObject())
            return false;
        map.dates[item["path"].asString()] = readDate(date);
    }
    return true;
}

bool readRoot(const std::string &text, CacheMap &map)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
        return false;
    if (root.isArray()) {
        map.version = 0;
        return readItems(root, map);
    }
    if (!root.isObject())
        return false;
    map.version = root["version"].asInt();
    if (map.version != 1)
        return true;
    const Json::Value &items = root["items"];
    return items.isArray() && readItems(items, map);
}

} // namespace

bool ParseCacheMap(const std::string &text, CacheMap &map)
{
    CacheMap read;
    bool ok = false;
    try {
        ok = readRoot(text, read);
    } catch (const std::exception &) {
        ok = false;
    }
    if (!ok) {
        std::printf("can't parse json\n");
        map = CacheMap();
        return false;
    }
    map = std::move(read);
    return true;
}

bool CacheMapToJson(const CacheMap &map, Json::Value &root)
{
    if (map.version != 0 && map.version != 1) {
        std::printf("Can't write for version %d\n", map.version);
        return false;
    }
    Json::Value items(Json::arrayValue);
    for (const auto &entry : map.dates) {
        Json::Value item(Json::objectValue);
        item["path"] = entry.first;
        item["date"] = FormatIsoDateTime(entry.second);
        items.append(item);
    }
    if (map.version == 0) {
        root = items;
    } else {
        root = Json::Value(Json::objectValue);
        root["version"] = 1;
        root["items"] = items;
    }
    return true;
}

} // namespace ruz

namespace ruz {

bool CacheMapToText(const CacheMap &map, std::string &text)
{
    Json::Value root;
    if (!CacheMapToJson(map, root))
        return false;
    Json::StreamWriterBuilder builder;
    builder["emitUTF8"] = true;
    text = Json::writeString(builder, root);
    return true;
}

} // namespace ruz
