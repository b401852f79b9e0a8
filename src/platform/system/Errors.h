#pragma once
// The program's failures: a missing object that an operation needs, an
// index outside its range, and an XML text that cannot be read. They escape
// to the one handler at the top of the event loop unless a caller handles them.
// Each records the stack it was made on, for the error report.

#include "platform/system/RecordedStack.h"

#include <stdexcept>
#include <string>

class NilObjectException : public std::logic_error, public RecordedStack {
public:
    explicit NilObjectException(const std::string& what) : std::logic_error(what) {}
};

class OutOfBoundsException : public std::out_of_range, public RecordedStack {
public:
    explicit OutOfBoundsException(const std::string& what) : std::out_of_range(what) {}
};

// An XML text that is not well-formed, or whose tree is not the one the
// reader expects. Openers of files tell the user the file is unreadable.
class XmlException : public std::runtime_error, public RecordedStack {
public:
    explicit XmlException(const std::string& what) : std::runtime_error(what) {}
};
