#pragma once

#include <stdexcept>

namespace App
{
// A failure that ends the program. Its message is the single line printed to stderr, so it names the
// file (and line) at fault and the reason.
class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
} // namespace App
