#include "cloud/ReplyHeaders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

ruz::ReplyHeaders feed(std::initializer_list<const char *> lines)
{
    ruz::ReplyHeaders headers;
    for (const char *line : lines)
        headers.ParseLine(line, std::string(line).size());
    return headers;
}

TEST(ReplyHeadersTest, StatusOfEveryVersionIsKeptAsSent)
{
    const struct {
        const char *line;
        int status;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\n", 200},
        {"HTTP/1.1 206 Partial Content\r\n", 206}, // a partial reply stays partial
        {"HTTP/2 304 \r\n", 304},
        {"HTTP/1.0 404\r\n", 404},
        {"HTTP/1.1 20 OK\r\n", 0},
        {"HTTP/1.1 2000 OK\r\n", 0},
        {"HTTP/1.1\r\n", 0},
        {"http/1.1 200 OK\r\n", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(feed({c.line}).Status(), c.status) << c.line;
}

TEST(ReplyHeadersTest, NamesMatchInAnyCaseAndValuesLoseTheLineEnd)
{
    ruz::ReplyHeaders headers = feed({"HTTP/2 200 \r\n", "last-modified: Tue, 02 May 2023 10:07:09 GMT\r\n",
                                      "Content-Length: 12\r\n", "X-Empty: \r\n", "no separator\r\n",
                                      "Colon:without-blank\r\n", "content-length: 99\r\n", "\r\n"});
    EXPECT_EQ(headers.Status(), 200);
    EXPECT_EQ(headers.Get("Content-Length"), "12"); // the first of that name
    EXPECT_EQ(headers.Get("CONTENT-LENGTH"), "12");
    EXPECT_EQ(headers.Get("X-Empty"), "");
    EXPECT_EQ(headers.Get("Colon"), "");
    EXPECT_EQ(headers.All().size(), 4u);
    const ruz::DateTime modified = headers.GetDate("Last-Modified");
    EXPECT_EQ(ruz::FormatIsoDateTime(modified), "2023-05-02T10:07:09Z");
    EXPECT_EQ(headers.GetDate("Date"), ruz::DateTime());

    // A line end of a lone newline, or none at all, is taken off the same way.
    EXPECT_EQ(feed({"ETag: abc\n"}).Get("etag"), "abc");
    EXPECT_EQ(feed({"ETag: abc"}).Get("etag"), "abc");
}

TEST(ReplyHeadersTest, HeadersBelongToTheFinalReply)
{
    ruz::ReplyHeaders headers =
        feed({"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 302 Found\r\n", "Location: https://127.0.0.1/b\r\n",
              "Last-Modified: Mon, 01 May 2023 00:00:00 GMT\r\n", "\r\n", "HTTP/1.1 200 OK\r\n",
              "Content-Type: application/json\r\n", "\r\n"});
    EXPECT_EQ(headers.Status(), 200);
    EXPECT_EQ(headers.Get("Location"), "");
    EXPECT_EQ(headers.GetDate("Last-Modified"), ruz::DateTime());
    EXPECT_EQ(headers.Get("content-type"), "application/json");

    headers.Clear();
    EXPECT_EQ(headers.Status(), 0);
    EXPECT_TRUE(headers.All().empty());
}

} // namespace
