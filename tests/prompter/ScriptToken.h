#pragma once
// Stand-ins for scripts in the engine's tests. The engine only compares and
// hands on the script it plays (to the bindings of its ScriptLink), never
// looks into it, so a script here is a token with its own identity.

#include <memory>

class clsScript;

inline std::shared_ptr<clsScript> makeScriptToken()
{
    struct Token {
        int unused = 0;
    };
    auto token = std::make_shared<Token>();
    // Shares the token's ownership; the pointer is never dereferenced.
    return std::shared_ptr<clsScript>(token, reinterpret_cast<clsScript*>(token.get()));
}
