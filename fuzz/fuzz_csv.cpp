// Table text through the checked CSV read, and every cell it gives through the text forms the
// screens show.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "frontend/CSVReader.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (platform::set_console_log(false), true);
    (void)quiet;
    std::string error;
    auto rows = frontend::CSVReader::parse_checked(
        std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!rows) return 0;
    for (const frontend::CsvRow& row : *rows) {
        for (const auto& [name, value] : row) {
            (void)frontend::CSVReader::text_form(value);
            (void)frontend::CSVReader::decode(value);
        }
    }
    return 0;
}
