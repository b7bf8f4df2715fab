/*
 * Loads the table into a map from title to two decoded texts, then uses the Title1 entry as a
 * check that the table holds what is expected.
 */
#include "frontend/ReadExcelDemo.h"

#include "platform/log.h"

namespace frontend {

bool ReadExcelDemo::read() {
    std::optional<std::vector<CsvRow>> rows = CSVReader::Read(fileName);
    if (!rows) return false;
    _data = std::move(*rows);
    for (size_t i = 0; i < _data.size(); ++i) {
        const CsvRow& row = _data[i];
        auto title = row.find(kTitleColumn), one = row.find("Data1"), two = row.find("Data2");
        if (title == row.end() || one == row.end() || two == row.end()) {
            platform::log_error("ReadExcelDemo \"" + fileName + "\": row " + std::to_string(i + 1) +
                                " lacks one of the columns " + kTitleColumn + ", Data1, Data2");
            return false;
        }
        // Reached only when all three columns exist, so both texts are stored together or not at
        // all.
        stringList[CSVReader::text_form(title->second)] = {CSVReader::decode(one->second),
                                                           CSVReader::decode(two->second)};
    }
    // The map is not cleared between reads, so a Title1 from an earlier read also satisfies this
    // lookup.
    auto first = stringList.find("Title1");
    if (first == stringList.end()) {
        platform::log_error("ReadExcelDemo \"" + fileName + "\": no row has the title Title1");
        return false;
    }
    platform::log_info(first->second[1]);
    return true;
}

}  // namespace frontend
