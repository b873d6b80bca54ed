#pragma once

#include <stdexcept>

namespace zv {

// A data file that is wrong: the message names the file, the field and what was expected.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace zv
