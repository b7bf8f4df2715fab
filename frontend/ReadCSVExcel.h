// Turns a CSV table into keyed text lists: one key column, chosen value columns.
//
// Public API (stable):
//   std::string excelFile, dataCodeField; std::vector<std::string> dataKindField;
//   std::vector<CsvRow> _excelData; std::map<std::string, std::vector<std::string>> stringList;
//   bool ReadExcelData();   // bound by name as "ReadExcelData"
#pragma once

#include <map>
#include <string>
#include <vector>

#include "frontend/CSVReader.h"
#include "platform/bindings.h"

namespace frontend {

class ReadCSVExcel : public platform::BoundComponent<ReadCSVExcel> {
  public:
    enum class DataKind { data0 = 0, data1 = 1, data2 = 2 };
    struct ExtendEnum {
        static int ToInt(DataKind e) { return static_cast<int>(e); }
    };

    std::string excelFile;                   // asset path of the table, without extension
    std::string dataCodeField;               // the key column
    std::vector<std::string> dataKindField;  // the value columns, in output order
    std::vector<CsvRow> _excelData;          // the rows of the last read
    std::map<std::string, std::vector<std::string>> stringList;  // key -> decoded values

    static void bind(platform::BindTable& t);

    // Reads `excelFile` into `_excelData` and `stringList` (a later row of one key replaces
    // the earlier; entries of earlier reads stay unless replaced). False, with an error
    // line, when the table cannot be read or a row lacks a named column; rows before that
    // row stay stored.
    bool ReadExcelData();

  private:
    void read_by_name() { ReadExcelData(); }
};

}  // namespace frontend
