// Reads comma-separated text tables shipped as text assets into rows of named values.
//
// Public API (stable; other screens read their tables through it):
//   using CsvValue = std::variant<int, float, std::string>;
//   using CsvRow = std::map<std::string, CsvValue>;            // column name -> value
//   std::optional<std::vector<CsvRow>> CSVReader::Read(std::string_view file);
//   std::vector<CsvRow> CSVReader::parse(std::string_view text);
//   std::optional<std::vector<CsvRow>> CSVReader::parse_checked(std::string_view text,
//                                                               std::string& error);
//   std::string CSVReader::text_form(const CsvValue& v);
//   std::string CSVReader::decode(const CsvValue& v);          // "^" -> ",", "$" -> line feed
//
// Format: lines split by LINE_SPLIT_RE (CR LF, LF CR, LF, CR each one break); the first line
// names the columns exactly as written; each later line is split into cells by SPLIT_RE (a
// comma not inside a double-quoted stretch). A line whose first cell is empty is skipped.
// Cells beyond the header are ignored; columns beyond a short row are absent from it. A cell
// is an int when its whole text is a decimal integer in range (white space around it and a
// sign allowed), else a float when it is a decimal number with the point as separator (and an
// optional exponent) whatever the process locale is, else its text as written, quotes kept.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace frontend {

using CsvValue = std::variant<int, float, std::string>;
using CsvRow = std::map<std::string, CsvValue>;

class CSVReader {
  public:
    // A comma followed by an even number of double quotes up to the end of the line.
    static constexpr const char* SPLIT_RE = R"(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))";
    static constexpr const char* LINE_SPLIT_RE = "\r\n|\n\r|\n|\r";
    // Declared for table authors; the read keeps quotes as they stand.
    static constexpr char TRIM_CHARS[] = {'"', '\0'};
    // Longer lines are refused: the cell pattern's look-ahead costs the square of the line's
    // length and, in the standard library's matcher, stack depth per character.
    static constexpr size_t kMaxLineLength = 4096;

    // The rows of the text asset `file` (path without extension), in file order. Nothing,
    // with one error line, when the asset is missing, not text, or has an over-long line.
    static std::optional<std::vector<CsvRow>> Read(std::string_view file);
    // The rows of a table's text; `error` says why when nothing is returned.
    static std::optional<std::vector<CsvRow>> parse_checked(std::string_view text,
                                                            std::string& error);
    // The rows of a table's text; empty (with an error line) when it cannot be read.
    static std::vector<CsvRow> parse(std::string_view text);

    // One cell's value: int, else float, else the text itself.
    static CsvValue convert(std::string_view cell);
    // A value in its plain form: "7", "2.5", or the text as stored.
    static std::string text_form(const CsvValue& v);
    // The text form with the table escapes undone: "^" becomes ",", then "$" a line feed.
    static std::string decode(const CsvValue& v);
};

}  // namespace frontend
