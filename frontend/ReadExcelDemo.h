// Reads the demonstration table "Excel/DemoExcel" when it starts: title -> its two data texts.
//
// Public API (stable):
//   std::string fileName = "Excel/DemoExcel"; std::vector<CsvRow> _data;
//   std::map<std::string, std::array<std::string, 2>> stringList;
//   bool read();   // what start() does; false, with an error line, on failure
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "frontend/CSVReader.h"
#include "platform/component.h"

namespace frontend {

class ReadExcelDemo : public platform::Component {
  public:
    static constexpr const char* kTitleColumn = "标题";

    std::string fileName = "Excel/DemoExcel";
    std::vector<CsvRow> _data;
    std::map<std::string, std::array<std::string, 2>> stringList;

    void start() override { read(); }
    // Fills `stringList` from `fileName` and logs the second text of "Title1".
    bool read();
};

}  // namespace frontend
