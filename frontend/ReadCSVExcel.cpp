/*
 * Reads a table through CSVReader and stores, under each row's key text, the decoded cells of the
 * chosen columns. The first row lacking a column ends the read.
 */
#include "frontend/ReadCSVExcel.h"

#include "platform/log.h"

namespace frontend {

void ReadCSVExcel::bind(platform::BindTable& t) {
    t.bind("ReadExcelData", &ReadCSVExcel::read_by_name);
}

bool ReadCSVExcel::ReadExcelData() {
    std::optional<std::vector<CsvRow>> rows = CSVReader::Read(excelFile);
    if (!rows) return false;
    // Replaced only after a successful read; a failed one keeps the previous rows.
    _excelData = std::move(*rows);
    for (size_t i = 0; i < _excelData.size(); ++i) {
        const CsvRow& row = _excelData[i];
        auto missing = [&](const std::string& column) {
            platform::log_error("ReadCSVExcel \"" + excelFile + "\": row " + std::to_string(i + 1) +
                                " has no column \"" + column + "\"");
            return false;
        };
        auto key = row.find(dataCodeField);
        if (key == row.end()) return missing(dataCodeField);
        std::vector<std::string> values;
        for (const std::string& column : dataKindField) {
            auto cell = row.find(column);
            if (cell == row.end()) return missing(column);
            values.push_back(CSVReader::decode(cell->second));
        }
        // Stored only once every column was found, so a faulty row never leaves a partial list.
        stringList[CSVReader::text_form(key->second)] = std::move(values);
    }
    return true;
}

}  // namespace frontend
