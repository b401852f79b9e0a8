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
public:
    RecordedStack() noexcept : depth(::backtrace(addresses.data(), int(addresses.size()))) {}

    std::vector<std::string> frames() const
    {
        std::vector<std::string> out;
        if (depth <= 1)
            return out;
        // The first address is this constructor's own caller chain start.
        char** symbols = ::backtrace_symbols(addresses.data() + 1, depth - 1);
        if (!symbols)
            return out;
        for (int i = 0; i < depth - 1; ++i) {
            std::string frame = encodedFrame(symbols[i]);
            if (frame.find("RecordedStack") == std::string::npos)
                out.push_back(std::move(frame));
        }
        std::free(symbols);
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

    // "ns::Foo::bar(int) const" gives "ns.Foo.bar"; "(anonymous namespace)"
    // reads "anonymous"; template arguments are kept as written.
    static std::string qualifiedName(std::string name)
    {
        const std::string anonymous = "(anonymous namespace)";
        for (size_t at; (at = name.find(anonymous)) != std::string::npos;)
            name.replace(at, anonymous.size(), "anonymous");
        int angle = 0;
        size_t end = name.size();
        for (size_t i = 0; i < name.size(); ++i) {
            if (name[i] == '<')
                ++angle;
            else if (name[i] == '>' && angle > 0)
                --angle;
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
        for (size_t i = 0; i < end; ++i) {
            if (name[i] == ':' && i + 1 < end && name[i + 1] == ':') {
                out += '.';
                ++i;
            } else if (name[i] != ' ' && name[i] != '%') {
                out += name[i];
            }
        }
        return out;
    }

private:
    std::array<void*, 64> addresses{};
    int depth = 0;
};
