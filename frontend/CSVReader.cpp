#include "frontend/CSVReader.h"

#include <charconv>
#include <regex>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/utf8.h"

namespace frontend {

namespace {

// Splits as a table author expects: every match separates two parts, so a trailing
// separator leaves an empty last part and an empty text is one empty part.
std::vector<std::string_view> split(std::string_view text, const std::regex& re) {
    std::vector<std::string_view> out;
    size_t from = 0;
    using It = std::regex_iterator<std::string_view::const_iterator>;
    for (It it(text.begin(), text.end(), re), end; it != end; ++it) {
        size_t at = static_cast<size_t>(it->position(0));
        out.push_back(text.substr(from, at - from));
        from = at + static_cast<size_t>(it->length(0));
    }
    out.push_back(text.substr(from));
    return out;
}

const std::regex& line_re() {
    static const std::regex re(CSVReader::LINE_SPLIT_RE);
    return re;
}
const std::regex& cell_re() {
    static const std::regex re(CSVReader::SPLIT_RE);
    return re;
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && is_space(s.back()))
        s.remove_suffix(1);
    return s;
}

// A leading sign, kept apart: from_chars takes "-" but not "+".
bool take_sign(std::string_view& s) {
    if (s.empty() || (s.front() != '+' && s.front() != '-')) return false;
    bool negative = s.front() == '-';
    s.remove_prefix(1);
    return negative;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<int> parse_int(std::string_view s) {
    bool negative = take_sign(s);
    if (s.empty()) return std::nullopt;
    for (char c : s)
        if (!is_digit(c)) return std::nullopt;
    // Read with the sign so that the most negative int is in range.
    std::string digits = (negative ? "-" : "") + std::string(s);
    int v = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return v;
}

// from_chars reads the C locale's form whatever the process locale is: the point always
// separates the decimals. Words such as "inf" and "nan" stay text.
std::optional<float> parse_float(std::string_view s) {
    bool negative = take_sign(s);
    if (s.empty() || !(is_digit(s.front()) || s.front() == '.')) return std::nullopt;
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return negative ? -v : v;
}

}  // namespace

CsvValue CSVReader::convert(std::string_view cell) {
    std::string_view t = trim(cell);
    if (std::optional<int> i = parse_int(t)) return *i;
    if (std::optional<float> f = parse_float(t)) return *f;
    return std::string(cell);
}

std::optional<std::vector<CsvRow>> CSVReader::parse_checked(std::string_view text,
                                                            std::string& error) {
    std::vector<CsvRow> rows;
    if (text.find('\0') != std::string_view::npos || !platform::utf8::valid(text)) {
        error = "not a text table";
        return std::nullopt;
    }
    // Spreadsheet exports begin with a byte order mark; it is no part of the first name.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string_view> lines = split(text, line_re());
    if (lines.size() < 2) return rows;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].size() > kMaxLineLength) {
            error = "line " + std::to_string(i + 1) + " is longer than " +
                    std::to_string(kMaxLineLength) + " bytes";
            return std::nullopt;
        }
    std::vector<std::string_view> names = split(lines[0], cell_re());
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string_view> cells = split(lines[i], cell_re());
        if (cells.front().empty()) continue;
        CsvRow row;
        for (size_t j = 0; j < names.size() && j < cells.size(); ++j)
            row[std::string(names[j])] = convert(cells[j]);  // a repeated name: the later wins
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<CsvRow> CSVReader::parse(std::string_view text) {
    std::string error;
    std::optional<std::vector<CsvRow>> rows = parse_checked(text, error);
    if (!rows) {
        platform::log_error("CSV table: " + error);
        return {};
    }
    return std::move(*rows);
}

std::optional<std::vector<CsvRow>> CSVReader::Read(std::string_view file) {
    std::optional<std::string> text = platform::engine().resources().load_text(file);
    if (!text) {
        platform::log_error("CSV table \"" + std::string(file) + "\": no such text asset");
        return std::nullopt;
    }
    std::string error;
    std::optional<std::vector<CsvRow>> rows = parse_checked(*text, error);
    if (!rows) platform::log_error("CSV table \"" + std::string(file) + "\": " + error);
    return rows;
}

std::string CSVReader::text_form(const CsvValue& v) {
    if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&v)) {
        char buf[32];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *f);  // shortest exact form
        return std::string(buf, ec == std::errc() ? end : buf);
    }
    return std::get<std::string>(v);
}

std::string CSVReader::decode(const CsvValue& v) {
    std::string s = text_form(v);
    for (char& c : s)
        if (c == '^') c = ',';
    for (char& c : s)
        if (c == '$') c = '\n';
    return s;
}

}  // namespace frontend
