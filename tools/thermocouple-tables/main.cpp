/*
 * Writes every table from tableFiles() into the folder named by the single argument, stopping with
 * status 1 at the first file that fails.
 */
#include "ThermocoupleTables.h"

#include <fstream>
#include <iostream>

namespace {

bool writeTable(const std::string& folder, const thermocoupleTables::TableFile& table)
{
    // Binary mode keeps each table's own line end, so "\r\n" is not translated again.
    std::ofstream out(folder + "/" + table.name, std::ios::binary | std::ios::trunc);
    for (const std::string& line : table.lines)
        out << line << table.lineEnd;
    // Closing first makes a failed final flush show up in the stream state checked below.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <output folder>\n";
        return 2;
    }
    for (const thermocoupleTables::TableFile& table : thermocoupleTables::tableFiles()) {
        if (!writeTable(argv[1], table)) {
            std::cerr << "cannot write " << argv[1] << "/" << table.name << "\n";
            return 1;
        }
    }
    return 0;
}
