// xPoissonError: the one exception type of the surface reconstruction. Every check that
// fails (bad input, a tree past its node budget, an inconsistent table) throws it; the
// entry points catch it and answer false.
#pragma once

#include <stdexcept>
#include <string>

class xPoissonError : public std::runtime_error
{
public:
    explicit xPoissonError(const std::string &what) : std::runtime_error(what) {}
};
