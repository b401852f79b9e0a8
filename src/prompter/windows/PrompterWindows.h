#pragma once
// Makes the prompter windows available to scripts: registers the factory
// that ScriptWindows asks for a prompter window of a kind.

namespace PrompterWindows {

// The windowed kinds (OpenGL and direct); the full-screen kinds give no
// window yet.
void registerFactory();

} // namespace PrompterWindows
