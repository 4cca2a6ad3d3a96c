#pragma once

#include <string>
#include <vector>

// The lookup tables compiled into the program under resources/thermocouples/:
// line i holds the value for converter code i, or "undefined" where the
// sensor has no reading.
namespace thermocoupleTables {

enum class Thermocouple { K, N, R, S };

// Degrees Fahrenheit above the cold junction, from the NIST ITS-90 inverse
// polynomial of the type.
std::vector<std::string> thermocoupleLines(Thermocouple type);

// The board sensor's absolute temperature in degrees Fahrenheit.
std::vector<std::string> ambientLines();

// Ten decimals at most, without trailing zeros or a trailing point.
std::string formatValue(double value);

struct TableFile {
    std::string name;
    std::vector<std::string> lines;
    std::string lineEnd;
};

// The five resource files as they are stored.
std::vector<TableFile> tableFiles();

}  // namespace thermocoupleTables
