#pragma once
// The program's start-up before the event loop (src/main.cpp): every file
// type, the menu bar with the application's menu handlers, and the services
// through which the application core reaches the layers above it; and how
// the program answers SIGTERM and SIGINT.

#include <memory>

class QuitSignals;
class Velorin;

namespace VelorinStartup {

void setUpProgram(Velorin& app);

// SIGTERM and SIGINT reach the application as Velorin::QuitSignalled, from
// the event loop, for as long as the object lives.
std::unique_ptr<QuitSignals> catchQuitSignals(Velorin& app);

} // namespace VelorinStartup
