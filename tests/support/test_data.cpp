/*
 * Reads a file unchanged in binary mode, from "data" under the working directory when
 * ORVOCAD_TEST_DATA is unset.
 */
#include "support/test_data.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

std::string ReadTestData(const std::string& name) {
    const char* dir = std::getenv("ORVOCAD_TEST_DATA");
    std::ifstream in(std::string(dir ? dir : "data") + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
