// The name and size orders of the catalogue's lists.
#include "OrvanCAD/components/CatalogueRecords.h"

#include "common/FileUtilities.h"
#include "common/NumberText.h"

#include <algorithm>
#include <cmath>

namespace STLLibraryV2 {

GuidBytes NewGuid()
{
    return CreateGuidBytes();
}

bool GuidEquals(const GuidBytes &a, const GuidBytes &b)
{
    return a == b;
}

namespace {
namespace size_order_detail {

// Only the ASCII capitals fold, as tolower does in the "C" locale.
unsigned char FoldAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsX(unsigned char c)
{
    return c == 'x' || c == 'X';
}

// The number text read as the C library's strtod in the "C" locale; false for a value a
// double cannot hold.
bool ReadNumber(const std::string &text, double &value)
{
    double read = 0;
    if (!number_text::ParseDouble(text.c_str(), read) || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

struct OrderKey {
    bool sized = false;
    SizeKey size;
    const std::string *name = nullptr;
};

OrderKey MakeKey(const ImplantObject &object)
{
    OrderKey key;
    key.name = &object.name;
    key.sized = GetSizeKey(TokenizeImplantName(object.name), key.size);
    return key;
}

// A total order: names without a size pattern first (byte order), then the sized ones by
// prefix, first and second number.
bool KeyLess(const OrderKey &a, const OrderKey &b)
{
    if (a.sized != b.sized)
        return !a.sized;
    if (!a.sized)
        return *a.name < *b.name;
    const int prefix = a.size.prefix.compare(b.size.prefix);
    if (prefix != 0)
        return prefix < 0;
    if (a.size.first != b.size.first)
        return a.size.first < b.size.first;
    return a.size.second < b.size.second;
}

} // namespace size_order_detail
} // namespace

using namespace size_order_detail;

bool LessNameIgnoringCase(const std::string &a, const std::string &b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const unsigned char ca = FoldAscii(static_cast<unsigned char>(a[i]));
        const unsigned char cb = FoldAscii(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

std::vector<NameToken> TokenizeImplantName(const std::string &name)
{
    enum State { Idle, Separator, Word, Number } state = Idle;
    std::vector<NameToken> tokens;
    std::string buffer;
    auto emit = [&](int kind) {
        tokens.push_back(NameToken{kind, buffer});
        buffer.clear();
    };
    for (const char byte : name) {
        const unsigned char c = static_cast<unsigned char>(byte);
        const bool blank = c == ' ';
        switch (state) {
        case Idle:
            if (IsDigit(c)) {
                state = Number;
                buffer += byte;
            } else if (IsX(c)) {
                state = Separator;
                buffer += byte;
            } else if (IsLetter(c)) {
                state = Word;
                buffer += byte;
            }
            break;
        case Separator:
            if (!blank && !IsDigit(c)) {
                state = Word; // the "x" starts a word
                buffer += byte;
                break;
            }
            emit(NameToken::SizeSeparator);
            if (IsDigit(c)) {
                state = Number;
                buffer += byte;
            } else {
                state = Idle;
            }
            break;
        case Word:
            if (blank) {
                emit(NameToken::Word);
                state = Idle;
            } else {
                buffer += byte;
            }
            break;
        case Number:
            if (!blank && !IsLetter(c)) {
                buffer += byte;
                break;
            }
            emit(NameToken::Number);
            if (IsX(c)) {
                state = Separator;
                buffer += byte;
            } else {
                state = Idle; // a letter that ends a number is dropped
            }
            break;
        }
    }
    if (state == Word)
        emit(NameToken::Word);
    else if (state == Number)
        emit(NameToken::Number);
    return tokens;
}

bool FindSizePattern(const std::vector<NameToken> &tokens, double &first, double &second, int &index)
{
    const int n = static_cast<int>(tokens.size());
    if (n < 3)
        return false;
    auto is = [&](int i, int kind) { return tokens[size_t(i)].kind == kind; };
    int p = -1, q = -1;
    for (int i = 0; i + 2 < n && p < 0; ++i)
        if (is(i, NameToken::Number) && is(i + 1, NameToken::SizeSeparator) && is(i + 2, NameToken::Number)) {
            p = i;
            q = i + 2;
        }
    // A unit may stand between the first number and the "x".
    for (int i = 0; p < 0 && i + 3 < n; ++i)
        if (is(i, NameToken::Number) && is(i + 2, NameToken::SizeSeparator) && is(i + 3, NameToken::Number)) {
            p = i;
            q = i + 3;
        }
    if (p < 0)
        return false;
    double a = 0, b = 0;
    if (!ReadNumber(tokens[size_t(p)].text, a) || !ReadNumber(tokens[size_t(q)].text, b))
        return false;
    first = a;
    second = b;
    index = p;
    return true;
}

bool GetSizeKey(const std::vector<NameToken> &tokens, SizeKey &key)
{
    double first = 0, second = 0;
    int index = 0;
    if (!FindSizePattern(tokens, first, second, index))
        return false;
    key.prefix.clear();
    for (int i = 0; i < index; ++i) {
        if (i > 0)
            key.prefix += ' ';
        key.prefix += tokens[size_t(i)].text;
    }
    key.first = first;
    key.second = second;
    return true;
}

bool LessByImplantSize(const ImplantObject &a, const ImplantObject &b)
{
    SizeKey ka, kb;
    if (GetSizeKey(TokenizeImplantName(a), ka) && GetSizeKey(TokenizeImplantName(b), kb)) {
        const int prefix = ka.prefix.compare(kb.prefix);
        if (prefix != 0)
            return prefix < 0;
        if (ka.first != kb.first)
            return ka.first < kb.first;
        return ka.second < kb.second;
    }
    return a.name < b.name;
}

void SortImplantsBySize(std::vector<ImplantObject> &implants)
{
    std::stable_sort(implants.begin(), implants.end(), LessByNameIgnoringCase<ImplantObject>);
    std::vector<OrderKey> keys;
    keys.reserve(implants.size());
    for (const ImplantObject &implant : implants)
        keys.push_back(MakeKey(implant));
    std::vector<size_t> order(implants.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return KeyLess(keys[a], keys[b]); });
    std::vector<ImplantObject> sorted;
    sorted.reserve(implants.size());
    for (const size_t i : order)
        sorted.push_back(std::move(implants[i]));
    implants = std::move(sorted);
}

} // namespace STLLibraryV2
