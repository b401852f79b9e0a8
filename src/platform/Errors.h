#pragma once
// The program's failures: a missing object that an operation needs, and an
// index outside its range. Both escape to the one handler at the top of the
// event loop unless a caller handles them.

#include <stdexcept>
#include <string>

class NilObjectException : public std::logic_error {
public:
    explicit NilObjectException(const std::string& what) : std::logic_error(what) {}
};

class OutOfBoundsException : public std::out_of_range {
public:
    explicit OutOfBoundsException(const std::string& what) : std::out_of_range(what) {}
};
