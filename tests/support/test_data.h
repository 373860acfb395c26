#pragma once
// The bytes of a file under tests/data (the ORVOCAD_TEST_DATA directory);
// empty when it cannot be read.

#include <string>

std::string ReadTestData(const std::string& name);
