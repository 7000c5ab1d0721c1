// The parameter text: the input's first line is the parameter name, the rest
// the command text it is looked up in.
#include <cstring>
#include <string>

#include "Base/System/params.h"
#include "fuzz/fuzz-target.h"

FUZZ_TARGET(params) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t newline = input.find('\n');
    std::string name = input.substr(0, newline);
    std::string text = newline == std::string::npos ? std::string() : input.substr(newline + 1);
    // The program's texts and names are C strings.
    name.resize(strlen(name.c_str()));
    text.resize(strlen(text.c_str()));

    int32_t integer = 0;
    float decimal = 0;
    ReadIntParameter(text.c_str(), name.c_str(), &integer);
    ReadFloatParameter(text.c_str(), name.c_str(), &decimal);
    const char* cursor = text.c_str();
    ParseDecimal(&cursor);
    if (cursor < text.c_str() || cursor > text.c_str() + text.size()) __builtin_trap();
}
