#pragma once
// The call stack at the moment one of our exceptions was made, for the error
// report. Making one records only return addresses (cheap); frames() names
// them on demand: each frame whose function the executable exports (it is
// linked with exported symbols) becomes "Class.method%%" (namespaces and
// classes joined by "."), the form the error report's stack cleaner reads;
// a frame without a name comes back as its raw text, which the cleaner drops.

#include <cxxabi.h>
#include <execinfo.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

class RecordedStack {
    // How far down the recording's own frames are looked for.
    static constexpr size_t kTopFrames = 12;

public:
    RecordedStack() noexcept : depth(::backtrace(addresses.data(), int(addresses.size()))) {}

    std::vector<std::string> frames() const
    {
        std::vector<std::string> out;
        char** symbols = depth > 0 ? ::backtrace_symbols(addresses.data(), depth) : nullptr;
        if (!symbols)
            return out;
        for (int i = 0; i < depth; ++i)
            out.push_back(encodedFrame(symbols[i]));
        std::free(symbols);
        // The recording itself and the exception's constructors, when they
        // are frames of their own, are not where the failure was; nor is
        // anything above them (a sanitizer's stand-in for backtrace).
        size_t first = 0;
        for (size_t i = 0; i < out.size() && i < kTopFrames; ++i)
            if (isRecordingFrame(out[i]))
                first = i + 1;
        out.erase(out.begin(), out.begin() + long(first));
        return out;
    }

    // "binary(_ZN3Foo3barEi+0x12) [0x...]" gives "Foo.bar%%"; anything
    // without a demangled function name comes back unchanged.
    static std::string encodedFrame(const std::string& symbol)
    {
        const size_t open = symbol.find('(');
        const size_t plus = symbol.find('+', open == std::string::npos ? 0 : open);
        if (open == std::string::npos || plus == std::string::npos || plus == open + 1)
            return symbol;
        const std::string mangled = symbol.substr(open + 1, plus - open - 1);
        int status = 0;
        char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
        const std::string name = status == 0 && demangled ? demangled : mangled;
        std::free(demangled);
        return qualifiedName(name) + "%%";
    }

    // "ns::Foo::bar(int) const" gives "ns.Foo.bar"; a template's return
    // type is dropped; "(anonymous namespace)" reads "anonymous"; template
    // arguments are kept as written.
    static std::string qualifiedName(std::string name)
    {
        const std::string anonymous = "(anonymous namespace)";
        for (size_t at; (at = name.find(anonymous)) != std::string::npos;)
            name.replace(at, anonymous.size(), "anonymous");
        int angle = 0;
        size_t start = 0, end = name.size();
        for (size_t i = 0; i < name.size(); ++i) {
            if (name[i] == '<')
                ++angle;
            else if (name[i] == '>' && angle > 0)
                --angle;
            else if (name[i] == ' ' && angle == 0 && name.compare(start, i - start, "operator") != 0 &&
                     !(i >= 8 && name.compare(i - 8, 8, "operator") == 0))
                start = i + 1;  // what came before was the return type
            else if (name[i] == '(' && angle == 0) {
                if (i >= 8 && name.compare(i - 8, 8, "operator") == 0) {
                    ++i;  // "operator()" names the function
                    continue;
                }
                end = i;
                break;
            }
        }
        std::string out;
        for (size_t i = start; i < end; ++i) {
            if (name[i] == ':' && i + 1 < end && name[i + 1] == ':') {
                out += '.';
                ++i;
            } else if (name[i] != ' ' && name[i] != '%') {
                out += name[i];
            }
        }
        return out;
    }

    // A frame of the recording: this class, or an exception's constructor
    // ("NilObjectException.NilObjectException%%").
    static bool isRecordingFrame(const std::string& frame)
    {
        if (frame.find("RecordedStack") != std::string::npos)
            return true;
        const size_t dot = frame.rfind('.', frame.size() - 2);
        if (frame.size() < 2 || frame.compare(frame.size() - 2, 2, "%%") != 0 || dot == std::string::npos)
            return false;
        const std::string method = frame.substr(dot + 1, frame.size() - 2 - dot - 1);
        const size_t owner = frame.rfind('.', dot == 0 ? 0 : dot - 1);
        const std::string cls = frame.substr(owner == std::string::npos || owner >= dot ? 0 : owner + 1,
                                             dot - (owner == std::string::npos || owner >= dot ? 0 : owner + 1));
        return method == cls && cls.size() >= 9 && cls.compare(cls.size() - 9, 9, "Exception") == 0;
    }

private:
    std::array<void*, 64> addresses{};
    int depth = 0;
};
